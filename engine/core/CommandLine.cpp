/*
 * Turns the runner's arguments into an options struct, pushes folders and device settings into the
 * platform, and drives the frame loop. Parse only checks and records, so nothing global changes
 * until Apply is called. Apply should come before RunFrames, which reads just the pacing and
 * limits from the same struct. Bad input surfaces as CommandLineError with the option's name or
 * the offending text where it is known.
 */
#include "engine/core/CommandLine.h"

#include <charconv>
#include <cmath>

#include "engine/core/AndroidBridge.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Platform.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Both bounds are inclusive. `expected` completes the sentence "is not ...", so callers pass a
// noun phrase.
template <class T>
T Number(std::string_view option, std::string_view text, T min, T max, const char* expected) {
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end pointer must be checked
    // too: "12x" parses as 12 but is refused here.
    bool ok = !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
    // from_chars accepts "inf" and "nan" for floating types. A NaN would slip through the range
    // test below, since both comparisons with it are false.
    if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(value);
    if (!ok || value < min || value > max) {
        throw CommandLineError("option " + std::string(option) + ": '" + std::string(text) + "' is not " +
                               expected);
    }
    return value;
}

}  // namespace

CommandLineOptions CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLineOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string name(arg);
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--set=key=value" yields the name "--set" and the
            // value "key=value". Arguments with a single dash are never split.
            if (size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = std::string(arg.substr(0, eq));
                inlineValue = std::string(arg.substr(eq + 1));
            }
        }
        // Call this at most once per option: without an inline value it consumes the next argument
        // by advancing the loop's index. That argument is taken even if it starts with a dash, so
        // "--fps --fast" fails as a bad number.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw CommandLineError("option " + name + " needs a value");
            return args[++i];
        };
        // Switches call this first so that "--fast=no" is an error instead of quietly turning the
        // switch on.
        auto flag = [&]() {
            if (inlineValue) throw CommandLineError("option " + name + " takes no value");
        };

        if (name == "--help" || name == "-h") {
            flag();
            options.help = true;
        } else if (name == "--packaged") {
            options.packagedDir = value();
        } else if (name == "--persistent") {
            options.persistentDir = value();
        } else if (name == "--temp") {
            options.tempDir = value();
        } else if (name == "--data") {
            options.dataDir = value();
        } else if (name == "--frames") {
            options.frames = Number<int64_t>(name, value(), 0, INT64_MAX, "a whole number >= 0");
        } else if (name == "--seconds") {
            options.seconds = Number<double>(name, value(), 0.0, 1e9, "a number of seconds >= 0");
        } else if (name == "--fps") {
            options.fps = Number<int>(name, value(), 1, 1000, "a frame rate from 1 to 1000");
        } else if (name == "--input") {
            options.inputScript = value();
            if (options.inputScript->empty()) throw CommandLineError("option --input was given an empty path");
        } else if (name == "--fast") {
            flag();
            options.fast = true;
        } else if (name == "--log-file") {
            flag();
            options.logFile = true;
        } else if (name == "--set") {
            std::string setting = value();
            size_t eq = setting.find('=');
            // An empty key is refused here, but an empty value passes: "key=" is accepted. Whether
            // the key is known is left to Apply.
            if (eq == std::string::npos || eq == 0) {
                throw CommandLineError("option --set: '" + setting + "' is not key=value");
            }
            options.settings.push_back(std::move(setting));
        } else if (name == "--screenshot") {
            const std::string v = value();
            const size_t colon = v.find(':');
            // The first colon separates the parts, so "5:a:b" means frame 5 and file "a:b", while
            // "5:" is refused for its empty file name.
            if (colon == std::string::npos || colon + 1 >= v.size())
                throw CommandLineError("option --screenshot: '" + v + "' is not FRAME:FILE");
            CommandLineOptions::Screenshot shot;
            shot.frame = Number<int64_t>(name, std::string_view(v).substr(0, colon), 1, INT64_MAX,
                                         "a frame number >= 1 before the ':'");
            shot.file = v.substr(colon + 1);
            options.screenshots.push_back(std::move(shot));
        } else if (name == "--android-profile") {
            // The same as --set android-profile=FILE, applied in its place among the settings.
            options.settings.push_back(std::string(AndroidBridge::kProfileSetting) + "=" + value());
        } else if (arg.rfind("-", 0) == 0) {
            throw CommandLineError("unknown option " + name);
        } else {
            throw CommandLineError("unexpected argument '" + std::string(arg) + "'");
        }
    }
    // "--temp=" or an empty argument would leave a folder that is set but blank. It is refused
    // here, once for all four, before Apply could hand it to Application.
    for (const auto* dir : {&options.packagedDir, &options.persistentDir, &options.tempDir, &options.dataDir}) {
        if (*dir && (*dir)->empty()) throw CommandLineError("a folder option was given an empty path");
    }
    return options;
}

CommandLineOptions CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program name, which the other overload does not expect.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

// Folders left unset are not touched, so Application keeps whatever it would use by itself.
// Folders go in before the settings, and the settings keep their command-line order.
void CommandLine::Apply(const CommandLineOptions& options) {
    if (options.dataDir) Application::SetDataPath(*options.dataDir);
    if (options.packagedDir) Application::SetStreamingAssetsPath(*options.packagedDir);
    if (options.persistentDir) Application::SetPersistentDataPath(*options.persistentDir);
    if (options.tempDir) Application::SetTemporaryCachePath(*options.tempDir);
    for (const auto& setting : options.settings) {
        try {
            Platform::ApplySetting(setting);
        } catch (const PlatformSettingError& e) {
            // Rethrown as CommandLineError so that a caller has a single exception type to catch
            // for a bad command line. Settings before the failing one have already been applied.
            throw CommandLineError(std::string("option --set: ") + e.what());
        }
    }
}

std::string CommandLine::Usage(std::string_view program) {
    std::string text = "usage: " + std::string(program) + " [options]\n\n";
    text +=
        "Runs the client headless on an emulated Android device.\n\n"
        "options:\n"
        "  --packaged DIR      packaged start-up files (default: $KREL_PACKAGED_DIR or DATA/packaged)\n"
        "  --persistent DIR    persistent data folder (default: $KREL_PERSISTENT_DIR or\n"
        "                      ~/.local/share/krel/persistent)\n"
        "  --temp DIR          temporary cache folder (default: $KREL_TEMP_DIR or ~/.local/share/krel/cache)\n"
        "  --data DIR          application data folder (default: $KREL_DATA_DIR or the current folder)\n"
        "  --frames N          stop after N frames\n"
        "  --seconds S         stop after S seconds of frame time\n"
        "  --fps N             target frame rate (default 60)\n"
        "  --fast              run frames back to back on a virtual clock\n"
        "  --android-profile FILE  the JSON profile of the device's Android side\n"
        "  --input FILE        recorded input: one JSON object per line, one line per frame\n"
        "  --screenshot FRAME:FILE  write the screen as PNG after frame FRAME (repeatable)\n"
        "  --set KEY=VALUE     device setting (repeatable), KEY one of:\n";
    // The list of keys comes from Platform, so the help follows the keys that Platform describes.
    text += Platform::SettingKeysHelp();
    text +=
        "  --log-file          also write the log to " + std::string(kLogFileName) +
        " in the persistent folder\n"
        "  --help              show this text\n\n"
        "Without --frames or --seconds it runs until the application quits.\n";
    return text;
}

int64_t CommandLine::RunFrames(const CommandLineOptions& options) {
    // --frames 0 means no frame at all; the loop reads 0 as "no limit".
    if (options.frames && *options.frames == 0) return 0;
    auto& loop = FrameLoop::Instance();
    // Application::Quit from anywhere ends the run after the current frame.
    EventHandle quitCheck = loop.onEndOfFrame.Add([&loop] {
        // Checked at the end of each frame, so the frame in which the quit was requested still
        // completes.
        if (Application::isQuitRequested()) loop.RequestQuit();
    });
    EventHandle save = loop.onApplicationQuit.Add([] { PlayerPrefs::Save(); });

    Time::SetTargetFrameRate(options.fps);
    // An absent limit becomes 0. The rate goes through Time instead of this struct, so a change
    // made to it during the run can take effect.
    RunOptions run;
    run.frames = options.frames.value_or(0);
    run.seconds = options.seconds.value_or(0);
    run.fast = options.fast;
    run.targetFrameRate = 0;  // follow Time::targetFrameRate()
    int64_t frames = loop.Run(run);
    // The loop is a shared instance that outlives this call. Left in place, the handlers would
    // pile up and a second run would save the preferences twice.
    loop.onEndOfFrame.Remove(quitCheck);
    loop.onApplicationQuit.Remove(save);
    return frames;
}

}  // namespace engine

/*
 * Turns textual key and value pairs into calls on Application, Screen, SystemInfo and other
 * holders of settings. ApplySetting first routes whole families of keys, the client's own values
 * and the Android bridge's, and then searches a table whose entries pair a key with a help text
 * and a handler. Handlers that parse a value check all of it before they call a setter, and a bad
 * one leaves as PlatformSettingError. SettingKeysHelp prints the same table, so an entry added
 * there is both accepted and documented.
 */
#include "engine/core/PictureSettings.h"
#include "engine/core/Platform.h"

#include "engine/core/Dns.h"

#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/AndroidBridge.h"
#include "engine/core/Handheld.h"
#include "engine/core/ImmediateGui.h"
#include "engine/core/RunSettings.h"

namespace engine {
namespace {

// Parses the whole text as one number or returns nothing. from_chars ignores the locale and skips
// no blanks, so "12" gives 12 while " 12", "12px" and an empty text are refused.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T value{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;  // from_chars refuses a leading plus
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A number out of range sets ec, for example 3000000000 for int32_t; leftover characters show
    // as ptr stopping short of last.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "nan" and "inf" for floating types. NaN is the one value unequal to
        // itself, and the bounds stop the infinities along with anything beyond 1e30 in size.
        if (!(value == value) || value > 1e30f || value < -1e30f) return std::nullopt;
    }
    return value;
}

// The parts are views into text, valid only as long as its characters. Empty parts are kept:
// "1,,2" gives three and an empty text gives one, so callers can check the exact number of parts.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

// Being noreturn, it lets handlers use an optional right after the check that calls it.
[[noreturn]] void Fail(std::string_view key, std::string_view value, std::string_view expected) {
    throw PlatformSettingError("bad value for setting '" + std::string(key) + "': '" + std::string(value) +
                               "' (expected " + std::string(expected) + ")");
}

// An enum given by name or by number within [0, count).
template <class E, size_t N>
std::optional<E> ParseNamedEnum(std::string_view value, const std::array<std::pair<const char*, int>, N>& names) {
    for (auto& [name, number] : names) {
        if (value == name) return static_cast<E>(number);
    }
    if (auto n = ParseNumber<int>(value)) {
        // A number counts only if the table lists it, so the cast yields a listed value: with
        // kOrientations 5 passes and 6 does not.
        for (auto& entry : names) {
            if (entry.second == *n) return static_cast<E>(*n);
        }
    }
    return std::nullopt;
}

constexpr std::array<std::pair<const char*, int>, 3> kReachability = {{
    {"NotReachable", 0}, {"ReachableViaCarrierDataNetwork", 1}, {"ReachableViaLocalAreaNetwork", 2}}};

constexpr std::array<std::pair<const char*, int>, 6> kOrientations = {{
    {"Unknown", 0}, {"Portrait", 1}, {"PortraitUpsideDown", 2},
    {"LandscapeLeft", 3}, {"LandscapeRight", 4}, {"AutoRotation", 5}}};

int32_t NonNegativeInt(std::string_view key, std::string_view value) {
    auto n = ParseNumber<int32_t>(value);
    if (!n || *n < 0) Fail(key, value, "a whole number >= 0");
    return *n;
}

struct Setting {
    const char* key;
    const char* help;
    std::function<void(std::string_view key, std::string_view value)> apply;
};

// Built once, on the first call. The help text lists the entries in this order.
const std::vector<Setting>& Settings() {
    static const std::vector<Setting> settings = {
        {"language", "system language name or number (ChineseSimplified, 10...)",
         [](std::string_view k, std::string_view v) {
             auto lang = ParseSystemLanguage(v);
             if (!lang) {
                 // The name is tried first. A number is cast directly, with no table to match it
                 // against, so its range has to be checked here.
                 if (auto n = ParseNumber<int>(v); n && *n >= 0 && *n <= 43) lang = static_cast<SystemLanguage>(*n);
             }
             if (!lang) Fail(k, v, "a system language name or 0..43");
             Application::SetSystemLanguage(*lang);
         }},
        {"reachability", "0 none, 1 carrier data, 2 local network",
         [](std::string_view k, std::string_view v) {
             auto r = ParseNamedEnum<NetworkReachability>(v, kReachability);
             if (!r) Fail(k, v, "0, 1, 2 or a reachability name");
             Application::SetInternetReachability(*r);
         }},
        {"screen", "native resolution WIDTHxHEIGHT",
         [](std::string_view k, std::string_view v) {
             auto parts = Split(v, 'x');
             std::optional<int32_t> w, h;
             // With any other number of parts both sides stay empty and the check below refuses
             // the value: "1920x1080" passes, "1920" and "1x2x3" do not.
             if (parts.size() == 2) {
                 w = ParseNumber<int32_t>(parts[0]);
                 h = ParseNumber<int32_t>(parts[1]);
             }
             if (!w || !h || *w <= 0 || *h <= 0) Fail(k, v, "WIDTHxHEIGHT with positive sides");
             Screen::SetNativeResolution(*w, *h);
         }},
        {"dpi", "screen dots per inch",
         [](std::string_view k, std::string_view v) {
             auto d = ParseNumber<float>(v);
             if (!d || *d <= 0) Fail(k, v, "a positive number");
             Screen::SetDpi(*d);
         }},
        {"safe-area", "x,y,width,height in native pixels",
         [](std::string_view k, std::string_view v) {
             auto parts = Split(v, ',');
             std::array<float, 4> n{};
             bool ok = parts.size() == 4;
             for (size_t i = 0; ok && i < 4; ++i) {
                 auto f = ParseNumber<float>(parts[i]);
                 // x and y may be negative, width and height may not. The first bad part ends the
                 // loop, and the screen stays untouched because Fail throws before SetSafeArea is
                 // reached.
                 ok = f.has_value() && (i < 2 || *f >= 0);
                 if (ok) n[i] = *f;
             }
             if (!ok) Fail(k, v, "x,y,width,height");
             Screen::SetSafeArea(Rect(n[0], n[1], n[2], n[3]));
         }},
        {"orientation", "Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight...",
         [](std::string_view k, std::string_view v) {
             auto o = ParseNamedEnum<ScreenOrientation>(v, kOrientations);
             if (!o) Fail(k, v, "an orientation name or 0..5");
             Screen::SetOrientation(*o);
         }},
        {"sleep-timeout", "seconds, NeverSleep or SystemSetting",
         [](std::string_view k, std::string_view v) {
             if (v == "NeverSleep") return Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
             if (v == "SystemSetting") return Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
             auto n = ParseNumber<int>(v);
             // SystemSetting's own number is the lowest one accepted here.
             if (!n || *n < SleepTimeout::SystemSetting) Fail(k, v, "seconds, NeverSleep or SystemSetting");
             Screen::SetSleepTimeout(*n);
         }},
        {"memory", "system memory in MB",
         [](std::string_view k, std::string_view v) { SystemInfo::SetSystemMemorySize(NonNegativeInt(k, v)); }},
        {"graphics-memory", "graphics memory in MB",
         [](std::string_view k, std::string_view v) { SystemInfo::SetGraphicsMemorySize(NonNegativeInt(k, v)); }},
        {"processors", "processor count",
         [](std::string_view k, std::string_view v) {
             int32_t n = NonNegativeInt(k, v);
             // Zero passes NonNegativeInt, so it is refused separately.
             if (n < 1) Fail(k, v, "at least 1");
             SystemInfo::SetProcessorCount(n);
         }},
        {"device-model", "device model text",
         [](std::string_view, std::string_view v) { SystemInfo::SetDeviceModel(v); }},
        {"device-name", "device name text",
         [](std::string_view, std::string_view v) { SystemInfo::SetDeviceName(v); }},
        {"device-id", "device unique identifier",
         [](std::string_view, std::string_view v) { SystemInfo::SetDeviceUniqueIdentifier(v); }},
        {"gpu", "graphics device name",
         [](std::string_view, std::string_view v) { SystemInfo::SetGraphicsDeviceName(v); }},
        {"gpu-version", "graphics device version",
         [](std::string_view, std::string_view v) { SystemInfo::SetGraphicsDeviceVersion(v); }},
        {"os", "operating system text",
         [](std::string_view, std::string_view v) { SystemInfo::SetOperatingSystem(v); }},
        {"version", "application version",
         [](std::string_view, std::string_view v) { Application::SetVersion(v); }},
        {"identifier", "application identifier",
         [](std::string_view, std::string_view v) { Application::SetIdentifier(v); }},
        {"gui-answer", "button text pressed whenever a developer dialog shows it (unattended runs)",
         [](std::string_view, std::string_view v) { ImmediateGui::SetUnattendedAnswer(v); }},
        {"box-answer", "ok, cancel or none: the console view presses that button of every native box after 1 s",
         [](std::string_view k, std::string_view v) {
             if (v != "ok" && v != "cancel" && v != "none") Fail(k, v, "ok, cancel or none");
             // Kept as text in RunSettings instead of going to a setter, so the words have to be
             // checked before it is stored.
             RunSettings::Set("box-answer", v);
         }},
        {"pictures", "always (draw every frame's pixels) or wanted (only frames something reads)",
         [](std::string_view k, std::string_view v) {
             if (v != "always" && v != "wanted") Fail(k, v, "always or wanted");
             // After the check "wanted" is the only other word, so one comparison decides the
             // flag.
             PictureSettings::SetPicturesAlways(v == "always");
         }},
        {"glyphs", "font (glyphs of the built-in font) or boxes (plain boxes)",
         [](std::string_view k, std::string_view v) {
             if (v != "font" && v != "boxes") Fail(k, v, "font or boxes");
             PictureSettings::SetGlyphBoxes(v == "boxes");
         }},
        {"run-in-background", "true or false",
         [](std::string_view k, std::string_view v) {
             if (v == "true" || v == "1") return Application::SetRunInBackground(true);
             if (v == "false" || v == "0") return Application::SetRunInBackground(false);
             Fail(k, v, "true or false");
         }},
    };
    return settings;
}

}  // namespace

void Platform::ApplySetting(std::string_view key, std::string_view value) {
    // The prefixed families come before the table because the rest of such a key is free-form and
    // cannot be listed there.
    if (key.starts_with(RunSettings::kSettingPrefix)) {
        if (key.size() == RunSettings::kSettingPrefix.size()) throw PlatformSettingError("setting 'app:' has no key");
        RunSettings::Set(key.substr(RunSettings::kSettingPrefix.size()), value);
        return;
    }
    if (key == AndroidBridge::kProfileSetting) {
        try {
            AndroidBridge::LoadProfileFile(std::string(value));
        } catch (const AndroidProfileError& e) {
            // Rethrown as the setting error, so that callers need only one exception type for a
            // bad profile.
            throw PlatformSettingError("setting '" + std::string(key) + "': " + e.what());
        }
        return;
    }
    if (key.starts_with(AndroidBridge::kSettingPrefix)) {
        // The bridge gets the key without its prefix and answers false when it cannot use it.
        if (!AndroidBridge::ApplySetting(key.substr(AndroidBridge::kSettingPrefix.size()), value))
            throw PlatformSettingError("setting '" + std::string(key) + "' is not android:CLASS/METHOD");
        return;
    }
    for (auto& s : Settings()) {
        if (key == s.key) return s.apply(key, value);
    }
    // Reached only when no table entry matched. The key is passed whole, prefix included, and a
    // single false covers both an unknown key and a bad value, hence the wording of the message.
    if (key.starts_with("sdk-")) {
        if (!AndroidBridge::ApplyReplySetting(key, value))
            throw PlatformSettingError("unknown setting or bad value: '" + std::string(key) + "' = '" + std::string(value) + "'");
        return;
    }
    throw PlatformSettingError("unknown setting '" + std::string(key) + "'");
}

void Platform::ApplySetting(std::string_view assignment) {
    // Only the first '=' separates, so the value may hold more of them: "app:query=a=b" gives the
    // key "app:query" and the value "a=b". An empty value is passed on, an empty key is refused.
    size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        throw PlatformSettingError("setting '" + std::string(assignment) + "' is not key=value");
    }
    ApplySetting(assignment.substr(0, eq), assignment.substr(eq + 1));
}

std::string Platform::SettingKeysHelp() {
    std::string text;
    for (auto& s : Settings()) {
        std::string key = s.key;
        // Pads to 20 columns, so "dpi" gets 17 blanks. The max keeps a longer key whole, since
        // resize would otherwise cut it.
        key.resize(std::max<size_t>(key.size(), 20), ' ');
        text += "    " + key + s.help + "\n";
    }
    text += "    android-profile     a JSON file that describes the device's Android side\n";
    text += "    android:CLASS/METHOD  the Android bridge's answer to that call\n";
    text += "    app:KEY               a value for the client's own code\n";
    text += "    sdk-result-code[:METHOD], sdk-result-msg, sdk-user-id, sdk-token, sdk-channel, sdk-version\n";
    text += "                        what the device's SDK answers\n";
    return text;
}

// Goes beyond the platform classes: the Dns test addresses, the run settings and the picture flags
// are put back as well.
void Platform::ResetForTests() {
    Application::ResetForTests();
    Screen::ResetForTests();
    SystemInfo::ResetForTests();
    AndroidBridge::ResetForTests();
    Dns::SetAddressesForTests(std::nullopt);
    Handheld::ResetForTests();
    RunSettings::Clear();
    PictureSettings::ResetForTests();
}

}  // namespace engine

/*
 * Checks the engine's process-wide platform state and the command-line front end that fills it.
 * The fixture clears the environment and resets that state around a test, because values set
 * through Application, Screen or Platform::ApplySetting stay in place until a reset. Settings and
 * folders are written through one interface and read back through another, which ties both to the
 * same state. The command-line tests follow three steps: Parse turns text into plain options,
 * Apply puts them into the platform state, and RunFrames drives the shared FrameLoop until a limit
 * or a quit request.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/CommandLine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Platform.h"
#include "engine/core/Preferences.h"
#include "engine/core/Profiler.h"
#include "engine/core/RunSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives a test its own scratch folder and a platform with default values. Tests that touch
// Application, Screen or SystemInfo state need it, or their values would leak into later tests.
class PlatformTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/krel-platform-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Variables inherited from the shell would otherwise decide the folders and break the
        // checks of the defaults.
        for (const char* name : kEnv) unsetenv(name);
        Platform::ResetForTests();
    }
    void TearDown() override {
        for (const char* name : kEnv) unsetenv(name);
        Platform::ResetForTests();
        // The error_code overload reports a failed removal without throwing, so cleaning up cannot
        // fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A test that sets a further folder variable must add it here, or its value stays set for the
    // tests that run after it.
    static constexpr const char* kEnv[] = {"KREL_DATA_DIR", "KREL_PACKAGED_DIR", "KREL_PERSISTENT_DIR",
                                           "KREL_TEMP_DIR"};
    fs::path dir_;
};

TEST_F(PlatformTest, EmulatedAndroidDefaults) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    // The number itself is pinned, so inserting an enumerator before Android would fail here.
    EXPECT_EQ(static_cast<int>(RuntimePlatform::Android), 11);
    EXPECT_EQ(RuntimePlatformName(Application::platform()), "Android");
    EXPECT_EQ(Application::platformFolder(), "Android");
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_TRUE(Application::Is64Bit());
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_FALSE(Application::identifier().empty());
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Android OS ", 0), 0u);
    EXPECT_GT(SystemInfo::systemMemorySize(), 2048);
    EXPECT_GT(Screen::width(), 0);
    EXPECT_GT(Screen::dpi(), 0);
    // With no safe area set, the whole screen counts as safe.
    auto safe = Screen::safeArea();
    EXPECT_EQ(safe.width, float(Screen::width()));
    EXPECT_EQ(safe.height, float(Screen::height()));
}

TEST(SystemLanguage, NumberingAndNames) {
    // The numbers run from 0 to 43 without a gap. Settings accept these numbers as well as the
    // names, so renumbering would change what a stored or typed number selects.
    const std::vector<std::pair<const char*, int>> table = {
        {"Afrikaans", 0},    {"Arabic", 1},      {"Basque", 2},         {"Belarusian", 3},
        {"Bulgarian", 4},    {"Catalan", 5},     {"Chinese", 6},        {"Czech", 7},
        {"Danish", 8},       {"Dutch", 9},       {"English", 10},       {"Estonian", 11},
        {"Faroese", 12},     {"Finnish", 13},    {"French", 14},        {"German", 15},
        {"Greek", 16},       {"Hebrew", 17},     {"Hungarian", 18},     {"Icelandic", 19},
        {"Indonesian", 20},  {"Italian", 21},    {"Japanese", 22},      {"Korean", 23},
        {"Latvian", 24},     {"Lithuanian", 25}, {"Norwegian", 26},     {"Polish", 27},
        {"Portuguese", 28},  {"Romanian", 29},   {"Russian", 30},       {"SerboCroatian", 31},
        {"Slovak", 32},      {"Slovenian", 33},  {"Spanish", 34},       {"Swedish", 35},
        {"Thai", 36},        {"Turkish", 37},    {"Ukrainian", 38},     {"Vietnamese", 39},
        {"ChineseSimplified", 40}, {"ChineseTraditional", 41}, {"Hindi", 42}, {"Unknown", 43},
    };
    for (const auto& [name, number] : table) {
        auto parsed = ParseSystemLanguage(name);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ(static_cast<int>(*parsed), number) << name;
        EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(number)), name);
    }
    // The loop ties text to numbers; this ties an enumerator used in code to its number.
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseSimplified), 40);
    EXPECT_FALSE(ParseSystemLanguage("chinese").has_value());  // names are case-sensitive
    EXPECT_FALSE(ParseSystemLanguage("").has_value());
    // A number outside the table shares the name of entry 43, so a name does not always lead back
    // to the number it came from.
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
}

TEST_F(PlatformTest, FoldersComeFromSetterThenEnvironmentThenDefault) {
    // Defaults: absolute, packaged under the data folder.
    EXPECT_TRUE(fs::path(Application::dataPath()).is_absolute());
    // The packaged folder is derived from the data folder as long as it has no value of its own.
    EXPECT_EQ(Application::streamingAssetsPath(), Application::dataPath() + "/packaged");

    // The data path has already been read above, so the new value shows up only if the environment
    // is looked up again on a later read.
    setenv("KREL_DATA_DIR", (dir_ / "envdata").c_str(), 1);
    setenv("KREL_PERSISTENT_DIR", (dir_ / "envpersist/").c_str(), 1);
    setenv("KREL_TEMP_DIR", (dir_ / "envtemp").c_str(), 1);
    EXPECT_EQ(Application::dataPath(), (dir_ / "envdata").string());
    // KREL_PACKAGED_DIR is still unset here, so the packaged folder follows the new data folder.
    // Once it is set below, it wins over the derived path.
    EXPECT_EQ(Application::streamingAssetsPath(), (dir_ / "envdata/packaged").string());
    EXPECT_EQ(Application::persistentDataPath(), (dir_ / "envpersist").string());  // no trailing slash
    EXPECT_TRUE(fs::is_directory(dir_ / "envpersist"));  // made on first read
    EXPECT_EQ(Application::temporaryCachePath(), (dir_ / "envtemp").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "envtemp"));
    setenv("KREL_PACKAGED_DIR", (dir_ / "envpack").c_str(), 1);
    EXPECT_EQ(Application::streamingAssetsPath(), (dir_ / "envpack").string());

    // Setters win over the environment and make relative paths absolute.
    Application::SetPersistentDataPath((dir_ / "a/../set//").string());
    // The path is normalised: "a/.." cancels out and the trailing slashes go, which leaves "set"
    // under the scratch folder. The test makes no folder named "a", so this must work without one.
    EXPECT_EQ(Application::persistentDataPath(), (dir_ / "set").string());
    // Relative paths are resolved against the working directory, so the expected value is built
    // from it.
    std::string cwd = fs::current_path().string();
    Application::SetStreamingAssetsPath("rel/pack");
    EXPECT_EQ(Application::streamingAssetsPath(), cwd + "/rel/pack");

    // An empty setter value goes back to the environment.
    Application::SetPersistentDataPath("");
    // KREL_PERSISTENT_DIR is still set from above, so the fallback lands there and not on the
    // default.
    EXPECT_EQ(Application::persistentDataPath(), (dir_ / "envpersist").string());
}

TEST_F(PlatformTest, SettingsApplyTheirValues) {
    // The one-argument form splits "key=value" itself; the two-argument form takes the parts
    // already split. Enumerated settings accept a name or a number, as the language and
    // reachability lines show.
    Platform::ApplySetting("language=ChineseTraditional");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::ChineseTraditional);
    Platform::ApplySetting("language", "10");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
    Platform::ApplySetting("reachability", "1");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    Platform::ApplySetting("reachability", "NotReachable");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Platform::ApplySetting("screen", "1920x1080");
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    // This setting changes the display itself along with the rendered size, unlike
    // Screen::SetResolution, which leaves currentResolution alone.
    EXPECT_EQ(Screen::currentResolution().width, 1920);
    Platform::ApplySetting("dpi", "320");
    EXPECT_EQ(Screen::dpi(), 320.0f);
    // The order is x, y, width, height. Here 88 + 1744 = 1832, which leaves another 88 pixels free
    // at the right edge of the 1920 wide screen.
    Platform::ApplySetting("safe-area", "88,0,1744,1080");
    EXPECT_EQ(Screen::safeArea().x, 88.0f);
    EXPECT_EQ(Screen::safeArea().width, 1744.0f);
    Platform::ApplySetting("orientation", "LandscapeLeft");
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    Platform::ApplySetting("orientation", "1");
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    Platform::ApplySetting("sleep-timeout", "NeverSleep");
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    Platform::ApplySetting("memory", "1024");
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1024);
    Platform::ApplySetting("device-model", "Phone=X 2");  // only the first '=' splits
    // Splitting at the first '=' gives the key "device-model" and the value "Phone=X 2". Splitting
    // at the last would look for a key "device-model=Phone".
    Platform::ApplySetting("device-model=Phone=X 2");
    EXPECT_EQ(SystemInfo::deviceModel(), "Phone=X 2");
    Platform::ApplySetting("version", "2.3.4");
    EXPECT_EQ(Application::version(), "2.3.4");
}

TEST_F(PlatformTest, BadSettingsThrowAndChangeNothing) {
    // Several entries sit on an edge. Language 44 is one past the last number, 99999999999 does
    // not fit in 32 bits, and "4096MB" or "1920x1080x1" start with a good value, so the parser
    // must consume the whole text. "nan" needs its own check, because a test such as value < 0 is
    // false for it.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"language", "Klingon"},   {"language", "44"},          {"language", "chinese"},
        {"reachability", "3"},     {"reachability", "-1"},      {"screen", "1920"},
        {"screen", "0x1080"},      {"screen", "1920x"},         {"screen", "axb"},
        {"screen", "1920x1080x1"}, {"dpi", "-5"},               {"dpi", "nan"},
        {"dpi", ""},               {"safe-area", "0,0,10"},     {"safe-area", "0,0,-1,10"},
        {"safe-area", "a,b,c,d"},  {"orientation", "Sideways"}, {"orientation", "9"},
        {"memory", "-1"},          {"memory", "4096MB"},        {"memory", "99999999999"},
        {"processors", "0"},       {"sleep-timeout", "-3"},     {"run-in-background", "yes"},
        {"no-such-key", "1"},
    };
    for (const auto& [key, value] : bad) {
        // The type matters too: an error from a number parser must not escape as some other
        // exception.
        EXPECT_THROW(Platform::ApplySetting(key, value), PlatformSettingError) << key << "=" << value;
    }
    EXPECT_THROW(Platform::ApplySetting("noequals"), PlatformSettingError);
    EXPECT_THROW(Platform::ApplySetting("=value"), PlatformSettingError);

    // These are the defaults after a reset. A setter that stored its first part before checking
    // the second, such as the width of "1920x", would show here.
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 2340);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 4096);
}

// "app:" settings are kept by key for the client's own code; the reset forgets them.
TEST_F(PlatformTest, AppSettingsAreKeptByKey) {
    // The prefix is stripped and the key ends at the first '=', so the value may hold further '='
    // and ':' characters.
    Platform::ApplySetting("app:dev_server_url=http://127.0.0.1:9/a=b");
    Platform::ApplySetting("app:empty", "");
    EXPECT_EQ(RunSettings::Get("dev_server_url"), "http://127.0.0.1:9/a=b");
    // A key stored with an empty value differs from a key that was never set, which gives nullopt.
    EXPECT_EQ(RunSettings::Get("empty"), "");
    EXPECT_EQ(RunSettings::Get("missing"), std::nullopt);
    EXPECT_THROW(Platform::ApplySetting("app:", "x"), PlatformSettingError);
    // The platform reset clears these values too, so no separate reset call is needed for them.
    Platform::ResetForTests();
    EXPECT_EQ(RunSettings::Get("dev_server_url"), std::nullopt);
}

TEST_F(PlatformTest, SetResolutionRendersSmallerAndScalesTheSafeArea) {
    Screen::SetNativeResolution(1080, 2340);
    // The rectangle is given in native pixels: 90 + 2160 = 2250, which leaves 90 of the 2340 rows
    // at the far end.
    Screen::SetSafeArea(Rect(0, 90, 1080, 2160));

    Screen::SetResolution(540, 1170, true);
    // The zero width makes the request invalid. Its fullScreen value of false appears in the
    // request list, while Screen::fullScreen() keeps the true of the accepted call.
    Screen::SetResolution(0, 100, false);  // refused but recorded
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 1170);
    EXPECT_EQ(Screen::currentResolution().width, 1080);  // the display itself is unchanged
    EXPECT_TRUE(Screen::fullScreen());
    auto requests = Screen::resolutionRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].width, 540);
    EXPECT_FALSE(requests[1].fullScreen);

    // The safe area is scaled by rendered over native size, here 540 / 1080 = 0.5, so y goes from
    // 90 to 45 and the height from 2160 to 1080.
    auto safe = Screen::safeArea();
    EXPECT_FLOAT_EQ(safe.y, 45.0f);
    EXPECT_FLOAT_EQ(safe.width, 540.0f);
    EXPECT_FLOAT_EQ(safe.height, 1080.0f);

    // Without an explicit area the fallback is the rendered screen, 1170 high, and not the native
    // 2340.
    Screen::ClearSafeArea();
    EXPECT_FLOAT_EQ(Screen::safeArea().height, 1170.0f);
}

TEST_F(PlatformTest, OpenUrlAndQuitAreRecorded) {
    Application::OpenURL("https://example.invalid/update");
    Application::OpenURL("market://details?id=x");
    EXPECT_EQ(Application::openedURLs(),
              (std::vector<std::string>{"https://example.invalid/update", "market://details?id=x"}));
    EXPECT_FALSE(Application::isQuitRequested());
    // Quit only records a request, so the test runs on. The first exit code stays: the later 0
    // must not hide the 3.
    Application::Quit(3);
    Application::Quit(0);
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(Application::quitExitCode(), 3);
    Platform::ResetForTests();
    EXPECT_FALSE(Application::isQuitRequested());
    EXPECT_TRUE(Application::openedURLs().empty());
}

TEST_F(PlatformTest, LowMemoryNoticesAndTheReservedFigure) {
    int heard = 0;
    // The handler refers to a local variable, so it has to be removed before the test returns. The
    // second raise shows that removal works.
    EventHandle h = Application::lowMemory().Add([&heard] { ++heard; });
    Application::RaiseLowMemory();
    EXPECT_EQ(heard, 1);
    Application::lowMemory().Remove(h);
    Application::RaiseLowMemory();
    EXPECT_EQ(heard, 1);

    EXPECT_GT(Profiler::GetTotalReservedMemoryLong(), 0) << "the allocator holds something by now";
    // 3 << 30 is 3221225472, more than a signed 32-bit integer holds. The cast comes before the
    // shift so that the shift itself is done in 64 bits.
    Profiler::SetTotalReservedMemory(int64_t(3) << 30);
    EXPECT_EQ(Profiler::GetTotalReservedMemoryLong(), int64_t(3) << 30);
    // The fixture makes no call to this reset, so the test undoes its own override. The comparison
    // is only for a difference, since the measured figure varies between runs.
    Profiler::ResetForTests();
    EXPECT_NE(Profiler::GetTotalReservedMemoryLong(), int64_t(3) << 30);
}

TEST(CommandLine, ParsesEveryOption) {
    // Mixes both spellings, "--name value" and "--name=value". Flags such as --log-file must not
    // swallow the word after them, and "--set=language=English" is cut at its first '=' only.
    auto o = CommandLine::Parse({"--packaged", "/p", "--persistent=/q", "--temp", "/t", "--data", "/d",
                                 "--frames", "10", "--seconds=2.5", "--fps", "30", "--fast", "--log-file",
                                 "--set", "screen=1920x1080", "--set=language=English"});
    EXPECT_EQ(o.packagedDir, "/p");
    EXPECT_EQ(o.persistentDir, "/q");
    EXPECT_EQ(o.tempDir, "/t");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.fps, 30);
    EXPECT_TRUE(o.fast);
    EXPECT_TRUE(o.logFile);
    EXPECT_FALSE(o.help);
    // Settings stay raw text in the order given; Parse does not apply them.
    EXPECT_EQ(o.settings, (std::vector<std::string>{"screen=1920x1080", "language=English"}));

    auto d = CommandLine::Parse(std::vector<std::string>{});
    EXPECT_EQ(d.fps, 60);
    // No frame limit is an empty optional, which differs from 0: a limit of 0 runs no frame at
    // all.
    EXPECT_FALSE(d.frames.has_value());
    EXPECT_FALSE(d.fast);
    EXPECT_TRUE(CommandLine::Parse({"--help"}).help);
}

TEST(CommandLine, RejectsBadInput) {
    // Covers unknown options, missing or empty values, numbers that are malformed or out of range,
    // and flags given a value. For --set only the "key=value" shape is refused here; whether the
    // value suits the key is found out by Apply.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},          {"-x"},           {"stray"},          {"--frames"},
        {"--frames", "-1"},   {"--frames", "ten"}, {"--frames", "1.5"}, {"--seconds", "nan"},
        {"--seconds", "-2"},  {"--fps", "0"},   {"--fps", "abc"},   {"--fast=1"},
        {"--set", "novalue"}, {"--set", "=x"},  {"--packaged", ""}, {"--help=yes"},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(CommandLine::Parse(args), CommandLineError) << testing::PrintToString(args);
    }
    try {
        // A prefix of --frames is not accepted as a short form, and the message has to name the
        // option that was typed.
        CommandLine::Parse({"--frame", "3"});
        // Reached only when Parse accepts the text; without it the test would pass in that case.
        FAIL();
    } catch (const CommandLineError& e) {
        EXPECT_NE(std::string(e.what()).find("--frame"), std::string::npos);
    }
}

TEST_F(PlatformTest, ApplyPutsFoldersAndSettingsInPlace) {
    auto o = CommandLine::Parse({"--packaged", (dir_ / "pack").string(), "--persistent", (dir_ / "keep").string(),
                                 "--temp", (dir_ / "tmp").string(), "--set", "dpi=480", "--set",
                                 "orientation=LandscapeRight"});
    CommandLine::Apply(o);
    EXPECT_EQ(Application::streamingAssetsPath(), (dir_ / "pack").string());
    EXPECT_EQ(Application::persistentDataPath(), (dir_ / "keep").string());
    EXPECT_EQ(Application::temporaryCachePath(), (dir_ / "tmp").string());
    EXPECT_EQ(Screen::dpi(), 480.0f);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);

    // The text has the right shape, so Parse accepts it and the bad number surfaces in Apply. It
    // arrives as a CommandLineError, so a caller can handle both steps with one catch.
    auto bad = CommandLine::Parse({"--set", "dpi=wide"});
    EXPECT_THROW(CommandLine::Apply(bad), CommandLineError);
    auto help = CommandLine::Usage("krel-client");
    // "safe-area" is a setting key and not an option, so the help has to list the keys for --set
    // as well.
    for (const char* text : {"--packaged", "--frames", "--fast", "--set", "safe-area", "--log-file"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

TEST_F(PlatformTest, RunFramesEndsAtItsLimitsOrAtQuitAndSavesPreferences) {
    Application::SetPersistentDataPath((dir_ / "keep").string());
    PlayerPrefs::ResetForTests();
    // The loop is shared by the whole process, so it is reset before use and again at the end,
    // when the listener's captured local is about to go out of scope.
    auto& loop = FrameLoop::Instance();
    loop.Reset();

    CommandLineOptions options;
    options.fast = true;
    // 1/64 s has an exact binary form, so 128 frames add up to exactly 2.0 s. With 1/60 s,
    // rounding could shift the end by a frame.
    options.fps = 64;  // binary-exact frame time
    options.seconds = 2.0;
    EXPECT_EQ(CommandLine::RunFrames(options), 128);  // virtual seconds: no real wait
    // Clears the time limit so that the frame limit alone decides.
    options.seconds.reset();
    options.frames = 0;
    EXPECT_EQ(CommandLine::RunFrames(options), 0);

    int updates = 0;
    loop.onUpdate.Add([&] {
        // Only the third update acts, so the preference and the exit code are written once.
        if (++updates != 3) return;
        PlayerPrefs::SetInt("quit at", updates);
        Application::Quit(4);
    });
    options.frames = 100;
    // The frame that asks to quit is still finished and counted, so the result is 3 although the
    // limit is 100.
    EXPECT_EQ(CommandLine::RunFrames(options), 3);
    EXPECT_EQ(Application::quitExitCode(), 4);
    PlayerPrefs::ResetForTests();  // what the next start sees
    // The test never calls Save, so the value is found after the reset only because the run stored
    // it on its way out.
    EXPECT_EQ(PlayerPrefs::GetInt("quit at"), 3);

    loop.Reset();
    PlayerPrefs::ResetForTests();
}

}  // namespace

// Device tiers, resolution levels, quality settings and the memory probe,
// against an Android side described by a profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/platform/Device/DMProfiler.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/platform/Device/DynamicResolution.h"
#include "client/platform/Device/MemoryInfo.h"
#include "client/platform/Device/QuorlMemoryHelper.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/SceneSchedulerNative.h"
#include "client/script/Lua/LuaBinder.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Dns.h"
#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/Profiler.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaState.h"
#include "engine/render/QualitySettings.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AndroidBridge;
using engine::LogType;
using engine::QualitySettings;
using engine::Screen;
using engine::Vector2;
using engine::Vector2Int;

// The Android side of a phone: OS build, activity, activity manager and two process memory infos.
std::string Profile(int sdkInt) {
    // The SDK number is spliced in between two raw strings, so a test can choose the API level
    // while the rest of the phone stays the same. Objects refer to each other by key: activity
    // leads to context, context to am.
    return R"({
      "classes": {
        "engine.android.PlayerActivity": {"statics": {"currentActivity": {"object": "activity"}}},
        "android.os.Build$VERSION": {"statics": {"SDK_INT": )" +
           std::to_string(sdkInt) + R"(}},
        "android.os.Build": {"statics": {"HARDWARE": "qcom"}},
        "android.content.Context": {"statics": {"ACTIVITY_SERVICE": "activity"}},
        "android.os.Process": {"methods": {"myPid": {"answer": 4242}}},
        "android.app.ActivityManager$MemoryInfo": {"constructor": true, "fields": {"threshold": 226492416}},
        "android.app.ActivityManager": {"methods": {
            "getMemoryInfo": {},
            "getProcessMemoryInfo": {"answer": [{"object": "pss1"}, {"object": "pss2"}]}}},
        "android.os.Debug$MemoryInfo": {}
      },
      "objects": {
        "activity": {"class": "app.MainActivity", "methods": {"getApplicationContext": {"answer": {"object": "context"}}}},
        "context": {"class": "app.Application",
                    "methods": {"getSystemService": {"args": {"activity": {"answer": {"object": "am"}}}}}},
        "am": {"class": "android.app.ActivityManager"},
        "pss1": {"class": "android.os.Debug$MemoryInfo", "methods": {"getTotalPss": {"answer": 51200}}},
        "pss2": {"class": "android.os.Debug$MemoryInfo", "methods": {"getTotalPss": {"answer": 1024}}}
      }
    })";
}

class DeviceTest : public krel::test::EngineFixture {
protected:
    // The base fixture comes up first. Reset then clears the process-wide state, so a test does
    // not depend on which one ran before it.
    void SetUp() override {
        EngineFixture::SetUp();
        Reset();
    }
    // The statics are put back while the engine fixture is still up, and the base teardown comes
    // last.
    void TearDown() override {
        Reset();
        CameraModule::ResetForTests();
        EngineFixture::TearDown();
    }
    // Nearly everything under test is static and would outlive a test. This runs both before and
    // after each one.
    static void Reset() {
        engine::Platform::ResetForTests();
        engine::Profiler::ResetForTests();
        QualitySettings::ResetForTests();
        ScalerAdjust::ResetForTests();
        DeviceTool::ResetForTests();
        DynamicResolution::ResetStaticsForTests();
        // Handlers added by a test capture its local variables by reference. They must be gone
        // before a later test raises the events.
        DeviceTool::OnResolutionChanged.Clear();
        DeviceTool::OnResolutionChangedAfter.Clear();
        // ALWAYS is the starting point; DeviceRating::UpdateMemory moves it to BELOW_THRESHOLD on
        // the larger memory sizes.
        SceneSchedulerNative::GCMode = SceneSchedulerGCMode::ALWAYS;
    }
    // Counts how often the rating ran by its log line. Callers compare against an earlier count,
    // so runs made during setup do not matter.
    size_t RatingRuns() { return log->CountPart("[DeviceRating] 更新内存分级对各配置的影响"); }
};

TEST_F(DeviceTest, MemoryTiersAndWhatTheRatingSwitches) {
    AndroidBridge::LoadProfile(Profile(30));
    // The sizes sit on both sides of each border: up to 1024 is Low, 1025 to 2048 is Medium, and
    // 2049 or more is High. The other columns are what the rating must derive from that tier.
    struct Case {
        int memory;
        DeviceLevel level;
        bool cacheAll;
        float delay;
        SceneSchedulerGCMode mode;
    } cases[] = {{1024, DeviceLevel::Low, false, 0, SceneSchedulerGCMode::ALWAYS},
                 {1025, DeviceLevel::Medium, true, 0, SceneSchedulerGCMode::BELOW_THRESHOLD},
                 {2048, DeviceLevel::Medium, true, 0, SceneSchedulerGCMode::BELOW_THRESHOLD},
                 {2049, DeviceLevel::High, true, 15, SceneSchedulerGCMode::BELOW_THRESHOLD}};
    for (const Case& c : cases) {
        engine::SystemInfo::SetSystemMemorySize(c.memory);
        EXPECT_EQ(DeviceTool::MemoryLevel(), c.level) << c.memory;
        // Reading the tier and applying it are separate steps. The resident cache, the delay and
        // the GC mode are checked only after this call, which uses the memory size set above.
        DeviceRating::UpdateMemory();
        EXPECT_EQ(DeviceRating::CacheAllAssetsForResident, c.cacheAll) << c.memory;
        EXPECT_EQ(DeviceRating::UsingDelayRemoveTime(), c.delay) << c.memory;
        EXPECT_EQ(SceneSchedulerNative::GCMode, c.mode) << c.memory;
    }
    // The log collects over the whole loop, so lines written during earlier cases can still be
    // found here.
    EXPECT_TRUE(log->Has("[DeviceTool]android version:30"));
    EXPECT_TRUE(log->Has("[DeviceTool]DeviceLevel:Medium, memory:1025"));

    // API level 19 is the lowest tier whatever the memory.
    AndroidBridge::LoadProfile(Profile(19));
    // 8192 would be High by memory alone, so the Low answer can come only from the API level.
    engine::SystemInfo::SetSystemMemorySize(8192);
    EXPECT_TRUE(DeviceTool::IsLowAndroidLevel());
    EXPECT_EQ(DeviceTool::MemoryLevel(), DeviceLevel::Low);
    EXPECT_TRUE(log->Has("[DeviceTool]DeviceLevel:Low, memory:8192"));
}

TEST_F(DeviceTest, AnUnreadableOsVersionNeverLowersTheTier) {
    engine::SystemInfo::SetSystemMemorySize(4096);  // no Android side at all
    // Messages from setup are dropped, so the single warning counted below belongs to the version
    // query.
    log->Clear();
    EXPECT_FALSE(DeviceTool::IsLowAndroidLevel());
    EXPECT_EQ(log->Count(LogType::Warning), 1u);
    // With the version unknown, memory alone decides: 4096 is above 2048 and gives High.
    EXPECT_EQ(DeviceTool::MemoryLevel(), DeviceLevel::High);
    // The hardware name answers the error it met, which is also logged.
    const std::string soc = DeviceTool::SocName();
    EXPECT_FALSE(soc.empty());
    // The returned text is itself used as the search text, which ties the answer to the logged
    // error without fixing its wording.
    EXPECT_TRUE(log->Has(LogType::Error, soc));
    AndroidBridge::LoadProfile(Profile(30));
    // Loading a profile afterwards is enough for the real name to be read, so the earlier failure
    // was not kept.
    EXPECT_EQ(DeviceTool::SocName(), "qcom");
}

TEST_F(DeviceTest, LowMemorySwitchActsOnlyOnAChange) {
    const size_t before = RatingRuns();
    // The switch is off after Reset, so asking for off is no change and must not run the rating
    // again.
    DeviceTool::SetLowMemoryLevel(false);
    EXPECT_EQ(RatingRuns(), before) << "already off";
    DeviceTool::SetLowMemoryLevel(true);
    EXPECT_TRUE(DeviceTool::isLowMemoryLevel);
    EXPECT_EQ(RatingRuns(), before + 1);
    // Repeating the same value leaves the count at before + 1.
    DeviceTool::SetLowMemoryLevel(true);
    EXPECT_EQ(RatingRuns(), before + 1);
}

TEST_F(DeviceTest, ResolutionLevelsFitTheNativeAspect) {
    // The size asked of the screen, the level, and the size expected. At level 1 the width is 585,
    // and 585 x 2340 / 1080 = 1267.5 ends as 1268. At level 2, 750 x 2340 / 1080 is exactly 1625.
    struct Case {
        int nativeW, nativeH, level, w, h;
    } cases[] = {{1080, 2340, 2, 750, 1625},  // widened to the aspect 0.4615
                 {1080, 1920, 3, 1080, 1920},  // not smaller: the native size
                 {1080, 2340, 1, 585, 1268},
                 {720, 1280, 4, 720, 1280}};
    for (const Case& c : cases) {
        // The native size is kept after its first read, so each case starts from a reset tool
        // before it sets its own screen.
        DeviceTool::ResetForTests();
        Screen::SetNativeResolution(c.nativeW, c.nativeH);
        DeviceTool::ResolutionLevel(c.level);
        EXPECT_EQ(Screen::width(), c.w) << c.level << " on " << c.nativeW;
        EXPECT_EQ(Screen::height(), c.h) << c.level << " on " << c.nativeW;
        // The tool's own record of the size must agree with the screen, because KeepResolution and
        // the scripts work with that record.
        EXPECT_EQ(DeviceTool::realtimeResolution, Vector2(float(c.w), float(c.h)));
    }
    EXPECT_TRUE(log->Has("ResolutionLevel:4"));
    EXPECT_TRUE(log->Has("Resolution:720,1280"));

    // A level outside the table is an error and changes nothing.
    for (int bad : {0, 5, -1}) {
        // 0 and 5 lie just outside the valid levels 1 to 4. The 720 x 1280 checked next is what
        // the last case of the loop left behind, so a partial change before the throw would show.
        EXPECT_THROW(DeviceTool::ResolutionLevel(bad), std::out_of_range) << bad;
        EXPECT_EQ(Screen::width(), 720);
        EXPECT_EQ(DeviceTool::realtimeResolution, Vector2(720, 1280));
    }
}

TEST_F(DeviceTest, AReferenceSizeGoesToTheAdaptationAndIsFitted) {
    Screen::SetNativeResolution(1080, 2340);
    // The two-argument form takes a reference size instead of a level. The adaptation keeps the
    // size as asked, 750 x 1334, while the screen keeps the width and takes its height from the
    // native aspect: 750 x 2340 / 1080 = 1625.
    DeviceTool::ResolutionLevel(750, 1334);
    EXPECT_EQ(ScalerAdjust::referenceWidth, 750);
    EXPECT_EQ(ScalerAdjust::referenceHeight, 1334);
    EXPECT_EQ(Screen::width(), 750);
    EXPECT_EQ(Screen::height(), 1625);
    // A reference larger than the native screen is not scaled up; the result stops at 1080 x 2340.
    DeviceTool::ResolutionLevel(2000, 4000);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 2340);
}

TEST_F(DeviceTest, KeepResolutionAppliesOnceAndRaisesBothEventsInOrder) {
    Screen::SetNativeResolution(1080, 2340);
    std::vector<std::string> raised;
    // Both handlers write to one list, so the comparison below checks their order as well as their
    // number.
    DeviceTool::OnResolutionChanged.Add([&] { raised.push_back("changed"); });
    DeviceTool::OnResolutionChangedAfter.Add([&] { raised.push_back("after"); });
    // Before a size has been chosen there is nothing to keep, so the call must neither raise an
    // event nor ask the screen for anything.
    DeviceTool::KeepResolution();
    EXPECT_TRUE(raised.empty()) << "no size chosen yet";
    DeviceTool::SetResolution(700, 1500);
    // The wanted size is already in place, so this call and the repeated SetResolution after it
    // change nothing. One pair of events and one screen request remain.
    DeviceTool::KeepResolution();
    DeviceTool::SetResolution(700, 1500);
    EXPECT_EQ(raised, (std::vector<std::string>{"changed", "after"}));
    EXPECT_EQ(Screen::resolutionRequests().size(), 1u);
    EXPECT_TRUE(log->Has("ResolutionScale:(700.00, 1500.00)"));

    // A handler that chooses another size from inside the event is applied at once.
    DeviceTool::OnResolutionChanged.Add([&] {
        // The width test ends the recursion. The inner call raises the event again, but by then
        // the width is 500 and the handler does nothing.
        if (Screen::width() == 600) DeviceTool::SetResolution(500, 1100);
    });
    DeviceTool::SetResolution(600, 1300);
    // The inner choice must survive the return to the outer call. If the outer call wrote its own
    // 600 x 1300 afterwards, the later choice would be lost.
    EXPECT_EQ(Screen::width(), 500);
    EXPECT_EQ(DeviceTool::realtimeResolution, Vector2(500, 1100));
}

TEST_F(DeviceTest, TheNativeSizeIsReadOnceUntilSet) {
    Screen::SetNativeResolution(1080, 2340);
    EXPECT_EQ(DeviceTool::RawResolution(), Vector2Int(1080, 2340));
    // The line is logged on the first read only, so its count shows whether the screen was asked
    // again.
    EXPECT_EQ(log->CountPart("RawResolution:1080 x 2340"), 1u);
    // The screen changes underneath the tool. RawResolution keeps the first answer, while
    // RelResolution and RealWidth follow the screen.
    Screen::SetNativeResolution(720, 1280);
    EXPECT_EQ(DeviceTool::RawResolution(), Vector2Int(1080, 2340));
    EXPECT_EQ(DeviceTool::RelResolution(), Vector2Int(720, 1280));
    EXPECT_EQ(DeviceTool::RealWidth(), 720);
    // Setting replaces the kept value without logging, so the count of RawResolution lines below
    // stays at 1.
    DeviceTool::SetRawResolution(Vector2Int(720, 1280));
    EXPECT_EQ(DeviceTool::RawResolution(), Vector2Int(720, 1280));
    EXPECT_EQ(log->CountPart("RawResolution:"), 1u);
}

TEST_F(DeviceTest, QualitySetters) {
    // Level 0 is not one of the defined levels and falls back to 45, the same rate as level 2.
    for (auto [level, rate] : {std::pair{1, 60}, {2, 45}, {3, 30}, {0, 45}}) {
        DeviceTool::ApplyFPSLevel(level);
        EXPECT_EQ(engine::Time::targetFrameRate(), rate) << level;
    }
    EXPECT_TRUE(log->Has("[ApplyFPSLevel] level: 3, frameRate: 30"));

    // 400 and 150 match no level, and both become 300, High. The value is not rounded to the
    // nearest level, since 150 is closer to 200 than to 300.
    DeviceTool::SetShaderLodLevel(400);
    EXPECT_EQ(QualitySettings::globalMaximumLOD(), 300);
    EXPECT_EQ(DeviceTool::eLodLevel(), ShaderLodLevel::High);
    DeviceTool::SetShaderLodLevel(150);
    EXPECT_EQ(QualitySettings::globalMaximumLOD(), 300);
    EXPECT_EQ(DeviceTool::eLodLevel(), ShaderLodLevel::High);
    // Both calls logged the value applied, 300, not the value asked for.
    EXPECT_EQ(log->CountPart("[SetShaderLodLevel]300"), 2u);
    DeviceTool::SetShaderLodLevel(200);
    EXPECT_EQ(DeviceTool::eLodLevel(), ShaderLodLevel::Medium);

    // Choosing a level only records it; the pipeline value stays 0 until EnableAntiAliasing.
    // Medium leaves it at 0 even then, while High makes it 2.
    DeviceTool::SetAntiAliasing(2);
    EXPECT_EQ(DeviceTool::eAALevel(), AntiAliasingLevel::Medium);
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);
    DeviceTool::EnableAntiAliasing(true);
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);
    DeviceTool::SetAntiAliasing(4);
    EXPECT_EQ(DeviceTool::eAALevel(), AntiAliasingLevel::High);
    DeviceTool::EnableAntiAliasing(true);
    EXPECT_EQ(QualitySettings::antiAliasing(), 2);
    // A new choice switches the pipeline back to 0 although it had been enabled, so
    // EnableAntiAliasing has to be called again after each choice.
    DeviceTool::SetAntiAliasing(3);  // always back to 0
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);
    // A value outside the known ones is recorded as High.
    DeviceTool::SetAntiAliasing(7);
    EXPECT_EQ(DeviceTool::eAALevel(), AntiAliasingLevel::High);

    // True puts the mipmap limit at 1 and false returns it to 0, so true asks for the reduction
    // and not for finer textures.
    DeviceTool::SetTextureQuality(true);
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 1);
    DeviceTool::SetTextureQuality(false);
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 0);
    DeviceTool::SetLodBias(1.5f);
    EXPECT_EQ(QualitySettings::lodBias(), 1.5f);

    DeviceTool::PostProcessSwitch(true);
    // The switch ends up in the camera module's single instance, which is why TearDown resets that
    // module too.
    EXPECT_TRUE(CameraModule::Instance()->IsPostProcessOn);
    EXPECT_TRUE(log->Has("[PostProcessSwitch]True"));
}

TEST_F(DeviceTest, RenderScaleReBasesTheDynamicScale) {
    DeviceTool::SetRenderScale(0.9f);  // no dynamic component: only the pipeline
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.9f);
    // Without an instance the dynamic scale has no base to move, and its static stays at the reset
    // value of 0.
    EXPECT_EQ(DynamicResolution::originalScale, 0.0f);

    auto* go = engine::GameObject::Create("Dynamic");
    go->AddComponent<DynamicResolution>();
    // The ratio has to be set before the render scale, because the lower bound is worked out from
    // it at that moment: 0.8 x 0.5 = 0.4.
    DynamicResolution::ScaleRatio = 0.5f;
    // A pending change is faked here. Setting a new base must drop it, or a step computed from the
    // old base could be applied later.
    DynamicResolution::resized = true;
    DeviceTool::SetRenderScale(0.8f);
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.8f);
    EXPECT_FLOAT_EQ(DynamicResolution::originalScale, 0.8f);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, 0.8f);
    EXPECT_FLOAT_EQ(DynamicResolution::minimalScale, 0.4f);
    EXPECT_FALSE(DynamicResolution::resized);
}

TEST_F(DeviceTest, AddressAndDeviceFacts) {
    // The list mixes an IPv4 and an IPv6 entry, and the IPv4 one is answered. An empty list gives
    // a fixed text instead of an empty string.
    engine::Dns::SetAddressesForTests(std::vector<std::string>{"10.1.2.3", "fe80::1"});
    EXPECT_EQ(DeviceTool::IP(), "10.1.2.3");
    engine::Dns::SetAddressesForTests(std::vector<std::string>{});
    EXPECT_EQ(DeviceTool::IP(), "NO IP");
    engine::SystemInfo::SetGraphicsDeviceName("Emu GPU");
    EXPECT_EQ(DeviceTool::GPUName(), "Emu GPU");
    EXPECT_EQ(DeviceTool::iOSGeneration(), "Unknown");
    EXPECT_EQ(DeviceTool::WXSafeArea(), DeviceTool::SafeArea());
}

TEST_F(DeviceTest, TheProbeReadsTheAndroidSideAndReleasesIt) {
    AndroidBridge::LoadProfile(Profile(30));
    {
        MemoryInfo::MemoryInfoPlugin probe;
        // Everything checked below is meaningful only if the objects were found. Otherwise the
        // probe would answer from the engine counters.
        ASSERT_TRUE(probe.HasPlatform());
        const MemoryInfo::MemoryInfo info = probe.GetMemoryInfo();
        // The threshold field is in bytes and is reported in KB: 226492416 / 1024 = 221184. The
        // PSS figures are in KB already and are only added: 51200 + 1024 = 52224.
        EXPECT_EQ(info.TotalSize, 226492416 / 1024);
        EXPECT_EQ(info.UsedSize, 51200 + 1024);
        EXPECT_EQ(info.TaskUsedSize, 0);
        auto pids = AndroidBridge::CallsTo("getProcessMemoryInfo");
        ASSERT_EQ(pids.size(), 1u);
        // The process id travels as a one-element int array, which the bridge records in brackets.
        EXPECT_EQ(pids[0].args, (std::vector<std::string>{"[4242]"}));
        ASSERT_EQ(AndroidBridge::CallsTo("getMemoryInfo").size(), 1u);
        // The memory info object is handed to the call to be filled in; the threshold is then read
        // from its field.
        EXPECT_EQ(AndroidBridge::CallsTo("getMemoryInfo")[0].args,
                  (std::vector<std::string>{"<android.app.ActivityManager$MemoryInfo>"}));
        probe.Dispose();
        std::vector<std::string> released = AndroidBridge::Disposed();
        // Sorting makes the comparison independent of the release order, while a missing or
        // doubled release still shows.
        std::sort(released.begin(), released.end());
        EXPECT_EQ(released, (std::vector<std::string>{"android.app.ActivityManager",
                                                      "android.app.ActivityManager$MemoryInfo", "android.os.Debug$MemoryInfo",
                                                      "android.os.Debug$MemoryInfo", "app.Application", "app.MainActivity"}));
        // The counters are in bytes, so 4096 x 1024 must come back as 4096 KB. No Android object
        // may be touched after Dispose.
        engine::Profiler::SetTotalReservedMemory(4096 * 1024);
        engine::Profiler::SetTotalAllocatedMemory(1024 * 1024);
        EXPECT_EQ(probe.GetMemoryInfo().TotalSize, 4096) << "once disposed, the engine counters";
    }
    // The first probe was disposed by hand and then destroyed at the end of its block, so the
    // count stays at 6 only if the second release does nothing.
    EXPECT_EQ(AndroidBridge::Disposed().size(), 6u) << "nothing released twice";
    {
        MemoryInfo::MemoryInfoPlugin probe;  // destruction releases as well
    }
    // This probe was never asked for a reading, yet the total rises from 6 to 12. The six objects,
    // process infos included, are therefore taken during construction.
    EXPECT_EQ(AndroidBridge::Disposed().size(), 12u);
}

TEST_F(DeviceTest, AProbeWithoutAnAndroidSideAnswersTheEngineCounters) {
    engine::Profiler::SetTotalReservedMemory(8 * 1048576);
    engine::Profiler::SetTotalAllocatedMemory(3 * 1048576);
    log->Clear();
    MemoryInfo::MemoryInfoPlugin probe;
    EXPECT_FALSE(probe.HasPlatform());
    // The failed lookup costs one warning and no exception; the probe stays usable.
    EXPECT_EQ(log->Count(LogType::Warning), 1u);
    const MemoryInfo::MemoryInfo info = probe.GetMemoryInfo();
    // Reserved memory stands for the total and allocated memory for the used size, both turned
    // from bytes into KB.
    EXPECT_EQ(info.TotalSize, 8 * 1024);
    EXPECT_EQ(info.UsedSize, 3 * 1024);
    EXPECT_EQ(info.TaskUsedSize, 0);
    // The helper answers in bytes, unlike the probe, which answers in KB for the same counter.
    EXPECT_EQ(QuorlMemoryHelper::TotalUsedMemory(), float(3 * 1048576));
    EXPECT_EQ(QuorlMemoryHelper::MonoAllocMemory(), 0.0f) << "no script state";

    // A profile that lacks the process infos: what was made is released.
    std::string partial = Profile(30);
    // The method name is 20 characters long and occurs once in the profile. Renaming it makes only
    // that lookup fail and leaves the JSON valid.
    partial.replace(partial.find("getProcessMemoryInfo"), 20, "getProcessMemoryNone");
    AndroidBridge::LoadProfile(partial);
    MemoryInfo::MemoryInfoPlugin broken;
    EXPECT_FALSE(broken.HasPlatform());
    // The probe is still alive here, so the constructor itself must have released what it had
    // obtained before the failure.
    EXPECT_EQ(AndroidBridge::Disposed().size(), 4u);  // activity, context, manager, memory info
}

TEST_F(DeviceTest, ScriptsReachTheDeviceClasses) {
    engine::lua::LuaState lua;
    lua.Start();
    LuaBinder::Bind(lua);
    // Runs a chunk and gives its first result as text. Chunks without a return statement yield no
    // results, so the empty case must be handled before indexing.
    auto run = [&](const std::string& chunk) {
        auto r = lua.DoStringResults(chunk);
        return r.empty() ? std::string() : r[0].ToString();
    };
    Screen::SetNativeResolution(1080, 2340);
    // Properties read as values; the resolution is an object with its sides.
    EXPECT_EQ(run("return DeviceTool.RawResolution.width .. 'x' .. DeviceTool.RawResolution.height"), "1080x2340");
    EXPECT_EQ(run("return DeviceTool.RealHeight"), "2340");
    EXPECT_EQ(run("return DeviceTool.iOSGeneration"), "Unknown");
    EXPECT_EQ(run("return DeviceLevel.Medium"), "1");
    // The sides are changed on a local and the object is assigned back, which goes through the
    // property's setter as well as its getter.
    EXPECT_EQ(run("local r = DeviceTool.RawResolution; r.width = 720; r.height = 1280; DeviceTool.RawResolution = r; "
                  "return DeviceTool.RawResolution.width"),
              "720");
    // Both events take script handlers, and assigning one replaces them all.
    run("calls = '' DeviceTool.OnResolutionChanged:Add(function() calls = calls .. 'a' end) "
        "DeviceTool.OnResolutionChangedAfter = function() calls = calls .. 'b' end "
        "DeviceTool.SetResolution(360, 640)");
    EXPECT_EQ(run("return calls"), "ab");
    // Assigning nil removes the handlers of the first event only, so one more "b" is added. The
    // width must differ from 360, because setting the same size again raises nothing.
    run("DeviceTool.OnResolutionChanged = nil DeviceTool.SetResolution(300, 640)");
    EXPECT_EQ(run("return calls"), "abb");
    EXPECT_EQ(run("return tostring(DeviceTool.realtimeResolution.x)"), "300");
    // The C++ exception for a bad level has to reach the script as an ordinary Lua error whose
    // text still names the level.
    EXPECT_NE(lua.DoStringResults("local ok, e = pcall(DeviceTool.ResolutionLevel, 5) return tostring(e)")[0].ToString().find(
                  "resolution level 5"),
              std::string::npos);
    // The value 3 is recorded as the highest level, so enabling it gives the pipeline 2, the same
    // as choosing 4.
    run("DeviceTool.SetShaderLodLevel(200) DeviceTool.SetAntiAliasing(3) DeviceTool.EnableAntiAliasing(true)");
    EXPECT_EQ(run("return DeviceTool.eAALevel"), "2");
    EXPECT_EQ(QualitySettings::antiAliasing(), 2);
    // A name the binding does not provide reads as nil; reading it raises no error.
    EXPECT_EQ(run("return DeviceTool.ApplyGraphicLevel"), "nil");
    EXPECT_EQ(run("return type(QuorlMemoryHelper.TotalAllocMemory)"), "number");

    // The dynamic scale and the frame-rate probe as the scripts drive them.
    auto* go = engine::GameObject::Create("Dyn");
    go->AddComponent<DynamicResolution>();
    // The component is published as a Lua global so that the chunks below can set its fields and
    // its callback.
    lua.Global().Value("probe", go->AddComponent<DMProfiler>());
    // Instance fields go through Inst, while ScaleRatio is static and is set on the class table.
    // ReStart needs the colon call because it acts on the instance.
    run("local d = DynamicResolution.Inst d.InvokeRecursively = -1 d.RegimePeriod = 1 "
        "DynamicResolution.ScaleRatio = 0.5 d:ReStart()");
    EXPECT_EQ(DynamicResolution::Inst()->InvokeRecursively, -1);
    EXPECT_EQ(DynamicResolution::ScaleRatio, 0.5f);
    // The component starts out stopped, so false here shows that the script's ReStart reached it.
    EXPECT_FALSE(DynamicResolution::Inst()->stopCompute);
    // An interval of 0 reports on each frame, so three steps give three calls.
    run("reports = 0 probe.RefreshInterval = 0 probe.RefreshAction = function() reports = reports + 1 end");
    Step(0.05, 3);
    EXPECT_EQ(run("return reports"), "3");
    // Frames of 0.05 s mean 20 frames per second. Comparing with 19 leaves room for float
    // rounding.
    EXPECT_EQ(run("return probe.FPS > 19"), "true");
}

}  // namespace

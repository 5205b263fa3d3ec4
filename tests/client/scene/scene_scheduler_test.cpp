// Switching between groups of packaged scenes: refusals, loading sets, showing and hiding, callbacks, progress
// and the script events, on the virtual clock with a real Lua host.
#include <gtest/gtest.h>

#include "SchedulerFixture.h"
#include "client/scene/SceneSchedulerImpl.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

namespace krel::test {
namespace {

using S = SceneSchedulerNative;

class SceneSchedulerTest : public SchedulerFixture {
protected:
    void SetUp() override {
        SchedulerFixture::SetUp();
        Start();
        for (const char* n : {"Town", "TownSky", "Island", "Shared", "Hud"}) WriteScene(n, {std::string(n) + "Root"});
        S::GCMode = SceneSchedulerGCMode::BELOW_THRESHOLD;
        S::AddScene(1, "Town");
        S::AddScene(1, "TownSky");
        S::AddScene(1, "Shared");
        S::SetMainScene(1, "TOWN");
        S::AddScene(2, "Island");
        S::AddScene(2, "Shared");
        S::SetMainScene(2, "island");
    }
    S::SceneSchedulerImpl& impl() { return *scheduler->m_kScheduler; }
};

TEST_F(SceneSchedulerTest, TheFirstSwitchLoadsTheTargetAndEveryPreloadGroupAndShowsOnlyTheTarget) {
    S::AddScene(9, "Hud");
    S::SetPreloadScene(9);
    Goto(1);
    EXPECT_TRUE(S::IsBusy());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(loads, (std::vector<std::string>{"Town", "TownSky", "Shared", "Hud"}));
    EXPECT_TRUE(RootActive("Town", "TownRoot"));
    EXPECT_TRUE(RootActive("Shared", "SharedRoot"));
    EXPECT_FALSE(RootActive("Hud", "HudRoot")) << "a preload group is loaded hidden";
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), EngineScene("Town"));
    EXPECT_TRUE(S::IsSceneLoaded(9));
    EXPECT_FLOAT_EQ(S::GetLoadProgress(), 1.0f);
    // The complete callback runs while busy, with the old alias still current.
    EXPECT_TRUE(log->Has("cb:complete busy=true"));
    EXPECT_TRUE(log->Has("cb:start busy=true"));
    EXPECT_LT(LineOf("cb:start"), LineOf("[GOTO]:Quorl内存:512MB"));
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "Quorl内存Goto完成之后:512MB,设备内存:4GB"));
    EXPECT_EQ(impl().m_sCurrSceneAlias, 1);
    EXPECT_FALSE(impl().m_luaLoadCompleteCallback.IsAlive()) << "the callbacks are released at the end";
}

TEST_F(SceneSchedulerTest, RefusedSwitches) {
    // The current alias: a warning, nothing called.
    Goto(1);
    ASSERT_TRUE(Finish());
    log->Clear();
    Goto(1);
    Step(0.125, 3);
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[SceneLoad] Scene(1) is the current scene."));
    EXPECT_FALSE(log->HasPart("cb:"));
    EXPECT_FALSE(S::IsBusy());

    // While a switch runs: refused, and the running switch calls the refused call's callbacks instead.
    Lua("SceneSchedulerNative.Goto(2, cb('first-start'), cb('first-complete'), nil, 0)");
    ASSERT_TRUE(S::IsBusy());
    Lua("SceneSchedulerNative.Goto(1, cb('second-start'), cb('second-complete'), nil, 0)");
    EXPECT_TRUE(log->Has(engine::LogType::Warning,
                         "[SceneLoad] Scene(1) is loading... you can NOT go to the specified scene(1)"));
    for (int i = 0; i < 30 && S::IsBusy(); ++i) Step();
    EXPECT_FALSE(S::IsBusy());
    EXPECT_TRUE(log->Has("cb:second-start busy=true"));
    EXPECT_TRUE(log->Has("cb:second-complete busy=true"));
    EXPECT_FALSE(log->HasPart("cb:first"));
    EXPECT_EQ(impl().m_sCurrSceneAlias, 2);

    // An undefined alias: an error, never busy, and a valid switch still works afterwards.
    log->Clear();
    Goto(42);
    EXPECT_FALSE(S::IsBusy());
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[SceneLoad] to-scene(42) is undefined"));
    EXPECT_FALSE(log->HasPart("cb:"));
    Goto(1);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(impl().m_sCurrSceneAlias, 1);
}

TEST_F(SceneSchedulerTest, OldGroupsAreHiddenByDefaultAndUnloadedOnlyWhenAskedAndNotResident) {
    Goto(1);
    ASSERT_TRUE(Finish());
    Goto(2);
    ASSERT_TRUE(Finish());
    EXPECT_FALSE(RootActive("Town", "TownRoot")) << "hidden, still loaded";
    EXPECT_TRUE(RootActive("Shared", "SharedRoot")) << "a scene of both groups stays shown";
    loads.clear();
    Goto(1);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(loads.empty()) << "A -> B -> A loads nothing the second time";
    EXPECT_TRUE(RootActive("Town", "TownRoot"));
    EXPECT_FALSE(RootActive("Island", "IslandRoot"));

    // Unloading on, group 1 resident: it stays loaded and hidden.
    S::SetUnloadSceneFunction(true);
    S::SetResidentScene(1);
    Goto(2);
    ASSERT_TRUE(Finish());
    ASSERT_NE(EngineScene("Town"), nullptr);
    EXPECT_TRUE(EngineScene("Town")->isLoaded());
    EXPECT_FALSE(RootActive("Town", "TownRoot"));
    // Not resident any more: leaving it unloads its scenes the target does not use.
    S::ResetResidentScene(1, false);
    Goto(1);
    ASSERT_TRUE(Finish());
    Goto(2);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(EngineScene("Town") == nullptr || !EngineScene("Town")->isLoaded());
    EXPECT_TRUE(RootActive("Shared", "SharedRoot"));
    EXPECT_FALSE(S::IsSceneLoaded(1));
}

// A switch skips roots it knows to be as asked already; whatever else changes a root's flag, or destroys one,
// between or during switches must not leave a scene shown or hidden wrongly.
TEST_F(SceneSchedulerTest, RootsChangedBehindTheSchedulersBackAreShownAndHiddenByTheNextSwitch) {
    WriteScene("Town", {"TownRoot", "TownTree"});
    S::AddScene(9, "Hud");
    S::SetPreloadScene(9);
    Goto(1);
    ASSERT_TRUE(Finish());
    Goto(2);
    ASSERT_TRUE(Finish());
    Goto(1);
    ASSERT_TRUE(Finish());

    // Between switches: a script shows a preload scene's root and hides one of the shown group's.
    Lua("SceneSchedulerNative.Find('HudRoot'):SetActive(true) SceneSchedulerNative.Find('TownTree'):SetActive(false)");
    Goto(2);
    ASSERT_TRUE(Finish());
    EXPECT_FALSE(RootActive("Hud", "HudRoot")) << "hidden again although the scheduler had hidden it before";
    EXPECT_FALSE(RootActive("Town", "TownRoot"));
    Goto(1);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(RootActive("Town", "TownTree"));
    EXPECT_FALSE(RootActive("Hud", "HudRoot"));

    // During a switch, after the loading set was hidden: the start callback shows a scene the target does not hold.
    gotoMark = log->CountPart("cb:complete");
    Lua("SceneSchedulerNative.Goto(2, function() SceneSchedulerNative.Find('TownRoot'):SetActive(true) end, "
        "cb('complete'), nil, 0)");
    ASSERT_TRUE(Finish());
    EXPECT_FALSE(RootActive("Town", "TownRoot"));
    EXPECT_TRUE(RootActive("Island", "IslandRoot"));

    // A destroyed root: the others still follow, and nothing reaches the dead one.
    engine::Object::Destroy(S::Find("TownTree"));
    Step();
    Goto(1);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(RootActive("Town", "TownRoot"));
    EXPECT_FALSE(RootActive("Island", "IslandRoot"));
    Goto(2);
    ASSERT_TRUE(Finish());
    EXPECT_FALSE(RootActive("Town", "TownRoot"));
    EXPECT_TRUE(RootActive("Shared", "SharedRoot"));
}

TEST_F(SceneSchedulerTest, AContributorHoldsTheSwitchAndFeedsTheProgress) {
    // Already loaded, contributor done at once: no load, no wait; the switch ends within the call.
    Goto(1);
    ASSERT_TRUE(Finish());
    Goto(2);
    ASSERT_TRUE(Finish());
    loads.clear();
    Goto(1, "function() return true end", 0.5f);
    EXPECT_FALSE(S::IsBusy());
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(impl().m_sCurrSceneAlias, 1);

    // A contributor that finishes after 30 counted frames leaves the value at 0.5.
    Lua("calls = 0 function slow(arg) calls = calls + 1 seen = arg return calls > 30 end");
    Goto(2, "slow", 0.5f);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Eval("calls").ToNumber(), 31);
    EXPECT_EQ(Eval("seen").ToString(), "");
    EXPECT_FLOAT_EQ(impl().m_fProgressContributorValue, 0.5f);
    EXPECT_FLOAT_EQ(S::GetLoadProgress(), 0.75f);

    // Broken contributors cannot hold a switch for ever: one that raises counts as done, a non-boolean as false.
    log->Clear();
    Goto(1, "function() error('contributor broke') end", 0.5f);
    ASSERT_TRUE(Finish(5));
    EXPECT_EQ(log->CountPart("contributor broke"), 1u);
    Lua("n = 0 function odd() n = n + 1 if n > 3 then return true end return 'yes' end");
    Goto(2, "odd", 0.5f);
    Step(0.125, 2);
    EXPECT_TRUE(S::IsBusy()) << "'yes' is not true";
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Eval("n").ToNumber(), 4);

    // A start callback that raises is logged with its traceback; the switch still ends.
    log->Clear();
    gotoMark = 0;
    Lua("SceneSchedulerNative.Goto(1, function() error('start broke') end, cb('complete'), nil, 0)");
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(log->HasPart("start broke"));
    EXPECT_TRUE(log->HasPart("stack traceback"));
}

TEST_F(SceneSchedulerTest, TheFillFadeReasonsArriveInOrder) {
    Goto(1);
    ASSERT_TRUE(Finish());
    S::GCMode = SceneSchedulerGCMode::ALWAYS;
    Lua("events = {}");
    log->Clear();
    Goto(2);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnSceneGoto.FillFade|Load Before SceneSchedulerImpl.UnloadAssets",
                                                  "OnSceneGoto.FillFade|SceneSchedulerImpl.UnloadAssets",
                                                  "OnSceneGoto.FillFade|Load After SceneSchedulerImpl.UnloadAssets"}));
    EXPECT_LT(LineOf("cb:start"), LineOf("[Goto]gc start")) << "the start callback comes before the pass";
    EXPECT_LT(LineOf("[Goto]gc start"), LineOf("[Goto]gc end."));
    EXPECT_LT(LineOf("[Goto]gc end."), LineOf("cb:complete"));
}

TEST_F(SceneSchedulerTest, LoadedScenesLoseTheirInterfaceRootAndGameManagerAndFindLooksInsideThem) {
    WriteScene("Stage", {"UICanvas", "Props/Lamp", "GameManager", "Hidden/Deep"});
    S::AddScene(3, "Stage");
    S::SetMainScene(3, "Stage");
    Goto(3);
    ASSERT_TRUE(Finish());
    Step();
    std::vector<std::string> roots;
    for (engine::GameObject* go : EngineScene("Stage")->GetRootGameObjects()) roots.push_back(go->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Props", "Hidden"}));

    engine::GameObject* props = S::Find("Props");
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(S::Find("/Props"), props);
    ASSERT_NE(S::Find("Props/Lamp", true), nullptr);
    EXPECT_EQ(S::Find("Props/Lamp", true, true)->name(), "Lamp");

    // An inactive root: with isActive the two-level path falls back to the engine's lookup, which sees nothing.
    S::Find("Hidden")->SetActive(false);
    EXPECT_NE(S::Find("Hidden/Deep"), nullptr) << "isActive off finds inactive children";
    log->Clear();
    EXPECT_EQ(S::Find("Hidden/Deep", true), nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Warning,
                         "未找到物体，path: Hidden/Deep, isActive: True, inActiveScene: False，尝试默认查找"));
    EXPECT_EQ(S::Find("Props/Nope"), nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[SceneSchedulerNative.Find]no this gameObject:Props/Nope"));
}

TEST_F(SceneSchedulerTest, ClearsUnloadGroupsAndTheFullClearForcesTheNextPass) {
    Goto(1);
    ASSERT_TRUE(Finish());
    Goto(2);
    ASSERT_TRUE(Finish());
    // A one-scene clear with an empty name clears the whole group and makes no group current.
    Lua("SceneSchedulerNative.ClearScene(2, '', function() Debug.Log('cleared 2') end)");
    for (int i = 0; i < 20 && !log->Has("cleared 2"); ++i) Step();
    EXPECT_TRUE(log->Has("cleared 2"));
    EXPECT_EQ(impl().FindBundle(2), nullptr);
    EXPECT_EQ(impl().m_sCurrSceneAlias, 0);
    EXPECT_TRUE(EngineScene("Island") == nullptr || !EngineScene("Island")->isLoaded());
    EXPECT_FALSE(impl().FindLoader("island")->IsLoaded()) << "the loader stays known";
    // An unknown alias calls the action at once.
    Lua("SceneSchedulerNative.ClearScene(77, function() Debug.Log('cleared 77') end)");
    EXPECT_TRUE(log->Has("cleared 77"));

    // The full clear: nothing known is left (so all is "loaded") while the unloading runs.
    log->Clear();
    Lua("SceneSchedulerNative.ClearScene()");
    EXPECT_TRUE(S::IsLoaded());
    EXPECT_TRUE(Eval("SceneSchedulerNative.IsUnloading()").ToBool());
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "_TEMPSCENE_");
    for (int i = 0; i < 30 && S::IsUnloading(); ++i) {
        EXPECT_TRUE(S::IsLoaded());
        Step();
    }
    EXPECT_FALSE(S::IsUnloading());
    EXPECT_TRUE(log->Has("[Goto]情景切换，卸载所有场景结束"));
    EXPECT_TRUE(EngineScene("Town") == nullptr || !EngineScene("Town")->isLoaded());
    EXPECT_TRUE(S::IsSwitchScenario);

    // With BELOW_THRESHOLD the switch after it still runs the pass, and waits one frame after the start callback.
    S::AddScene(1, "Town");
    S::SetMainScene(1, "Town");
    log->Clear();
    Goto(1);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(log->Has("[Goto]gc start"));
    EXPECT_FALSE(S::IsSwitchScenario);
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), EngineScene("Town"));

    // Bad arguments to AddScene.
    S::AddScene(0, "Town");
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[SceneLoad] Invalid argument to add scene. alias=0, sceneName=Town"));
    S::AddScene(4, "");
    EXPECT_EQ(impl().FindBundle(4), nullptr);
}

TEST_F(SceneSchedulerTest, ScenesThatCannotLoadAreReportedAndTheSwitchStillEnds) {
    struct Case {
        const char* name;
    } cases[] = {{"Missing"}, {"../Town"}, {"Sub/Town"}};
    int alias = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        S::AddScene(alias, c.name);
        S::AddScene(alias, "Town");
        S::SetMainScene(alias, "Town");
        log->Clear();
        Goto(alias);
        ASSERT_TRUE(Finish());
        EXPECT_TRUE(log->Has(engine::LogType::Error, std::string("[SceneLoad] cannot load scene ") +
                                                         engine::AsciiLower(c.name)));
        EXPECT_TRUE(RootActive("Town", "TownRoot"));
        EXPECT_FALSE(S::IsSceneLoaded(alias));
        ++alias;
    }
    // The next switch tries the scene again.
    Goto(1);
    ASSERT_TRUE(Finish());
    WriteScene("Missing", {"Found"});
    Goto(10);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(S::IsSceneLoaded(10));
    EXPECT_TRUE(RootActive("Missing", "Found"));
}

TEST_F(SceneSchedulerTest, AGroupWithoutAMainSceneKeepsTheActiveSceneAndStillFinishes) {
    S::AddScene(5, "Island");
    Goto(1);
    ASSERT_TRUE(Finish());
    Goto(5);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[SceneLoad] to-scene(5) has no main scene"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), EngineScene("Town"));
    EXPECT_EQ(impl().m_sCurrSceneAlias, 5);
    EXPECT_TRUE(RootActive("Island", "IslandRoot"));
}

TEST_F(SceneSchedulerTest, PreloadListFillsItsGroupHidden) {
    S::PreloadSceneAlias = 7;
    Lua("SceneSchedulerNative.PreloadSceneListAsync({'Hud', 'Island'})");
    for (int i = 0; i < 20 && !S::IsSceneLoaded(7); ++i) Step();
    EXPECT_TRUE(S::IsSceneLoaded(7));
    EXPECT_FALSE(RootActive("Hud", "HudRoot"));
    // A switch that needs one of them meanwhile does not load it twice.
    loads.clear();
    Goto(2);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(loads, (std::vector<std::string>{"Shared"}));
}

TEST_F(SceneSchedulerTest, ScriptsReachTheStaticsAndProperties) {
    EXPECT_TRUE(Eval("type(SceneSchedulerNative.Goto) == 'function' and type(SceneSchedulerNative.Find) == 'function' "
                     "and type(SceneSchedulerNative.ForceUnloadUnusedAssets) == 'function'")
                    .ToBool());
    for (const char* fn : {"IsBusy", "IsUnloading", "GetLoadProgress", "AddScene", "SetMainScene", "SetPreloadScene",
                           "SetResidentScene", "ResetResidentScene", "IsLoaded", "IsSceneLoaded", "ClearScene",
                           "SetForceMemoryCheck", "SetDeviceMemoryLimit", "CheckIsNeedReleaseResource",
                           "SetUnloadSceneFunction", "SetForceCloseCGFlag", "RegisterLowMemoryEvent",
                           "UnRegisterLowMemoryEvent", "PreloadSceneListAsync"})
        EXPECT_TRUE(Eval(std::string("type(SceneSchedulerNative.") + fn + ") == 'function'").ToBool()) << fn;
    Lua("SceneSchedulerNative.GCMode = 0 SceneSchedulerNative.IsSwitchScenario = true "
        "SceneSchedulerNative.PreloadSceneAlias = 5 SceneSchedulerNative.isTriggerLowMemory = true "
        "SceneSchedulerNative.SetUnloadSceneFunction(true)");
    EXPECT_EQ(S::GCMode, SceneSchedulerGCMode::ALWAYS);
    EXPECT_TRUE(S::IsSwitchScenario);
    EXPECT_EQ(S::PreloadSceneAlias, 5);
    EXPECT_TRUE(S::isTriggerLowMemory);
    EXPECT_TRUE(Eval("SceneSchedulerNative.IsOpenUnloadScene").ToBool()) << "a property, not a function";
    EXPECT_FALSE(Eval("pcall(function() SceneSchedulerNative.IsOpenUnloadScene = false end)").ToBool());
    EXPECT_TRUE(Eval("SceneSchedulerNative.Find('TownRoot') == nil").ToBool());
    for (const char* hidden : {"instance", "m_kScheduler", "OnLowMemory", "switchSceneMemoryLimit"})
        EXPECT_TRUE(Eval(std::string("(function() local ok, v = pcall(function() return SceneSchedulerNative.") +
                         hidden + " end) return not ok or v == nil end)()")
                        .ToBool())
            << hidden;
}

// A scene that is only in its content bundle ("arena.quorl3d").
class SceneBundleSwitchTest : public SchedulerFixture {
protected:
    void SetUp() override {
        SchedulerFixture::SetUp();
        sources.Write("scenes/Arena.scene", SceneJson("Arena", {"ArenaRoot", "UICanvas"}).dump());
        Start(nlohmann::json::parse(
            R"({"bundles": [{"name": "arena", "scenes": true, "assets": [{"file": "scenes/Arena.scene"}]}]})"));
        WriteScene("Town", {"TownRoot"});
        S::GCMode = SceneSchedulerGCMode::BELOW_THRESHOLD;
        S::AddScene(1, "Town");
        S::SetMainScene(1, "Town");
        S::AddScene(3, "Arena");
        S::SetMainScene(3, "Arena");
    }
    static bool BundleOpen(const std::string& name) {
        for (engine::AssetBundle* b : engine::AssetBundle::GetAllLoadedAssetBundles())
            if (b && !b->IsDestroyed() && b->name() == name) return true;
        return false;
    }
};

TEST_F(SceneBundleSwitchTest, ABundleSceneLoadsThroughItsBundleWhichIsLetGoAfterTheSwitch) {
    Goto(3);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(RootActive("Arena", "ArenaRoot"));
    EXPECT_FALSE(RootActive("Arena", "UICanvas"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), EngineScene("Arena"));
    EXPECT_FALSE(BundleOpen("arena.quorl3d")) << "quick-unloaded: the file is closed, the scene stays";
    EXPECT_TRUE(S::IsSceneLoaded(3));
    EXPECT_FALSE(log->HasPart("cannot load scene"));
}

TEST_F(SceneBundleSwitchTest, ABundleLoadInFlightHoldsTheSwitch) {
    auto& loader = KrelGame::AssetBundleModule::AssetBundleManager::loader;
    ASSERT_TRUE(loader);
    int64_t bundleFrame = -1;
    loader->LoadSceneAsync("Arena", [&] { bundleFrame = engine::Time::frameCount(); });
    ASSERT_TRUE(loader->IsLoadingAB());
    Goto(1);
    for (int i = 0; i < 30 && loads.empty(); ++i) {
        EXPECT_TRUE(S::IsBusy());
        Step();
    }
    ASSERT_GE(bundleFrame, 0);
    EXPECT_GT(engine::Time::frameCount(), bundleFrame) << "Town's load began only once the bundle had loaded";
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(RootActive("Town", "TownRoot"));
}

}  // namespace
}  // namespace krel::test

// Fixed-step ticking, the start and ready calls, the relays and the soft reset.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "client/net/login/LoginRecord.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Utility/Util.h"
#include "engine/core/SceneManager.h"
#include "client/ui/Other/UI_FadeInOut_Manager.h"
#include "client/ui/UIClickEffect.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace krel::test {
namespace {

// Writes every call as "<module>:<hook>[:<frame>]" into a shared journal.
struct JournalModule : GameModule {
    JournalModule(std::string name, std::vector<std::string>* journal) : name(std::move(name)), journal(journal) {}
    void OnStart() override { journal->push_back(name + ":start"); }
    void OnUpdate() override { journal->push_back(name + ":update"); }
    void OnScaledFixedUpdate(uint64_t frame) override { journal->push_back(name + ":scaled:" + std::to_string(frame)); }
    void OnUnscaledFixedUpdate(uint64_t frame) override {
        journal->push_back(name + ":unscaled:" + std::to_string(frame));
    }
    void OnLateUpdate() override { journal->push_back(name + ":late"); }
    void Close() override { journal->push_back(name + ":close"); }
    std::string name;
    std::vector<std::string>* journal;
};

class GameManagerTest : public ScriptFixture {
protected:
    // Replaces the five registrations in place with journaling modules.
    Tovrel::GameManager* MakeJournaled() {
        Tovrel::GameManager* gm = MakeGameManager();
        for (const std::string& name : gm->GameModuleNames())
            gm->RegisterGameModule(name, std::make_shared<JournalModule>(name.substr(0, 1), &journal));
        return gm;
    }
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (auto& e : journal) n += e.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> journal;
};

TEST_F(GameManagerTest, RegistersFiveModulesInOrderAndRejectsUnknownNames) {
    Tovrel::GameManager* gm = MakeGameManager();
    EXPECT_TRUE(log->Has("===========> GameManager Awake"));
    EXPECT_EQ(gm->GameModuleNames(), (std::vector<std::string>{"MessageManagerHelper", "CameraModule", "TimelineModule",
                                                               "ScalableScriptTimer", "NormalScriptTimer"}));
    EXPECT_THROW(gm->GetGameModule("Nope"), std::out_of_range);
    EXPECT_NE(dynamic_cast<NormalScriptTimer*>(gm->GetGameModule("NormalScriptTimer")), nullptr);
    // A name registered again keeps its place.
    auto replacement = std::make_shared<JournalModule>("X", &journal);
    gm->RegisterGameModule("CameraModule", replacement);
    EXPECT_EQ(gm->GetGameModule("CameraModule"), replacement.get());
    EXPECT_EQ(gm->GameModuleNames()[1], "CameraModule");
}

TEST_F(GameManagerTest, LongFrameRunsAllUnscaledStepsThenAllScaledStepsInModuleOrder) {
    Tovrel::GameManager* gm = MakeJournaled();
    gm->Tick(0.06f, 0.06f);  // three steps on each clock
    std::vector<std::string> expected;
    for (const char* clock : {"unscaled", "scaled"})
        for (int f = 1; f <= 3; ++f)
            for (const char* m : {"M", "C", "T", "S", "N"})
                expected.push_back(std::string(m) + ":" + clock + ":" + std::to_string(f));
    for (const char* m : {"M", "C", "T", "S", "N"}) expected.push_back(std::string(m) + ":update");
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(gm->CurUnscaledFrame(), 3u);
    EXPECT_EQ(gm->CurScaledFrame(), 3u);
}

TEST_F(GameManagerTest, ShortFramesCarryOverAndTimeScaleDrivesScaledSteps) {
    struct Case {
        float timeScale;
        int frames;
        uint64_t unscaled;
        uint64_t scaled;
    };
    // 1/120 s frames: a step every second frame on the unscaled clock.
    for (Case c : {Case{1.0f, 1, 0, 0}, Case{1.0f, 2, 1, 1}, Case{0.0f, 12, 6, 0}, Case{2.0f, 12, 6, 12}}) {
        ResetAll();
        engine::FrameLoop::Instance().Reset();
        Tovrel::GameManager* gm = MakeJournaled();
        gm->SetTimeScale(c.timeScale);
        EXPECT_EQ(gm->GetTimeScale(), c.timeScale);
        EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
        Step(1.0 / 120.0, c.frames);
        EXPECT_EQ(gm->CurUnscaledFrame(), c.unscaled) << "scale " << c.timeScale << " frames " << c.frames;
        EXPECT_EQ(gm->CurScaledFrame(), c.scaled) << "scale " << c.timeScale << " frames " << c.frames;
    }
}

TEST_F(GameManagerTest, StartLateAndQuitHooksFollowRegistrationOrder) {
    MakeJournaled();
    Step(0.001);  // start runs before the first update
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 5),
              (std::vector<std::string>{"M:start", "C:start", "T:start", "S:start", "N:start"}));
    EXPECT_TRUE(log->Has("===========> GameManager Start."));
    EXPECT_TRUE(log->Has("【推送】应用打开"));
    EXPECT_EQ(Count(":late"), 5u);
    EXPECT_EQ(journal.back(), "N:late");
    journal.clear();
    loop().ApplicationQuit();
    EXPECT_EQ(journal, (std::vector<std::string>{"M:close", "C:close", "T:close", "S:close", "N:close"}));
    EXPECT_TRUE(log->Has("【推送】应用退出"));
}

TEST_F(GameManagerTest, SdkFlagsStartOneLogoutAndWaitForResume) {
    int logouts = 0;
    KrelGame::StartUp::StartUpModule::Init([](auto, auto, auto) {}, [](auto, auto, auto, auto) {}, [&] { ++logouts; },
                                           [](auto) {}, std::nullopt);
    MakeGameManager();
    Step(0.001);

    SDKManager::isLogoutSucc = true;
    SDKManager::isSwitchAcc = true;
    Step(0.001, 3);
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_FALSE(SDKManager::isSwitchAcc);

    loop().ApplicationPause(true);
    SDKManager::isSwitchAcc = true;
    Step(0.001, 3);
    EXPECT_EQ(logouts, 1);
    EXPECT_TRUE(SDKManager::isSwitchAcc);
    loop().ApplicationPause(false);
    Step(0.001, 3);
    EXPECT_EQ(logouts, 2);
    EXPECT_FALSE(SDKManager::isSwitchAcc);
}

TEST_F(GameManagerTest, PauseRelayLogsAndReportsLongAbsence) {
    MakeGameManager();
    Step(0.001);
    loop().ApplicationPause(true);
    EXPECT_TRUE(log->Has("==========> OnApplicationPause True"));
    EXPECT_TRUE(log->Has("【推送】应用后台：True"));
    EXPECT_TRUE(Tovrel::GameManager::isAppPaused);
    clock->Advance(600.5);
    loop().ApplicationPause(false);
    EXPECT_TRUE(log->Has("==========> OnApplicationPause False"));
    EXPECT_TRUE(log->Has("==========> LoginManager.Instance.JumpToCheckUpdate()"));
    EXPECT_TRUE(log->Has("==========> delta 600.5, scene.name Untitled"));
    EXPECT_FALSE(Tovrel::GameManager::isAppPaused);

    log->Clear();
    loop().ApplicationPause(true);
    clock->Advance(10);
    loop().ApplicationPause(false);
    EXPECT_FALSE(log->HasPart("JumpToCheckUpdate"));
    EXPECT_TRUE(log->Has("==========> delta 10, scene.name Untitled"));
}

TEST_F(GameManagerTest, InitStartsLuaOneFrameLaterEveryTime) {
    Tovrel::GameManager* gm = MakeGameManager();
    AppFacade::Instance().AddManager<RecordingLuaManager>("LuaManager");
    Tovrel::GameManager::m_bOnClearCache = true;
    Tovrel::GameManager::initialize = true;
    CameraMode::isDebug = true;
    gm->Init();
    EXPECT_FALSE(Tovrel::GameManager::initialize);
    EXPECT_FALSE(Tovrel::GameManager::OnReseting());
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(gm->gameObject()->scene(), engine::SceneManager::persistentScene());
    EXPECT_EQ(RecordingLuaManager::initStarts, 0);
    Step();
    EXPECT_EQ(RecordingLuaManager::initStarts, 1);
    EXPECT_FALSE(CameraMode::isDebug);
    EXPECT_TRUE(WordFilter::Instance()->IsInitialized());

    // The scripts report ready; a later Init starts a new Lua state again.
    gm->LuaOK({});
    EXPECT_TRUE(Tovrel::GameManager::initialize);
    gm->Init();
    Step();
    EXPECT_EQ(RecordingLuaManager::initStarts, 2);
}

TEST_F(GameManagerTest, LuaOkFillsUnloadFalseNamesAndQuickRemoveBundles) {
    Tovrel::GameManager* gm = MakeGameManager();
    auto loader = std::make_shared<KrelGame::AssetBundleModule::AssetBundleLoader>();
    loader->m_AssetDict.Add(1, "hero_a", "actors");
    loader->m_AssetDict.Add(1, "hero_b", "");
    loader->m_AssetDict.Add(49, "unknown", "texts");  // not an object template
    KrelGame::AssetBundleModule::AssetBundleManager::loader = loader;
    KrelGame::Resource::ResourceModuleHelper::UnloadFalsePoolNames = {"stale"};

    gm->LuaOK({"Hero_A", "", "hero_b", "unknown"});
    EXPECT_EQ(KrelGame::Resource::ResourceModuleHelper::UnloadFalsePoolNames,
              (std::set<std::string>{"Hero_A", "", "hero_b", "unknown"}));
    EXPECT_EQ(loader->QuickRemoveBundles, std::set<std::string>{"actors"});
    EXPECT_TRUE(Tovrel::GameManager::initialize);

    gm->LuaOK({});
    EXPECT_TRUE(KrelGame::Resource::ResourceModuleHelper::UnloadFalsePoolNames.empty());
    EXPECT_TRUE(Tovrel::GameManager::initialize);
}

// Refuses unloading while its flag is set.
struct Blocker : KrelGame::Resource::IAsyncHandler {
    bool block = false;
    bool CanUnload() override { return !block; }
};

// Builds the interface root the click effect hangs under.
void MakeGuiRoot() {
    engine::GameObject* canvas = engine::GameObject::Create("UICanvas");
    engine::GameObject::Create("GUIRoot")->transform()->SetParent(canvas->transform());
}

TEST_F(GameManagerTest, ResetWaitsForLoadsAndBlockersBeforeClearingScripts) {
    Tovrel::GameManager* gm = MakeGameManager();
    AppFacade::Instance().AddManager<RecordingLuaManager>("LuaManager")->InitStart();
    MakeGuiRoot();
    gm->LuaOK({});
    ASSERT_NE(engine::GameObject::Find("UICanvas/GUIRoot/ClickEffectRoot"), nullptr);

    auto loader = std::make_shared<KrelGame::AssetBundleModule::AssetBundleLoader>();
    loader->AddQuickRemoveBundle("actors");
    KrelGame::AssetBundleModule::AssetBundleManager::loader = loader;
    // A real pending load of a bundle that is not there; it ends when the loader steps it.
    loader->LoadAssetBundle("pending.quorl3d", "_QuorlRoot", KrelGame::AssetBundleModule::LoadedABType::NONE, nullptr);
    ASSERT_TRUE(loader->IsLoadingAB());
    auto blockerHeld = std::make_shared<Blocker>();
    Blocker& blocker = *blockerHeld;
    KrelGame::Resource::AsyncHandler::Add(7, blockerHeld);
    UI_FadeInOut_Manager::GetInst();
    auto* timer = dynamic_cast<ScriptTimer*>(gm->GetGameModule("NormalScriptTimer"));
    timer->Register(99);
    float tweened = 0;
    engine::Tweens::To(0.0f, 1.0f, 10.0f, [&](const float& v) { tweened = v; });
    WordFilter::Instance()->Initialize();

    int callbacks = 0;
    engine::RoutineHandle reset = gm->StartCoroutine(gm->Reset([&] { ++callbacks; }));
    EXPECT_EQ(engine::GameObject::Find("UICanvas/GUIRoot/ClickEffectRoot"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("GUIRoot")->GetComponent<UIClickEffect>(), nullptr);

    Step(0.1, 3);
    EXPECT_TRUE(RecordingLuaManager::calls.empty()) << "Game.Clear while a load is in flight";
    for (int i = 0; i < 100 && loader->IsLoadingAB(); ++i) loader->UpdateAssetBundleLoad();
    ASSERT_FALSE(loader->IsLoadingAB());
    blocker.block = true;
    Step(0.1, 3);
    EXPECT_TRUE(RecordingLuaManager::calls.empty()) << "Game.Clear while a blocker refuses";
    blocker.block = false;
    Step(0.1);
    EXPECT_EQ(RecordingLuaManager::calls, std::vector<std::string>{"Game.Clear"});
    EXPECT_FALSE(UI_FadeInOut_Manager::IsExist());

    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([&] { return reset.IsDone(); }, 5.0));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(loader->QuickRemoveBundles.empty());
    EXPECT_TRUE(log->Has("[AssetBundleLoader.Initialize]AssetBundleLoader Reset"));
    EXPECT_TRUE(timer->TimePoints().empty());
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);
    EXPECT_LT(tweened, 1.0f) << "tweens stop without jumping to their end";
    EXPECT_EQ(RecordingLuaManager::closes, 1);
    EXPECT_FALSE(WordFilter::Exists());
    EXPECT_FALSE(Tovrel::GameManager::initialize);
    EXPECT_FALSE(KrelGame::StartUp::Login::LoginRecord::IsLoaded());
}

TEST_F(GameManagerTest, ResetHoldsWhileScenesUnloadAndSpansSeveralFrames) {
    Tovrel::GameManager* gm = MakeGameManager();
    AppFacade::Instance().AddManager<RecordingLuaManager>("LuaManager");
    int callbacks = 0;
    SceneSchedulerNative::IsUnloadDuring = true;
    engine::RoutineHandle reset = gm->StartCoroutine(gm->Reset([&] { ++callbacks; }));
    // Game.Clear and the callback do not wait for the scene scheduler.
    EXPECT_EQ(RecordingLuaManager::calls.size(), 1u);
    EXPECT_EQ(callbacks, 1);
    Step(0.1, 5);
    EXPECT_TRUE(reset.IsRunning());
    EXPECT_EQ(RecordingLuaManager::closes, 0);
    SceneSchedulerNative::IsUnloadDuring = false;
    int frames = 0;
    while (reset.IsRunning() && frames < 10) {
        Step(0.1);
        ++frames;
    }
    EXPECT_FALSE(reset.IsRunning());
    EXPECT_GE(frames, 3) << "one more frame after the scheduler, then one after the tweens and the Lua close";
    EXPECT_EQ(RecordingLuaManager::closes, 1);
}

TEST_F(GameManagerTest, CallMethodNeverThrowsAndGivesNullWithoutAnswer) {
    EXPECT_FALSE(Tovrel::Util::CallMethod("Game", "Clear", {}).has_value());  // no Lua manager
    MakeGameManager();
    AppFacade::Instance().AddManager<RecordingLuaManager>("LuaManager");
    auto result = Tovrel::Util::CallMethod("EventManager", "OnGlobalEvent", {std::string("BeforeClick")});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(RecordingLuaManager::calls.back(), "EventManager.OnGlobalEvent");
    RecordingLuaManager::throwOnCall = true;
    EXPECT_FALSE(Tovrel::Util::CallMethod("Game", "Clear", {}).has_value());
    EXPECT_TRUE(log->HasPart("attempt to call a nil value"));
}

TEST_F(GameManagerTest, DestroyClosesLuaAndLogs) {
    Tovrel::GameManager* gm = MakeGameManager();
    AppFacade::Instance().AddManager<RecordingLuaManager>("LuaManager");
    engine::Object::Destroy(gm);
    Step();
    EXPECT_EQ(RecordingLuaManager::closes, 1);
    EXPECT_TRUE(log->Has("~GameManager was destroyed"));
}

}  // namespace
}  // namespace krel::test

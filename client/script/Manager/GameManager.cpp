/*
 * Drives the registered game modules from the engine's callbacks and carries the client from
 * start-up to running scripts and back to login. Awake fills the registry, Init starts the Lua
 * host one frame later, and LuaOK sets `initialize` once the scripts report ready. Update feeds
 * the frame times to Tick, which turns them into fixed steps on two clocks. Reset is a coroutine
 * that tears the running game down in a fixed order, waiting between stages for loads and unloads
 * to settle, and clears `initialize` near its end.
 */
#include "client/script/Manager/GameManager.h"

#include <stdexcept>

#include "client/actor/TimeLine/TimelineModule.h"
#include "engine/content/ObjectTemplate.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/AsyncHandler.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/net/login/LoginRecord.h"
#include "client/net/player/MessageManagerHelper.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/platform/SDK/KrelPusherAction.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/scene/Camera/CameraMode.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/SceneSchedulerNative.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Timer/ScriptTimer.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/script/Utility/Util.h"
#include "client/script/Utility/WordFilter.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/ui/Other/UI_FadeInOut_Manager.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIClickEffect.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace Tovrel {
namespace {
using KrelGame::AssetBundleModule::AssetBundleManager;

// A module registered without an owner of its own (the singletons).
template <class T>
std::shared_ptr<GameModule> Unowned(T* module) {
    // The aliasing constructor with an empty owner yields a pointer that returns the module but
    // owns nothing, so dropping it from the registry does not delete the singleton.
    return std::shared_ptr<GameModule>(std::shared_ptr<void>(), module);
}

// Without a loader nothing counts as loading, so a wait on this cannot hang before the loader
// exists.
bool IsLoadingAB() { return AssetBundleManager::loader && AssetBundleManager::loader->IsLoadingAB(); }
bool UnloadBlocked() { return IsLoadingAB() || !KrelGame::Resource::AsyncHandler::CanUnload(); }
}  // namespace

// Only the static members are put back; the modules, frame counters and leftover step time of an
// instance stay as they are.
void GameManager::ResetStaticsForTests() {
    initialize = false;
    LoicFrameTime = 0.05f;
    ExecuteFrameTime = 0.016666668f;
    isAppPaused = false;
    m_fTimeScale = 1.0f;
    m_bOnClearCache = false;
}

void GameManager::Awake() {
    // Gives the pause clock a start value, so a resume that arrives with no earlier pause measures
    // from here and not from zero.
    pauseTimeMillis_ = engine::Clock::Current().LocalMillis();
    engine::Log::Info("===========> GameManager Awake");
    CreateGameModule();
}

// The order here is the order in which every pass calls the modules. The two timer names are also
// the keys that the logic frame getters and Reset look up, so they must change together.
void GameManager::CreateGameModule() {
    RegisterGameModule("MessageManagerHelper", Unowned(KrelGame::Network::MessageManagerHelper::Instance()));
    RegisterGameModule("CameraModule", Unowned(CameraModule::Instance()));
    RegisterGameModule("TimelineModule", std::make_shared<TimelineModule>());
    RegisterGameModule("ScalableScriptTimer", std::make_shared<ScalableScriptTimer>());
    RegisterGameModule("NormalScriptTimer", std::make_shared<NormalScriptTimer>());
}

void GameManager::RegisterGameModule(const std::string& name, std::shared_ptr<GameModule> module) {
    // A pass walks a raw pointer into `modules_` with a size taken beforehand. Storing now could
    // reallocate that array or free the module whose hook is running, so the registration waits.
    if (passDepth_ > 0) {
        pendingModules_.emplace_back(name, std::move(module));
        return;
    }
    StoreGameModule(name, std::move(module));
}

void GameManager::FlushPendingModules() {
    // Applied in the order requested, so when one name was registered twice during a pass the
    // later module wins.
    auto pending = std::move(pendingModules_);
    pendingModules_.clear();
    for (auto& [name, module] : pending) StoreGameModule(name, std::move(module));
}

// Keeps three containers in step: an index from `moduleIndex_` must name the same module in
// `GameModuleList` and `modules_`. A replaced module keeps its slot and so its place in the
// passes; "TimelineModule", registered third, stays at index 2.
void GameManager::StoreGameModule(const std::string& name, std::shared_ptr<GameModule> module) {
    auto it = moduleIndex_.find(name);
    if (it != moduleIndex_.end()) {
        GameModuleList[it->second].second = module;
        modules_[it->second] = module.get();
        return;
    }
    moduleIndex_.emplace(name, GameModuleList.size());
    modules_.push_back(module.get());
    GameModuleList.emplace_back(name, std::move(module));
}

std::vector<std::string> GameManager::GameModuleNames() const {
    std::vector<std::string> names;
    for (auto& [name, module] : GameModuleList) names.push_back(name);
    return names;
}

GameModule* GameManager::GetGameModule(const std::string& name) const {
    auto it = moduleIndex_.find(name);
    if (it == moduleIndex_.end()) throw std::out_of_range("The given key '" + name + "' was not present in the dictionary.");
    // The raw pointer lasts only as long as the registry or another owner holds the module; a
    // caller that keeps it across a replacement needs FindGameModule.
    return GameModuleList[it->second].second.get();
}

std::shared_ptr<GameModule> GameManager::FindGameModule(const std::string& name) const {
    auto it = moduleIndex_.find(name);
    if (it == moduleIndex_.end()) throw std::out_of_range("The given key '" + name + "' was not present in the dictionary.");
    return GameModuleList[it->second].second;
}

int32_t GameManager::GetLogicFrame() const {
    // A module of another type under this name gives frame 0, while a name not registered at all
    // throws from GetGameModule.
    auto* timer = dynamic_cast<NormalScriptTimer*>(GetGameModule("NormalScriptTimer"));
    return timer ? timer->GetLogicFrame() : 0;
}

int32_t GameManager::GetBattleLogicFrame() const {
    auto* timer = dynamic_cast<ScalableScriptTimer*>(GetGameModule("ScalableScriptTimer"));
    return timer ? timer->GetBattleLogicFrame() : 0;
}

void GameManager::SetTimeScale(float scale) {
    // GetTimeScale reads this copy and not the engine's value, so a scale set on the engine
    // directly would not show there.
    m_fTimeScale = scale;
    engine::Time::SetTimeScale(scale);
}

void GameManager::Init() {
    SDKManager::Instance()->ReviewUpload(SDKManager::UploadType::ReviewGameInit, "", false);
    engine::DontDestroyOnLoad(gameObject());
    m_bOnClearCache = false;
    initialize = false;
    engine::Tweens::SetStopWhenTargetDestroyed(true);
    engine::Tweens::SetDefaultEase(engine::Ease::Linear);
    // InitAsync suspends until the next frame before it does its work, so the lines below run
    // before the Lua host is started.
    StartCoroutine(InitAsync());
    SDKManager::Instance()->ReviewUpload(SDKManager::UploadType::ReviewGameInitFinish, "", false);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

engine::Routine GameManager::InitAsync() {
    co_await engine::NextFrame{};
    OnInitialize();
}

void GameManager::OnInitialize() {
    // `initialize` is not set in this method but by LuaOK, so the guard only stops a call made
    // after the scripts have reported ready.
    if (initialize) return;
    UI_Waiting_Panel_Manager* waiting = UI_Waiting_Panel_Manager::GetInstance();
    if (LuaHelper::IsReviewMode()) waiting->SetForceSilentMode(true);
    CameraMode::isDebug = false;
    WordFilter::Instance()->Initialize();
    if (::LuaManager* lua = AppFacade::Instance().GetManager<::LuaManager>(ManagerName::Lua)) {
        lua->InitStart();
    } else {
        engine::Log::Error("[GameManager]no LuaManager registered, the Lua host is not started", this);
    }
}

void GameManager::Start() {
    engine::Log::Info("===========> GameManager Start.");
    ForEachModule([](GameModule* m) { m->OnStart(); });
    KrelPusherAction::Instance()->OnAppStart();
}

void GameManager::LogModuleFailure(std::exception_ptr e) { engine::Log::Exception(e, this); }

// Adds the frame time to what the last frame left over and spends it in steps of ExecuteFrameTime.
// With nothing left over, a frame of 0.04 s runs two steps and keeps about 0.0067 s; a second such
// frame runs two and keeps about 0.0133 s, and a third runs three.
void GameManager::Tick(float unscaledDeltaTime, float scaledDeltaTime) {
    // Each module's hook is contained on its own: one that throws is logged
    // and the frame's other steps, modules and passes still run.
    // One depth mark for the whole frame: the step loops stay plain loops.
    ForEachPass([&] {
        // No cap on steps per frame: after a stall every pending step runs now.
        // Kept in locals between steps; the members are written before each pass.
        float elspunscaled = UnscaledElsp + unscaledDeltaTime;
        uint64_t frameunscaled = CurUnscaledFrame_;
        while (elspunscaled >= ExecuteFrameTime) {
            // Incremented before use, so the first step is number 1, and a hook that asks for
            // CurUnscaledFrame gets the step it is running in.
            const uint64_t frame = ++frameunscaled;
            elspunscaled -= ExecuteFrameTime;
            CurUnscaledFrame_ = frame;
            UnscaledElsp = elspunscaled;
            GameModule* const* data = modules_.data();
            for (size_t i = 0, n = modules_.size(); i < n; ++i) {
                try {
                    data[i]->OnUnscaledFixedUpdate(frame);
                } catch (...) {
                    LogModuleFailure(std::current_exception());
                }
            }
        }
        UnscaledElsp = elspunscaled;
        // The scaled clock starts after all unscaled steps of the frame are done. At half speed a
        // 0.04 s frame adds 0.02 s here, which is one step; at scale 0 no time is added, so no new
        // scaled steps build up.
        float elspscaled = ScaledElsp + scaledDeltaTime;
        uint64_t framescaled = CurScaledFrame_;
        while (elspscaled >= ExecuteFrameTime) {
            const uint64_t frame = ++framescaled;
            elspscaled -= ExecuteFrameTime;
            CurScaledFrame_ = frame;
            ScaledElsp = elspscaled;
            GameModule* const* data = modules_.data();
            for (size_t i = 0, n = modules_.size(); i < n; ++i) {
                try {
                    data[i]->OnScaledFixedUpdate(frame);
                } catch (...) {
                    LogModuleFailure(std::current_exception());
                }
            }
        }
        ScaledElsp = elspscaled;
        // Runs once per frame after the fixed steps, even when neither clock had enough time for a
        // step.
        GameModule* const* data = modules_.data();
        for (size_t i = 0, n = modules_.size(); i < n; ++i) {
            try {
                data[i]->OnUpdate();
            } catch (...) {
                LogModuleFailure(std::current_exception());
            }
        }
    });
}

void GameManager::Update() {
    Tick(engine::Time::unscaledDeltaTime(), engine::Time::deltaTime());
    // Both flags are polled each frame, so a logout or account switch that arrives during a pause
    // is acted on only after the resume.
    if (SDKManager::isLogoutSucc && !isAppPaused) {
        SDKManager::Instance()->Initialize();
        KrelGame::StartUp::StartUpModule::Logout();
    }
    if (SDKManager::isSwitchAcc && !isAppPaused) {
        // Cleared before the logout, so one switch request does not log out again on the next
        // frame.
        SDKManager::isSwitchAcc = false;
        KrelGame::StartUp::StartUpModule::Logout();
    }
}

void GameManager::LateUpdate() {
    ForEachModule([](GameModule* m) { m->OnLateUpdate(); });
}

void GameManager::OnApplicationPause(bool isPaused) {
    engine::Log::Info(std::string("==========> OnApplicationPause ") + (isPaused ? "True" : "False"));
    isAppPaused = isPaused;
    if (isPaused) {
        pauseTimeMillis_ = engine::Clock::Current().LocalMillis();
    } else {
        DeviceTool::KeepResolution();
        // Dividing by 1000.0 keeps the fraction: 1500 ms gives 1.5 s.
        const double seconds = double(engine::Clock::Current().LocalMillis() - pauseTimeMillis_) / 1000.0;
        const std::string sceneName = engine::SceneManager::GetActiveScene()->name();
        if (sceneName != "Scenes_Launcher" && seconds >= 600)
            engine::Log::Info("==========> LoginManager.Instance.JumpToCheckUpdate()");
        engine::Log::Info(engine::Format("==========> delta {0}, scene.name {1}", seconds, sceneName));
    }
    KrelPusherAction::Instance()->OnAppPause(isPaused);
}

void GameManager::OnApplicationQuit() {
    // Modules are closed in registration order but stay registered; one that throws is logged and
    // the rest are still closed.
    ForEachModule([](GameModule* m) { m->Close(); });
    KrelPusherAction::Instance()->OnAppQuit();
}

void GameManager::OnDestroy() {
    if (::LuaManager* lua = AppFacade::Instance().GetManager<::LuaManager>(ManagerName::Lua)) lua->Close();
    engine::Log::Info("~GameManager was destroyed");
}

// The names replace those of the previous run, so nothing carries over a soft reset. An empty name
// is still recorded, but no bundle is looked up for it.
void GameManager::LuaOK(const std::vector<std::string>& tbl) {
    auto& names = KrelGame::Resource::ResourceModuleHelper::UnloadFalsePoolNames;
    names.clear();
    for (const std::string& name : tbl) {
        names.insert(name);
        if (name.empty() || !AssetBundleManager::loader) continue;
        std::string bundle = AssetBundleManager::loader->GetBundleName<engine::ObjectTemplate>(name);
        if (!bundle.empty()) AssetBundleManager::loader->AddQuickRemoveBundle(bundle);
    }
    initialize = true;
    UIClickEffect::Create();
}

// The callback is taken by value because the coroutine keeps it across its waits; a reference
// could dangle by the time it is called. The manager itself must outlive the routine.
engine::Routine GameManager::Reset(std::function<void()> processCallback) {
    UIClickEffect::Destroy();
    co_await engine::WaitWhile{UnloadBlocked};

    // The scripts clean up first, while the Lua state is still open; it is closed only near the
    // end of this routine.
    Util::CallMethod("Game", "Clear", {});
    if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst()->CloseUI();
    PanelManager::Clear();

    // Waits a second time, because the clearing above may itself have set off loads or unloads.
    co_await engine::WaitWhile{UnloadBlocked};
    auto* pkg = PackageCustomSystem::PackageCustomCfgMgr::GetInst();
    pkg->PreloadLoginImage();

    co_await engine::WaitUntil{[] {
        auto* p = PackageCustomSystem::PackageCustomCfgMgr::GetInst();
        // A missing manager also ends the wait; otherwise the reset would never get past this
        // point.
        return !p || p->CheckPreloadReady();
    }};
    if (processCallback) processCallback();

    // The callback may have started a scene change, so the bundles are not reset until unloading
    // has finished.
    co_await engine::WaitWhile{[] { return SceneSchedulerNative::IsUnloadDuring || !KrelGame::Resource::AsyncHandler::CanUnload(); }};
    co_await engine::NextFrame{};

    if (AssetBundleManager::loader) AssetBundleManager::loader->Reset();
    // Only the two timers are reset, through their common base; the modules themselves stay
    // registered and keep their order.
    for (const char* name : {"ScalableScriptTimer", "NormalScriptTimer"})
        if (auto* timer = dynamic_cast<ScriptTimer*>(GetGameModule(name))) timer->Reset();
    co_await KrelGame::Resource::ResourceModule::Reset();

    // Tweens are killed while the Lua state still exists, and a frame passes before it is closed.
    engine::Tweens::KillAll(false);
    co_await engine::NextFrame{};

    if (::LuaManager* lua = AppFacade::Instance().GetManager<::LuaManager>(ManagerName::Lua)) lua->Close();
    co_await engine::NextFrame{};

    WordFilter::Release();
    // Lets OnInitialize run in full again on the next start.
    initialize = false;
    KrelGame::StartUp::Login::LoginRecord::ResetRecord();
}

}  // namespace Tovrel

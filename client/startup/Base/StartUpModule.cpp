/*
 * Registers start-up steps, starts and ticks them, and tears them all down for a logout or a
 * return to step 2. Init has to run first, because those two routines need the instance to run on
 * and the host's callbacks to report to. A step that ends is unregistered before the host hears of
 * it, so the host can start the next one from its callback. The registry is class-wide: a vector
 * holds the order and a map, keyed by the same class, owns the step objects.
 */
#include "client/startup/Base/StartUpModule.h"

#include <algorithm>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/startup/Base/StartUpTypeName.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace KrelGame::StartUp {

void StartUpModule::Init(MessageOkCallBack msg1, MessageOkCancelCallBack msg2, LogoutCallBack logoutCallBack,
                         GotoStep2CallBack gotoStep2CallBack, std::optional<AppBuildInfo> buildInfo) {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);

    engine::GameObject* go = engine::GameObject::Find("StartUpModule");
    if (!go) {
        go = engine::GameObject::Create("StartUpModule");
        instance = go->AddComponent<StartUpModule>();
        engine::DontDestroyOnLoad(go);
        engine::Log::Info("[StartUpModule]LoginModule不存在，创建LoginModule");
    } else {
        engine::Log::Info("[StartUpModule]LoginModule已存在，跳过创建，刷新状态");
        // An object of that name made by someone else still needs the module.
        if (!instance) {
            StartUpModule* module = go->GetComponent<StartUpModule>();
            instance = module ? module : go->AddComponent<StartUpModule>();
        }
    }

    // Stored ahead of the callback checks, so the build info is updated even when a missing
    // message box makes Init return early.
    StartUpUtility::SetBuildInfo(std::move(buildInfo));

    if (!msg1) {
        engine::Log::Error("[StartUpModule]错误，初始化的时候没有传入MessageOkCallBack方法");
        return;
    }
    messageOkCallBack = std::move(msg1);
    if (!msg2) {
        engine::Log::Error("[StartUpModule]错误，初始化的时候没有传入MessageOkCancelCallBack方法");
        return;
    }
    messageOkCancelCallBack = std::move(msg2);
    // Unlike the two message boxes, a missing callback here does not end Init: the empty value
    // replaces any earlier one, and LogoutRoutine tests it before calling.
    if (!logoutCallBack) engine::Log::Error("[StartUpModule]错误，初始化的时候没有传入LogoutCallBack方法");
    OnLogoutCallBack = std::move(logoutCallBack);
    if (!gotoStep2CallBack) engine::Log::Error("[StartUpModule]错误，初始化的时候没有传入GotoCheckUpdateCallBack方法");
    OnGotoStep2CallBack = std::move(gotoStep2CallBack);
}

void StartUpModule::Step1_ShowLogo(std::shared_ptr<StartUpStep> step) { StartStep(std::move(step)); }
void StartUpModule::Step2_StartLanguageSystem1(std::shared_ptr<StartUpStep> step) { StartStep(std::move(step)); }
void StartUpModule::Step3_VersionLocation(std::shared_ptr<StartUpStep> step) { StartStep(std::move(step)); }
void StartUpModule::Step4_1_StartResourceSystem(std::shared_ptr<StartUpStep> step) { StartStep(std::move(step)); }
void StartUpModule::Step5_AssetsUpdate(std::shared_ptr<StartUpStep> step) { StartStep(std::move(step)); }
void StartUpModule::Step6_StartLanguageSystem2(std::shared_ptr<StartUpStep> step) { StartStep(std::move(step)); }

void StartUpModule::Step7_Login(std::shared_ptr<StartUpStep> step) {
    if (!step) return;
    RegisterRunningStep(step);
    step->Start();
}

bool StartUpModule::RegisterRunningStep(std::type_index type) {
    if (OnStopping) return false;
    if (std::find(RunningSteps.begin(), RunningSteps.end(), type) != RunningSteps.end()) {
        engine::Log::Error("[StartUpModule.RegisterRunningStep]内部错误，模块已注册：" + TypeFullName(type));
        return false;
    }
    RunningSteps.push_back(type);
    return true;
}

void StartUpModule::RegisterRunningStep(const std::shared_ptr<StartUpStep>& step) {
    if (OnStopping || !step) return;
    const auto type = step->Type();
    // The vector entry is made first and decides: when the class is already listed, the map keeps
    // the object it has and the new one is not stored.
    if (RegisterRunningStep(type) && !runnigStartUpSteps.contains(type)) runnigStartUpSteps.emplace(type, step);
}

bool StartUpModule::UnRegisterRunningStep(std::type_index type) {
    if (OnStopping) return false;
    auto it = std::find(RunningSteps.begin(), RunningSteps.end(), type);
    if (it == RunningSteps.end()) {
        engine::Log::Error("[StartUpModule.UnregisterSubModule]内部错误，模块还未注册：" + TypeFullName(type));
        return false;
    }
    RunningSteps.erase(it);
    return true;
}

void StartUpModule::UnRegisterRunningStep(StartUpStep* step) {
    if (OnStopping || !step) return;
    const auto type = step->Type();
    if (!UnRegisterRunningStep(type)) return;
    // The step that ended; a step of its class registered in its place is
    // dropped from the registry and retires when it is freed.
    step->Retire();
    auto it = runnigStartUpSteps.find(type);
    if (it == runnigStartUpSteps.end()) return;
    // A step usually gets here from its own OnComplete, reached through a sub-step's Finish and
    // NextSubStep. Dropping the last reference now would destroy the object while those calls are
    // still running.
    retiredSteps_.push_back(std::move(it->second));
    runnigStartUpSteps.erase(it);
}

void StartUpModule::StepEndWrapper(StartUpStep* step, const StepEndCallBack& callBack) {
    // Unregistering comes first so that the callback may register a step of the same class without
    // being refused as a duplicate. During a stop of all steps this call does nothing, but the
    // callback still runs.
    UnRegisterRunningStep(step);
    if (callBack) callBack();
}

void StartUpModule::StartStep(std::shared_ptr<StartUpStep> step) {
    if (!step) return;
    // Registration and the wrapped callback must both be in place before Start, since a step whose
    // sub-steps finish at once completes inside that call.
    RegisterRunningStep(step);
    StepEndCallBack kept = step->stepEndCallBack;
    // The lambda is stored in the step itself, so capturing the shared pointer would form a cycle
    // and the step would never be freed.
    StartUpStep* raw = step.get();
    step->stepEndCallBack = [raw, kept] { StepEndWrapper(raw, kept); };
    // Started even when registration was refused.
    step->Start();
}

std::shared_ptr<StartUpStep> StartUpModule::RunningStep(std::type_index type) {
    auto it = runnigStartUpSteps.find(type);
    return it == runnigStartUpSteps.end() ? nullptr : it->second;
}

void StartUpModule::Update() {
    // No step is being ticked from here yet, so those set aside earlier can be freed.
    retiredSteps_.clear();
    // Downward, over the count taken before the walk: a step registered now
    // waits for the next frame, and one that leaves does not shift the rest.
    const size_t count = RunningSteps.size();
    for (size_t i = count; i-- > 0;) {
        // A step's OnUpdate may shrink the list. If the walk starts with 3 entries and the call at
        // index 2 empties the registry, indexes 1 and 0 are skipped here.
        if (i >= RunningSteps.size()) continue;
        if (auto step = RunningStep(RunningSteps[i])) step->OnUpdate();
    }
}

void StartUpModule::OnDestroy() {
    const size_t count = RunningSteps.size();
    for (size_t i = count; i-- > 0;) {
        if (i >= RunningSteps.size()) continue;
        if (auto step = RunningStep(RunningSteps[i])) step->OnDestroy();
    }
}

namespace {
// Ends a stop of all steps on every path out of it: normal end, an error
// from a step's stop, or the routine being cut short.
struct StopGuard {
    // A destructor also runs when a step's stop throws or the coroutine frame is destroyed.
    // Without it OnStopping could stay true and every later registration would be refused. After a
    // normal end the registry is already empty, so the loop has nothing to retire.
    ~StopGuard() {
        for (auto& [type, step] : StartUpModule::runnigStartUpSteps) step->Retire();
        StartUpModule::RunningSteps.clear();
        StartUpModule::runnigStartUpSteps.clear();
        StartUpModule::OnStopping = false;
    }
};
}  // namespace

engine::Routine StartUpModule::OnStop() {
    engine::Log::Info("[StartUpModule]强制停止StartUp流程开始");
    // Set before the steps are copied, so a step that ends or starts during the awaits below
    // cannot change the registry.
    OnStopping = true;
    StopGuard guard;
    std::vector<std::shared_ptr<StartUpStep>> steps;
    steps.reserve(runnigStartUpSteps.size());
    // Walks the vector because the unordered map has no usable order. Steps therefore stop oldest
    // first, the reverse of the order in Update, and each must finish stopping before the next
    // begins.
    for (const auto& type : RunningSteps) {
        if (auto step = RunningStep(type)) steps.push_back(step);
    }
    for (const auto& step : steps) co_await step->OnStop();
    // Retired here, not freed: a step's own call may still be on the stack.
    for (auto& step : steps) {
        step->Retire();
        retiredSteps_.push_back(std::move(step));
    }
    RunningSteps.clear();
    runnigStartUpSteps.clear();
    OnStopping = false;
    engine::Log::Info("[StartUpModule]强制停止StartUp流程结束");
}

// Logout starts only when the host runs the action passed to the box. With no box registered,
// nothing happens at all.
void StartUpModule::OnLogout(int32_t reason, int32_t reasonCode) {
    auto box = messageOkCallBack;
    if (box) box(MessageTypeForLogoutReason(reason), reasonCode, [] { Logout(); });
}

void StartUpModule::Logout() {
    if (OnLogouting) return;
    if (!instance) {
        engine::Log::Error("[StartUpModule]Logout before Init");
        return;
    }
    instance->StartCoroutine(LogoutRoutine());
}

engine::Routine StartUpModule::LogoutRoutine() {
    OnLogouting = true;
    // Resets the flag on a thrown error or a destroyed frame too; otherwise Logout would return at
    // its first test from then on.
    struct Clear {
        ~Clear() { OnLogouting = false; }
    } clear;
    co_await OnStop();
    // The request needs the connection, so it goes out before Disconnect. The host's callback
    // comes last, when the registry is empty and accepts steps again.
    Network::Net::Instance().Send(Packet::LOGOUT_REQ, Packet::LogoutReq{}, false);
    co_await Network::Net::Instance().Disconnect();
    auto callback = OnLogoutCallBack;
    if (callback) callback();
}

void StartUpModule::GotoStep2(std::function<void()> callback) {
    if (!instance) {
        engine::Log::Error("[StartUpModule]GotoStep2 before Init");
        return;
    }
    instance->StartCoroutine(GotoStep2Routine(std::move(callback)));
}

engine::Routine StartUpModule::GotoStep2Routine(std::function<void()> callback) {
    co_await OnStop();
    co_await Network::Net::Instance().Disconnect();
    auto host = OnGotoStep2CallBack;
    if (host) host(std::move(callback));
}

// True means only that nothing was thrown, not that the cache is gone: the clearing sits in the
// action handed to the host, after the caller's own callback.
bool StartUpModule::ClearCache(std::function<void()> callback) {
    try {
        GotoStep2([callback = std::move(callback)] {
            if (callback) callback();
            Resource::ResourceModule::ClearCache();
        });
        return true;
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Clear Cache GotoStep2 Error:") + e.what() + ",Code:10302");
        return false;
    }
}

// False covers both a refusal by the resource module and an exception, which only the log tells
// apart.
bool StartUpModule::CheckAfterForceUpdate(bool isABEncryption) {
    try {
        return Resource::ResourceModule::ForceUpdateLocalFileDict(isABEncryption);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("强更的时候强制清除缓存出错") + e.what());
        return false;
    }
}

// The engine object is not destroyed. If it still exists, the next Init finds it by name and fills
// the instance again from its component.
void StartUpModule::ResetForTests() {
    messageOkCancelCallBack = nullptr;
    messageOkCallBack = nullptr;
    OnGotoStep2CallBack = nullptr;
    OnLogoutCallBack = nullptr;
    instance = nullptr;
    RunningSteps.clear();
    runnigStartUpSteps.clear();
    retiredSteps_.clear();
    OnLogouting = false;
    OnStopping = false;
}

}  // namespace KrelGame::StartUp

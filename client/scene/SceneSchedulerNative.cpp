/*
 * Forwards the static scene-switch calls to the worker owned by the live component, and holds the
 * memory checks around it. Awake publishes the component in instance and subscribes to the
 * low-memory event; Scheduler() then finds the worker through instance. While no component is
 * published, calls that need the worker fall back to doing nothing or to false, zero or null, and
 * the clear and unload actions run at once. The limit, the flags and the event handle are statics,
 * so they outlive a component.
 */
#include "client/scene/SceneSchedulerNative.h"

#include <cmath>

#include "client/platform/Device/DeviceTool.h"
#include "client/platform/Device/QuorlMemoryHelper.h"
#include "client/scene/SceneSchedulerImpl.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

using Impl = SceneSchedulerNative::SceneSchedulerImpl;

// Constructor and destructor are defined here because unique_ptr needs the complete
// SceneSchedulerImpl, which the header only declares.
SceneSchedulerNative::SceneSchedulerNative() : m_kScheduler(std::make_unique<SceneSchedulerImpl>(this)) {}

SceneSchedulerNative::~SceneSchedulerNative() = default;

void SceneSchedulerNative::Awake() {
    instance = this;
    RegisterLowMemoryEvent();
}

void SceneSchedulerNative::OnDestroy() {
    UnRegisterLowMemoryEvent();
    // A newer component that has already taken instance keeps it; only this component's own or a
    // dead reference is cleared.
    if (instance.Get() == this || instance.IsNull()) instance = nullptr;
}

// The pointer is borrowed from the component's unique_ptr, so callers fetch it again on each call
// and do not keep it.
Impl* SceneSchedulerNative::Scheduler() {
    SceneSchedulerNative* self = instance.Get();
    if (!self || !self->m_kScheduler) {
        engine::Log::Error("[SceneLoad] SceneSchedulerNative is not created");
        return nullptr;
    }
    return self->m_kScheduler.get();
}

// A dead function gives an empty std::function, which an `if (action)` test then skips. The lambda
// owns the Lua function for as long as the action exists.
std::function<void()> SceneSchedulerNative::LuaAction(LuaFunction fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn = std::move(fn)] { Impl::CallLua(fn); };
}

// Without a scheduler neither the start nor the complete callback is called.
void SceneSchedulerNative::Goto(int32_t alias, LuaFunction startCallback, LuaFunction completeCallback,
                                LuaFunction progressContributor, float ratio) {
    if (Impl* s = Scheduler())
        s->Goto(alias, std::move(startCallback), std::move(completeCallback), std::move(progressContributor), ratio);
}

bool SceneSchedulerNative::IsBusy() {
    // Reads instance directly and not through Scheduler(), so polling before the component exists
    // logs no error.
    SceneSchedulerNative* self = instance.Get();
    return self && self->m_kScheduler && self->m_kScheduler->m_bIsBusy;
}

float SceneSchedulerNative::GetLoadProgress() {
    Impl* s = Scheduler();
    return s ? s->GetLoadProgress() : 0.0f;
}

void SceneSchedulerNative::AddScene(int32_t alias, const std::string& sceneName) {
    if (Impl* s = Scheduler()) s->AddScene(alias, sceneName);
}

void SceneSchedulerNative::SetMainScene(int32_t alias, const std::string& mainScene) {
    if (Impl* s = Scheduler()) s->SetMainScene(alias, mainScene);
}

void SceneSchedulerNative::SetPreloadScene(int32_t alias) {
    if (Impl* s = Scheduler()) s->SetPreloadScene(alias);
}

void SceneSchedulerNative::SetResidentScene(int32_t alias) {
    if (Impl* s = Scheduler()) s->SetResidentScene(alias);
}

void SceneSchedulerNative::ResetResidentScene(int32_t alias, bool resetPreload) {
    if (Impl* s = Scheduler()) s->ResetResidentScene(alias, resetPreload);
}

bool SceneSchedulerNative::IsLoaded() {
    Impl* s = Scheduler();
    return s && s->IsLoaded();
}

bool SceneSchedulerNative::IsSceneLoaded(int32_t alias) {
    Impl* s = Scheduler();
    return s && s->IsSceneLoaded(alias);
}

void SceneSchedulerNative::ClearScene() {
    Impl* s = Scheduler();
    if (!s) return;
    // Set before the worker starts and only when there is one, so a refused clear does not mark
    // the next switch.
    IsSwitchScenario = true;
    s->ClearScene();
}

void SceneSchedulerNative::ClearScene(int32_t alias, std::function<void()> action) {
    // Without a scheduler the action still runs, at once, so a caller that continues from it is
    // not left waiting.
    if (Impl* s = Scheduler()) s->ClearScene(alias, std::move(action));
    else if (action) action();
}

void SceneSchedulerNative::ClearScene(int32_t alias, const std::string& sceneName, std::function<void()> action) {
    if (Impl* s = Scheduler()) s->ClearScene(alias, sceneName, std::move(action));
    else if (action) action();
}

engine::GameObject* SceneSchedulerNative::Find(const std::string& path, bool isActive, bool inActiveScene) {
    Impl* s = Scheduler();
    return s ? s->Find(path, isActive, inActiveScene) : nullptr;
}

void SceneSchedulerNative::PreloadSceneListAsync(const std::vector<std::string>& sceneNames) {
    if (Impl* s = Scheduler()) s->PreloadSceneListAsync(sceneNames);
}

void SceneSchedulerNative::SetDeviceMemoryLimit(float sceneLimit, bool forceCheck) {
    // NaN compares false with 0, so isfinite is needed to catch it. A refused value leaves both
    // statics as they were; 0 is accepted.
    if (!std::isfinite(sceneLimit) || sceneLimit < 0.0f) {
        engine::Log::Error(engine::Format("[场景GOTO]设置切换场景内存上限无效:{0}GB", sceneLimit));
        return;
    }
    forceOpenMemoryCheck = forceCheck;
    // Gigabytes to bytes: 1.5 becomes 1.5 * 1048576 * 1024 = 1610612736.
    switchSceneMemoryLimit = sceneLimit * 1048576.0f * 1024.0f;
    engine::Log::Warning(engine::Format(
        "[场景GOTO]设置切换场景内存上限,forceOpenMemoryCheck={0},switchSceneMemoryLimit={1}GB", forceOpenMemoryCheck,
        switchSceneMemoryLimit / 1048576.0f / 1024.0f));
}

bool SceneSchedulerNative::CheckIsNeedReleaseResource() {
    if (!forceOpenMemoryCheck) return false;
    const float reserved = QuorlMemoryHelper::TotalAllocMemory();
    // A size equal to the limit already counts as too much. The limit starts at 1 byte, so
    // SetForceMemoryCheck(true) alone makes any reserved size from one byte up report true.
    if (reserved < switchSceneMemoryLimit) return false;
    engine::Log::Warning(engine::Format("[场景GOTO]Quorl内存:{0}MB,设备内存:{1}GB, Limit:{2}MB",
                                        reserved / QuorlMemoryHelper::RATIO,
                                        QuorlMemoryHelper::GetDeviceMemory() / 1024.0f,
                                        switchSceneMemoryLimit / QuorlMemoryHelper::RATIO));
    return true;
}

void SceneSchedulerNative::SetForceCloseCGFlag() {
    if (Impl* s = Scheduler()) s->closeForceGC = true;
}

// m_isRegisterOk keeps repeated calls to one subscription. A new registration also rearms
// OnLowMemory by clearing isTriggerLowMemory.
void SceneSchedulerNative::RegisterLowMemoryEvent() {
    if (m_isRegisterOk) return;
    isTriggerLowMemory = false;
    m_isRegisterOk = true;
    engine::Log::Info("<color=#FF0000>RegisterLowMemoryEvent监听Quorl的lowMemory事件</color>");
    lowMemoryHandle_ = engine::Application::lowMemory().Add([] { OnLowMemory(); });
}

void SceneSchedulerNative::UnRegisterLowMemoryEvent() {
    if (!m_isRegisterOk) return;
    m_isRegisterOk = false;
    engine::Application::lowMemory().Remove(lowMemoryHandle_);
    lowMemoryHandle_ = 0;
    engine::Log::Info("<color=#FF0000>UnRegisterLowMemoryEvent低内存事件</color>");
}

void SceneSchedulerNative::OnLowMemory() {
    // A latch: after the first event, further ones are ignored until isTriggerLowMemory is cleared
    // again.
    if (isTriggerLowMemory) return;
    isTriggerLowMemory = true;
    engine::Log::Warning(engine::Format("<color=#FF0000>Quorl触发了低内存事件，当前内存：{0}MB</color>",
                                        QuorlMemoryHelper::TotalAllocMemory() / QuorlMemoryHelper::RATIO));
    // Only a device rated Low starts the pass, forced and not marked as coming from Goto; other
    // levels just log.
    if (DeviceTool::MemoryLevel() == DeviceLevel::Low)
        if (Impl* s = Scheduler()) s->StartUnloadAssets(true, false);
}

void SceneSchedulerNative::ForceUnloadUnusedAssets(std::function<void()> action) {
    if (Impl* s = Scheduler()) s->ForceUnloadUnusedAssets(std::move(action));
    else if (action) action();
}

void SceneSchedulerNative::ResetStaticsForTests() {
    // Also clears m_isRegisterOk and the handle, which is why they are not in the list below.
    UnRegisterLowMemoryEvent();
    GCMode = SceneSchedulerGCMode::ALWAYS;
    instance = nullptr;
    switchSceneMemoryLimit = 1.0f;
    forceOpenMemoryCheck = false;
    IsSwitchScenario = false;
    isOpenUnloadScene = false;
    IsUnloadDuring = false;
    PreloadSceneAlias = -1;
    isTriggerLowMemory = false;
    Impl::hasTempSceneForClear = false;
}

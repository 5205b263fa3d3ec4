/*
 * Switches the game between groups of scenes and keeps the registry of groups and loaders behind
 * it. Goto stores the Lua callbacks and starts Switch, a coroutine that works out what to load and
 * unload, does both with the scenes hidden, may run a memory pass and then shows the target. Work
 * spans many frames and is ordered by shared flags: IsUnloadDuring holds a switch until a full
 * clear ends, m_bIsBusy makes Goto refuse, and _isUnloading queues the memory passes. The registry
 * can change during a wait, so coroutines hold shared pointers or copies.
 */
#include "client/scene/SceneSchedulerImpl.h"

#include <algorithm>
#include <exception>

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Update/AssetBundleUpdater.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/platform/Device/QuorlMemoryHelper.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/script/Utility/Util.h"
#include "client/ui/UITools.h"
#include "engine/content/Caching.h"
#include "engine/content/GC.h"
#include "engine/content/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaStack.h"

using Impl = SceneSchedulerNative::SceneSchedulerImpl;
using Bundle = SceneSchedulerNative::SceneBundle;
using KrelGame::AssetBundleModule::AssetBundleManager;

namespace {
float Megabytes(float bytes) { return bytes / QuorlMemoryHelper::RATIO; }

// Rethrows the exception in flight to find its type, so it may be called only from inside a catch
// block; with no exception active, the bare throw ends the program.
void LogFailure(const char* what) {
    try {
        throw;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[SceneLoad] ") + what + ": " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("[SceneLoad] ") + what + " failed");
    }
}
}  // namespace

// An unset or dead function counts as success. Standard exceptions are logged and turned into
// false: one escaping into Switch would end it before m_bIsBusy is reset, and Goto would then
// refuse further switches.
bool Impl::CallLua(const LuaFunction& fn) {
    if (!fn.IsAlive()) return true;
    try {
        fn.Call();
        return true;
    } catch (const engine::lua::LuaException& e) {
        // what() carries the traceback.
        engine::Log::Error(e.what());
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
    return false;
}

Impl::SceneSchedulerImpl(SceneSchedulerNative* host) : m_kLoadingScene(Bundle::EMPTY), host_(host) {}

// Without a live host the routine is not scheduled, so a completion action it carries is not
// called by it either.
void Impl::Start(engine::Routine routine) {
    if (host_ && !host_->IsDestroyed()) host_->StartCoroutine(std::move(routine));
}

// ---- groups ------------------------------------------------------------------------------------------------

Impl::BundlePtr Impl::FindBundle(int32_t alias) const {
    for (const auto& [a, b] : m_kSceneBundles)
        if (a == alias) return b;
    return nullptr;
}

// Compares exactly against SceneName, which is stored in lower case, so the caller must lower the
// name first.
Impl::LoaderPtr Impl::FindLoader(const std::string& lowerName) const {
    for (const auto& l : m_kSceneLoaders)
        if (l->SceneName == lowerName) return l;
    return nullptr;
}

// Drops only the registry entry. The loaders stay in m_kSceneLoaders, and a coroutine that holds
// the group can still finish with it.
void Impl::RemoveBundle(int32_t alias) {
    std::erase_if(m_kSceneBundles, [alias](const auto& entry) { return entry.first == alias; });
}

void Impl::AddScene(int32_t alias, const std::string& sceneName) {
    // Alias 0 is reserved: m_sCurrSceneAlias uses it for "no current group".
    if (alias == 0 || sceneName.empty()) {
        engine::Log::Error(
            engine::Format("[SceneLoad] Invalid argument to add scene. alias={0}, sceneName={1}", alias, sceneName));
        return;
    }
    BundlePtr group = FindBundle(alias);
    if (!group) {
        group = std::make_shared<SceneBundle>();
        m_kSceneBundles.emplace_back(alias, group);
    }
    const std::string lower = engine::AsciiLower(sceneName);
    LoaderPtr loader = FindLoader(lower);
    if (!loader) {
        // The loader gets the name as given, since the engine compares names exactly, while the
        // lookup uses lower case. Adding "Town" and later "town" yields one loader, whose engine
        // name stays "Town".
        loader = std::make_shared<SceneLoader>(sceneName);
        m_kSceneLoaders.push_back(loader);
    }
    group->AddSceneLoader(loader);
}

void Impl::SetMainScene(int32_t alias, const std::string& mainScene) {
    if (BundlePtr group = FindBundle(alias)) group->SetMainScene(mainScene);
}

// Read by BuildSets: from now on the group's scenes join the loading set of a switch between two
// other groups as well. An unknown alias is ignored.
void Impl::SetPreloadScene(int32_t alias) {
    if (BundlePtr group = FindBundle(alias)) group->NeedPreload = true;
}

// A resident group yields no unload set when it is left, and its scenes are carried into the next
// loading set.
void Impl::SetResidentScene(int32_t alias) {
    if (BundlePtr group = FindBundle(alias)) group->IsResident = true;
}

void Impl::ResetResidentScene(int32_t alias, bool resetPreload) {
    if (BundlePtr group = FindBundle(alias)) {
        group->IsResident = false;
        if (resetPreload) group->NeedPreload = false;
    }
}

// Covers the loaders of all groups, not just the current one. True when there are none; a scene
// whose load failed keeps it false.
bool Impl::IsLoaded() const {
    return std::all_of(m_kSceneLoaders.begin(), m_kSceneLoaders.end(), [](const LoaderPtr& l) { return l->IsLoaded(); });
}

bool Impl::IsSceneLoaded(int32_t alias) const {
    BundlePtr group = FindBundle(alias);
    return group && group->IsLoaded();
}

void Impl::ClearScene() {
    // Stays set until ClearAll has unloaded the last scene; a Switch started meanwhile waits on
    // it.
    SceneSchedulerNative::IsUnloadDuring = true;
    hasTempSceneForClear = true;
    engine::Scene* temp = engine::SceneManager::GetSceneByName(TEMP_SCENENAME);
    if (!temp || !temp->isLoaded()) temp = engine::SceneManager::CreateScene(TEMP_SCENENAME);
    // Another scene has to be active before the unloading starts, so that the active scene is not
    // one of those going away.
    if (!temp || (engine::SceneManager::GetActiveScene() != temp && !engine::SceneManager::SetActiveScene(temp)))
        engine::Log::Error("Fail to create temp scene");
    // Emptied before the swap, so that m_kSceneLoaders comes out empty. Scenes added from here on
    // get fresh loaders and do not touch the ones being unloaded.
    m_kTempSceneLoaders.clear();
    m_kTempSceneLoaders.swap(m_kSceneLoaders);
    m_kSceneBundles.clear();
    m_sCurrSceneAlias = 0;
    m_bIsBusy = false;
    Start(ClearAll(m_kTempSceneLoaders, nullptr));
}

// Takes the list by value: the coroutine needs its own references to the loaders, because the
// member list can be emptied or refilled while it waits. Scenes go one at a time, each finished
// before the next starts.
engine::Routine Impl::ClearAll(std::vector<LoaderPtr> loaders, std::function<void()> action) {
    for (const auto& l : loaders) co_await l->UnloadScene();
    engine::Log::Info("[Goto]情景切换，卸载所有场景结束");
    m_kTempSceneLoaders.clear();
    SceneSchedulerNative::IsUnloadDuring = false;
    if (action) action();
}

void Impl::ClearScene(int32_t alias, std::function<void()> action) { ClearScene(alias, std::string(), std::move(action)); }

void Impl::ClearScene(int32_t alias, const std::string& sceneName, std::function<void()> action) {
    // With nothing to clear, the action runs at once, inside this call; otherwise it runs after
    // the unload, from the coroutine.
    if (!FindBundle(alias)) {
        if (action) action();
        return;
    }
    Start(ClearGroup(alias, sceneName, std::move(action)));
}

// An empty sceneName unloads the whole group, any other only that scene. The name is a copy
// because the caller's string may be gone by the time the coroutine resumes.
engine::Routine Impl::ClearGroup(int32_t alias, std::string sceneName, std::function<void()> action) {
    if (BundlePtr group = FindBundle(alias)) {
        if (sceneName.empty()) co_await group->UnloadScene();
        else co_await group->UnloadScene(sceneName);
        if (group->m_kLoaders.empty()) {
            // The unload may have taken frames in which a full clear dropped this group and
            // AddScene made a new one under the same alias. Only the group that was unloaded here
            // is removed.
            if (FindBundle(alias) == group) RemoveBundle(alias);
            m_sCurrSceneAlias = 0;
        }
    }
    if (action) action();
}

// With inActiveScene only the active scene's loader is asked; otherwise the loaders are tried in
// the order they were added and the first hit wins. A miss falls back to the engine's own search,
// which is not given isActive.
engine::GameObject* Impl::Find(const std::string& path, bool isActive, bool inActiveScene) {
    engine::GameObject* found = nullptr;
    if (inActiveScene) {
        const std::string name = engine::AsciiLower(engine::SceneManager::GetActiveScene()->name());
        if (LoaderPtr loader = FindLoader(name)) loader->Find(path, found, isActive);
        else engine::Log::Warning("查找场景节点不正确，请检查代码sceneName=" + name + ",path=" + path);
    } else {
        std::vector<LoaderPtr> loaders = m_kSceneLoaders;
        for (const auto& l : loaders)
            if (l->Find(path, found, isActive)) break;
    }
    if (found) return found;
    engine::Log::Warning(engine::Format("未找到物体，path: {0}, isActive: {1}, inActiveScene: {2}，尝试默认查找", path,
                                        isActive, inActiveScene));
    return engine::GameObject::Find(path);
}

namespace {
// Keeps the group alive while its pass runs, whatever a clear does to the maps meanwhile.
engine::Routine LoadGroup(std::shared_ptr<Bundle> group) { co_await group->LoadScene(); }
}  // namespace

// The scenes gather in one group under PreloadSceneAlias and are loaded without becoming current.
// Each loader hides its scene once loaded, so nothing shows until a switch asks for it.
void Impl::PreloadSceneListAsync(const std::vector<std::string>& sceneNames) {
    const int32_t alias = SceneSchedulerNative::PreloadSceneAlias;
    for (const auto& name : sceneNames) AddScene(alias, name);
    if (BundlePtr group = FindBundle(alias)) Start(LoadGroup(group));
}

// ---- switching ---------------------------------------------------------------------------------------------

void Impl::Goto(int32_t alias, LuaFunction startCallback, LuaFunction completeCallback, LuaFunction contributor,
                float ratio) {
    // Replaced even when the switch is refused: a running switch then calls these.
    m_luaLoadStartCallback = std::move(startCallback);
    m_luaLoadCompleteCallback = std::move(completeCallback);
    m_luaLoadProgressContributor = std::move(contributor);
    m_fProgressContributorRatio = ratio;
    // Busy lasts from step 4 of Switch to after its complete callback, so a Goto made from inside
    // that callback is refused too.
    if (m_bIsBusy) {
        engine::Log::Warning(engine::Format(
            "[SceneLoad] Scene({0}) is loading... you can NOT go to the specified scene({1})", m_sCurrSceneAlias, alias));
        return;
    }
    if (alias == m_sCurrSceneAlias) {
        engine::Log::Warning(engine::Format("[SceneLoad] Scene({0}) is the current scene.", alias));
        return;
    }
    Start(Switch(alias));
}

float Impl::GetLoadProgress() const {
    const float p = m_kLoadingScene ? m_kLoadingScene->LoadProgress() : 1.0f;
    // A weighted mix of scene progress and contributor value. With ratio 0.2, scenes fully loaded
    // and a contributor value of 0.5, the result is 1 * 0.8 + 0.2 * 0.5 = 0.9.
    const float ratio = m_fProgressContributorRatio;
    return p * (1.0f - ratio) + ratio * m_fProgressContributorValue;
}

// True means done. Only a boolean true as the first result counts; no result or another type means
// "ask again next frame". An unset or dead contributor is done at once.
bool Impl::CallContributor() {
    // A copy, because a Goto made from inside the contributor replaces the member while the
    // function is still running, even when that Goto is refused.
    const LuaFunction fn = m_luaLoadProgressContributor;
    if (!fn.IsAlive()) return true;
    try {
        std::vector<engine::lua::LuaValue> results = fn.Call(std::string());
        return !results.empty() && results[0].type() == engine::lua::LuaType::Boolean && results[0].ToBool();
    } catch (const std::exception& e) {
        // A broken contributor must not hold the switch for ever.
        engine::Log::Error(e.what());
        return true;
    }
}

void Impl::AdvanceContributor() {
    ++m_iProgressCount;
    // Rises quickly at first, then ever more slowly towards 1, as the number of frames to come is
    // unknown: 30 steps give 1 - 30/60 = 0.5, 270 steps give 1 - 30/300 = 0.9.
    m_fProgressContributorValue = 1.0f - 30.0f / float(m_iProgressCount + 30);
}

void Impl::SendFillFade(const char* reason) {
    Tovrel::Util::CallMethod("EventManager", "OnGlobalEvent",
                     {engine::lua::LuaValue(std::string(EVENT_NAME_FILL_FADE)), engine::lua::LuaValue(std::string(reason))});
}

bool Impl::BundlesBusy() { return Tovrel::LuaHelper::IsLoadingAB() || Tovrel::LuaHelper::IsDownloadingAB(true); }

// Example with no flags set, from {a, b} to {b, c}: with unloading open, a is unloaded and {b, c}
// is the loading set; with it closed, the unload set is null and the loading set is {a, b, c}. The
// result can have a null second member, which the caller must check.
std::pair<Impl::BundlePtr, Impl::BundlePtr> Impl::BuildSets(const SceneBundle& from, const SceneBundle& to) const {
    const bool unload = SceneSchedulerNative::isOpenUnloadScene;
    BundlePtr unloadSet = unload ? from.GetUnloadScene(to) : nullptr;
    BundlePtr loading = to.Union(from, nullptr, !unload);
    // Preload groups other than the two ends are added too. The ends are skipped because the union
    // has dealt with them already.
    for (const auto& [alias, group] : m_kSceneBundles)
        if (group.get() != &from && group.get() != &to && group->NeedPreload)
            for (const auto& l : group->m_kLoaders) loading->AddSceneLoader(l);
    return {loading, unloadSet};
}

void Impl::ShowTarget(SceneBundle& loading, SceneBundle& to, int32_t alias) {
    // Works on a copy, since hiding a root can run object callbacks that reach back into the
    // scheduler and change the group.
    std::vector<LoaderPtr> loaders = loading.m_kLoaders;
    for (const auto& l : loaders)
        if (!to.Contains(l.get())) l->SetVisible(false);
    to.SetVisible(true);
    if (!to.MainScene) {
        engine::Log::Error(engine::Format("[SceneLoad] to-scene({0}) has no main scene", alias));
        return;
    }
    // Looked up by the engine's spelling, as the lower-case SceneName might not match. A main
    // scene that failed to load leaves the active scene as it was.
    engine::Scene* main = engine::SceneManager::GetSceneByName(to.MainScene->EngineName());
    if (main && main->isLoaded() && engine::SceneManager::GetActiveScene() != main)
        engine::SceneManager::SetActiveScene(main);
}

engine::Routine Impl::Switch(int32_t alias) {
    // 1: start.
    const bool scenario = SceneSchedulerNative::IsSwitchScenario;
    // Read and cleared together, so one request gives its extra memory pass and extra frame to a
    // single switch.
    SceneSchedulerNative::IsSwitchScenario = false;
    bool memoryPass = scenario || SceneSchedulerNative::GCMode == SceneSchedulerGCMode::ALWAYS;
    UITools::ClearCacheSprites();
    // 2: a full clear is still unloading.
    if (SceneSchedulerNative::IsUnloadDuring) {
        engine::Log::Info("[Goto]切换情景，场景正在异步卸载中");
        engine::WaitWhile clearing{[] { return SceneSchedulerNative::IsUnloadDuring; }};
        co_await clearing;
    }
    // 3: the groups.
    BundlePtr to = FindBundle(alias);
    // Both lookups come before m_bIsBusy is set, so these early returns leave no busy flag behind.
    if (!to) {
        engine::Log::Error(engine::Format("[SceneLoad] to-scene({0}) is undefined", alias));
        co_return;
    }
    const int32_t current = m_sCurrSceneAlias;
    // Alias 0 has no registry entry; the shared empty group stands in, so the first switch follows
    // the same path with nothing to unload.
    BundlePtr from = current == 0 ? Bundle::EMPTY : FindBundle(current);
    if (!from) {
        engine::Log::Error(engine::Format("[SceneLoad] from-scene({0}) is undefined", current));
        co_return;
    }
    // 4: busy, the sets, the contributor's first answer.
    m_bIsBusy = true;
    auto [loading, unloadSet] = BuildSets(*from, *to);
    // Published for GetLoadProgress, which reads the set's progress while the steps below run.
    m_kLoadingScene = loading;
    const bool setLoaded = loading->IsLoaded();
    m_fProgressContributorValue = 0.0f;
    m_iProgressCount = 0;
    // If the set is already loaded and this first answer is "done", step 7 is skipped; step 10 is
    // skipped whenever the answer is "done".
    bool contributorDone = CallContributor();
    // 5: bundles in flight.
    while (BundlesBusy()) co_await engine::NextFrame{};
    // 6: hide, unload the old scenes.
    loading->SetVisible(false);
    // Null when unloading is closed or the group being left is resident or preload. The old scenes
    // are gone before new ones load, so the two do not pile up in memory.
    if (unloadSet && !unloadSet->m_kLoaders.empty()) co_await unloadSet->UnloadScene();
    // 7: load what is missing, then let go of the scene bundles' files.
    if (!(setLoaded && contributorDone)) {
        co_await loading->LoadScene();
        loading->QuickUnload();
    }
    // 8: the start callback.
    CallLua(m_luaLoadStartCallback);
    engine::Log::Warning(engine::Format("[GOTO]:Quorl内存:{0}MB", Megabytes(QuorlMemoryHelper::TotalAllocMemory())));
    // 9: a switch after a full clear waits one frame.
    if (scenario) co_await engine::NextFrame{};
    // 10: the contributor.
    while (!contributorDone) {
        co_await engine::NextFrame{};
        AdvanceContributor();
        contributorDone = CallContributor();
    }
    // 11: the memory decision.
    bool force = false;
    // Either cause turns the pass on and makes it a forced one, whatever GCMode says. The limit is
    // not checked when the low-memory flag is already set.
    if (SceneSchedulerNative::isTriggerLowMemory || SceneSchedulerNative::CheckIsNeedReleaseResource()) {
        memoryPass = true;
        force = true;
        if (SceneSchedulerNative::isTriggerLowMemory) {
            SceneSchedulerNative::isTriggerLowMemory = false;
            engine::Log::Info("<color=#FF0000>[GOTO]Quorl触发了低内存事件，会强制清空延迟卸载列表</color>");
        } else {
            engine::Log::Info("[GOTO]超过当前设置的内存上限，会强制清空延迟卸载列表");
        }
    }
    const uint64_t startTime = Tovrel::LuaHelper::GetCurTime();
    // 12: bundles in flight before the pass; no time-out, one report after a minute.
    SendFillFade("Load Before SceneSchedulerImpl.UnloadAssets");
    bool printed = false;
    while (BundlesBusy()) {
        if (!printed && Tovrel::LuaHelper::GetCurTime() > startTime + 60) {
            printed = true;
            if (auto& loader = AssetBundleManager::loader) loader->PrintLog();
        }
        co_await engine::NextFrame{};
    }
    // 13: the memory pass, unless skipped once.
    if (closeForceGC) {
        // Used up by the switch that reads it, and it skips a forced pass as well; the next switch
        // decides afresh.
        closeForceGC = false;
    } else if (memoryPass) {
        SendFillFade("SceneSchedulerImpl.UnloadAssets");
        co_await engine::NextFrame{};
        co_await UnloadAssets(force, true);
        co_await engine::NextFrame{};
    }
    // 14: bundles in flight after the pass.
    SendFillFade("Load After SceneSchedulerImpl.UnloadAssets");
    while (BundlesBusy()) {
        // Only keeps the progress value moving during the wait; the contributor itself is not
        // asked again.
        AdvanceContributor();
        co_await engine::NextFrame{};
    }
    // 15: show the target, then report.
    ShowTarget(*loading, *to, alias);
    // Runs while the switch is still busy and the old alias is still current; both change only
    // after it returns.
    CallLua(m_luaLoadCompleteCallback);
    m_bIsBusy = false;
    m_sCurrSceneAlias = alias;
    m_luaLoadStartCallback = nullptr;
    m_luaLoadCompleteCallback = nullptr;
    m_luaLoadProgressContributor = nullptr;
    engine::Log::Warning(engine::Format("Quorl内存Goto完成之后:{0}MB,设备内存:{1}GB",
                                        Megabytes(QuorlMemoryHelper::TotalAllocMemory()),
                                        QuorlMemoryHelper::GetDeviceMemory() / 1024.0f));
}

// ---- memory ------------------------------------------------------------------------------------------------

void Impl::CollectGarbage(bool sweepObjects) {
    // Each stage has its own catch, so a failure in the Lua collection does not stop the engine's
    // collection or the clearing of the cache.
    try {
        if (::LuaManager* lua = AppFacade::Instance().GetManager<::LuaManager>(ManagerName::Lua)) {
            lua->LuaGC();
            if (sweepObjects && lua->HasState()) lua->Lua()->SweepObjectCache();
        }
    } catch (...) {
        LogFailure("Lua collection");
    }
    try {
        engine::GC::Collect();
    } catch (...) {
        LogFailure("collection");
    }
    engine::Caching::ClearCache();
}

engine::Routine Impl::UnloadAssets(bool isForceUnload, bool isFromGoTo) {
    // Passes never overlap; a waiting one starts on the frame after the other ended.
    while (_isUnloading || engine::Time::frameCount() == unloadEndFrame_) co_await engine::NextFrame{};
    // There is no wait between the test above and this line, so only one of several waiting passes
    // gets through; the others see the flag and keep waiting.
    _isUnloading = true;
    // An exception leaving this block would skip the reset of _isUnloading, and later passes would
    // wait for ever.
    try {
        if (auto& loader = AssetBundleManager::loader) {
            if (isFromGoTo) loader->ReleaseDependenceOnChangeScene();
            if (isForceUnload) loader->ForceRemoveDelayAB();
            else loader->CheckDelayRemoveAB();
        }
    } catch (...) {
        LogFailure("bundle release");
    }
    engine::Log::Info("[Goto]gc start");
    CollectGarbage(true);
    std::shared_ptr<engine::AsyncOperation> op = engine::Resources::UnloadUnusedAssets();
    if (op) {
        // The lambda holds a raw pointer; op, kept in the coroutine's frame, keeps the operation
        // alive through the wait.
        engine::WaitUntil done{[unload = op.get()] { return unload->isDone(); }};
        co_await done;
    }
    KrelGame::Resource::ResourceModule::PreloadLog();
    engine::Log::Info("[Goto]gc end.");
    _isUnloading = false;
    // A pass waiting for its turn that wakes in this same frame still waits: if this one ends in
    // frame 100, the next starts in 101 at the earliest.
    unloadEndFrame_ = engine::Time::frameCount();
}

void Impl::StartUnloadAssets(bool isForceUnload, bool isFromGoTo) { Start(UnloadAssets(isForceUnload, isFromGoTo)); }

void Impl::ForceUnloadUnusedAssets(std::function<void()> action) { Start(ForceUnload(std::move(action))); }

// Unlike UnloadAssets, it leaves the bundle loader's lists and the Lua object cache alone. The
// action runs last, after the engine's unload has finished.
engine::Routine Impl::ForceUnload(std::function<void()> action) {
    engine::Log::Info("<color=#FF0000>ForceUnloadUnusedAssets Start:强制卸载未使用的资源</color>");
    CollectGarbage(false);
    std::shared_ptr<engine::AsyncOperation> op = engine::Resources::UnloadUnusedAssets();
    if (op) {
        engine::WaitUntil done{[unload = op.get()] { return unload->isDone(); }};
        co_await done;
    }
    engine::Log::Info("<color=#FF0000>ForceUnloadUnusedAssets End:强制卸载未使用的资源</color>");
    if (action) action();
}

#pragma once
// The scene scheduler's worker: the groups and loaders, the switch routine with its progress, the three clears,
// the preload list and the memory pass. Its routines run on the scheduler's component.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/scene/SceneBundle.h"
#include "client/scene/SceneLoader.h"
#include "client/scene/SceneSchedulerNative.h"
#include "engine/core/Routine.h"
#include "engine/lua/LuaFunction.h"

class SceneSchedulerNative::SceneSchedulerImpl {
public:
    using LoaderPtr = std::shared_ptr<SceneLoader>;
    using BundlePtr = std::shared_ptr<SceneBundle>;
    using LuaFunction = engine::lua::LuaFunction;

    static constexpr const char* TEMP_SCENENAME = "_TEMPSCENE_";
    static constexpr const char* EVENT_NAME_FILL_FADE = "OnSceneGoto.FillFade";
    static inline bool hasTempSceneForClear = false;

    explicit SceneSchedulerImpl(SceneSchedulerNative* host);

    // The groups by alias, in the order they were made.
    std::vector<std::pair<int32_t, BundlePtr>> m_kSceneBundles;
    // Every known scene by lower-case name, in the order they became known.
    std::vector<LoaderPtr> m_kSceneLoaders;
    int32_t m_sCurrSceneAlias = 0;
    bool m_bIsBusy = false;
    BundlePtr m_kLoadingScene;
    LuaFunction m_luaLoadStartCallback;
    LuaFunction m_luaLoadCompleteCallback;
    LuaFunction m_luaLoadProgressContributor;
    float m_fProgressContributorValue = 0.0f;
    float m_fProgressContributorRatio = 0.0f;
    int32_t m_iProgressCount = 0;
    std::vector<LoaderPtr> m_kTempSceneLoaders;
    bool closeForceGC = false;
    bool _isUnloading = false;

    void Goto(int32_t alias, LuaFunction startCallback, LuaFunction completeCallback, LuaFunction contributor,
              float ratio);
    float GetLoadProgress() const;

    BundlePtr FindBundle(int32_t alias) const;
    LoaderPtr FindLoader(const std::string& lowerName) const;
    void AddScene(int32_t alias, const std::string& sceneName);
    void SetMainScene(int32_t alias, const std::string& mainScene);
    void SetPreloadScene(int32_t alias);
    void SetResidentScene(int32_t alias);
    void ResetResidentScene(int32_t alias, bool resetPreload);
    bool IsLoaded() const;
    bool IsSceneLoaded(int32_t alias) const;
    void ClearScene();
    void ClearScene(int32_t alias, std::function<void()> action);
    void ClearScene(int32_t alias, const std::string& sceneName, std::function<void()> action);
    engine::GameObject* Find(const std::string& path, bool isActive, bool inActiveScene);
    void PreloadSceneListAsync(const std::vector<std::string>& sceneNames);

    // The memory pass.
    engine::Routine UnloadAssets(bool isForceUnload, bool isFromGoTo);
    void StartUnloadAssets(bool isForceUnload, bool isFromGoTo);
    void ForceUnloadUnusedAssets(std::function<void()> action);

    // The loading set of a switch from `from` to `to`, and the group of the old scenes to unload (or null).
    std::pair<BundlePtr, BundlePtr> BuildSets(const SceneBundle& from, const SceneBundle& to) const;
    // The end of a switch: hides what the target does not hold, shows the target and activates its main scene.
    void ShowTarget(SceneBundle& loading, SceneBundle& to, int32_t alias);

    // Calls a held Lua function without arguments; a Lua error is logged with its traceback. False on an error.
    static bool CallLua(const LuaFunction& fn);

private:
    engine::Routine Switch(int32_t alias);
    engine::Routine ClearAll(std::vector<LoaderPtr> loaders, std::function<void()> action);
    engine::Routine ClearGroup(int32_t alias, std::string sceneName, std::function<void()> action);
    engine::Routine ForceUnload(std::function<void()> action);
    // The contributor's answer: true when done (also when it has none or it raised).
    bool CallContributor();
    void AdvanceContributor();
    void RemoveBundle(int32_t alias);
    static void SendFillFade(const char* reason);
    static bool BundlesBusy();
    // The calls out of the memory passes: the Lua collection (and the sweep of the binding layer's cache of
    // destroyed objects), the runtime collection, the download cache. A failure is logged and the pass goes on.
    static void CollectGarbage(bool sweepObjects);
    void Start(engine::Routine routine);

    SceneSchedulerNative* host_;
    int64_t unloadEndFrame_ = -1;
};

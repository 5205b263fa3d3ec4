#pragma once
// The scene-switch service (a framework manager under "SceneScheduler"). The scripts describe places as groups of
// scenes under integer aliases and switch between them with Goto; every member is static and acts on the one
// scheduler, whose worker runs the switches as routines on this component.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/script/Framework/Core/Manager.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class GameObject;
}

// When a scene switch runs the memory pass.
enum class SceneSchedulerGCMode : int32_t { ALWAYS = 0, BELOW_THRESHOLD = 1 };

class SceneSchedulerNative : public Manager {
public:
    class SceneLoader;
    class SceneBundle;
    class SceneSchedulerImpl;

    SceneSchedulerNative();
    ~SceneSchedulerNative() override;
    void Awake() override;
    void OnDestroy() override;

    // Written by the device memory rating.
    static inline SceneSchedulerGCMode GCMode = SceneSchedulerGCMode::ALWAYS;
    static inline engine::Ref<SceneSchedulerNative> instance;
    // Bytes; the forced memory check compares the engine's reserved memory with it.
    static inline float switchSceneMemoryLimit = 1.0f;
    static inline bool forceOpenMemoryCheck = false;
    // The next switch follows a full clear: it always runs the memory pass and waits one extra frame.
    static inline bool IsSwitchScenario = false;
    static inline bool isOpenUnloadScene = false;
    // True while a full clear is unloading every scene.
    static inline bool IsUnloadDuring = false;
    static inline int32_t PreloadSceneAlias = -1;
    static inline bool isTriggerLowMemory = false;
    static inline bool m_isRegisterOk = false;

    std::unique_ptr<SceneSchedulerImpl> m_kScheduler;

    using LuaFunction = engine::lua::LuaFunction;

    // ---- switching
    static void Goto(int32_t alias, LuaFunction startCallback, LuaFunction completeCallback,
                     LuaFunction progressContributor, float ratio);
    static bool IsBusy();
    static bool IsUnloading() { return IsUnloadDuring; }
    static float GetLoadProgress();

    // ---- groups
    static void AddScene(int32_t alias, const std::string& sceneName);
    static void SetMainScene(int32_t alias, const std::string& mainScene);
    static void SetPreloadScene(int32_t alias);
    static void SetResidentScene(int32_t alias);
    static void ResetResidentScene(int32_t alias, bool resetPreload);
    static bool IsLoaded();
    static bool IsSceneLoaded(int32_t alias);
    static void ClearScene();
    static void ClearScene(int32_t alias, std::function<void()> action);
    static void ClearScene(int32_t alias, const std::string& sceneName, std::function<void()> action);
    static engine::GameObject* Find(const std::string& path, bool isActive = false, bool inActiveScene = false);
    static void PreloadSceneListAsync(const std::vector<std::string>& sceneNames);
    static void SetUnloadSceneFunction(bool isOpen) { isOpenUnloadScene = isOpen; }
    static bool IsOpenUnloadScene() { return isOpenUnloadScene; }

    // ---- memory
    static void SetForceMemoryCheck(bool forceCheck) { forceOpenMemoryCheck = forceCheck; }
    static void SetDeviceMemoryLimit(float sceneLimit, bool forceCheck);
    static bool CheckIsNeedReleaseResource();
    static void SetForceCloseCGFlag();
    static void RegisterLowMemoryEvent();
    static void UnRegisterLowMemoryEvent();
    static void OnLowMemory();
    static void ForceUnloadUnusedAssets(std::function<void()> action);

    // A held Lua function as an action: a Lua error is logged with its traceback and goes no further.
    static std::function<void()> LuaAction(LuaFunction fn);
    // Every static back to its initial value (the low-memory subscription is dropped).
    static void ResetStaticsForTests();

private:
    // The worker, or null with "[SceneLoad] SceneSchedulerNative is not created" logged.
    static SceneSchedulerImpl* Scheduler();
    static inline engine::EventHandle lowMemoryHandle_ = 0;
};

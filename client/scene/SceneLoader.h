#pragma once
// One engine scene under the scene scheduler: loads it additively (from its content bundle when it is not in the
// application build), hides and shows it through its root objects, finds objects in it and unloads it. One loader
// per scene name, shared by every group that holds the scene.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/scene/SceneSchedulerNative.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneOperation.h"

namespace engine {
class Scene;
}

class SceneSchedulerNative::SceneLoader {
public:
    // `name` as the scripts gave it: the engine's scene names compare exactly, the scheduler's in lower case.
    explicit SceneLoader(const std::string& name);

    std::string SceneName;
    std::shared_ptr<engine::SceneOperation> m_kLoadAsynOp;
    bool isAssetbundleScene = false;
    bool IsLoaded() const { return m_bIsLoaded; }
    float LoadProgress() const { return m_fLoadProgress; }
    std::vector<engine::Ref<engine::GameObject>> m_kAllGameObjects;

    // The name the engine knows the scene by.
    const std::string& EngineName() const { return m_sEngineName; }
    bool IsLoading() const { return m_bIsLoading; }

    engine::Routine LoadScene();
    engine::Routine UnloadScene();
    void SetVisible(bool visible);
    void QuickUnload();
    // The object at `path` (its root among the captured ones); false when the scene holds none.
    bool Find(const std::string& path, engine::GameObject*& target, bool isActive);
    // The root objects, captured at the first use after a load.
    const std::vector<engine::Ref<engine::GameObject>>& AllGameObjects();

private:
    engine::Scene* LoadedScene() const;
    void FailLoad();
    // True when every captured root is known to have the flag `visible` already.
    bool KnowsVisible(bool visible);
    void ForgetVisibility() { m_iKnownGeneration = 0; }

    std::string m_sEngineName;
    bool m_bIsLoaded = false;
    bool m_bIsLoading = false;
    bool m_bCaptured = false;
    float m_fLoadProgress = 0.0f;
    int m_iSceneHandle = 0;
    // The roots' flag as the last clean pass left it, valid while its generation is the current one.
    bool m_bKnownVisible = false;
    bool m_bRootsAlive = false;
    uint64_t m_iKnownGeneration = 0;
};

#include "client/scene/SceneLoader.h"

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/script/ConstDefine/AppConst.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneLoader.h"

using Loader = SceneSchedulerNative::SceneLoader;

namespace {
// A switch hides and shows thousands of roots, most of them already as asked. A loader remembers what its last
// pass left; that memory holds while every change of the engine's activity epoch since was one of the loaders'
// own flag changes. Any other change (a script toggling a root, a destroy, a reparent) moves the epoch past
// `g_trackedEpoch` and forgets what every loader remembers, so the next pass reads the flags again.
uint64_t g_trackedEpoch = 0;
uint64_t g_knownGeneration = 1;

void ForgetAllVisibility() {
    ++g_knownGeneration;
    g_trackedEpoch = engine::detail::g_activeEpoch;
}
}  // namespace

Loader::SceneLoader(const std::string& name) : SceneName(engine::AsciiLower(name)), m_sEngineName(name) {}

engine::Scene* Loader::LoadedScene() const {
    engine::Scene* scene = engine::SceneManager::GetSceneByHandle(m_iSceneHandle);
    return scene && scene->isLoaded() ? scene : nullptr;
}

void Loader::FailLoad() {
    engine::Log::Error(engine::Format("[SceneLoad] cannot load scene {0}", SceneName));
    // A bundle that opened without the scene is not kept for it.
    if (isAssetbundleScene) {
        if (auto& loader = KrelGame::AssetBundleModule::AssetBundleManager::loader)
            loader->ReleaseResource(SceneName, {}, false);
        isAssetbundleScene = false;
    }
    m_kLoadAsynOp.reset();
    ForgetVisibility();
    // Counts as done for the progress; the next switch tries again.
    m_fLoadProgress = 1.0f;
    m_bIsLoaded = false;
}

engine::Routine Loader::LoadScene() {
    if (m_bIsLoading) {
        // Another group's pass is loading this scene already: wait for it instead of loading it twice.
        engine::WaitWhile loading{[this] { return m_bIsLoading; }};
        co_await loading;
        co_return;
    }
    m_bIsLoading = true;
    m_bIsLoaded = false;
    m_bCaptured = false;
    m_kAllGameObjects.clear();
    ForgetVisibility();
    m_fLoadProgress = 0.0f;
    // A name that is no file name can be neither packaged nor a bundle's: never let it reach a path.
    const bool fileName = !engine::SceneLoader::PackagedScenePath(m_sEngineName).empty();
    if (fileName && AppConst::SceneBundleMode && !engine::SceneLoader::IsSceneInBuild(m_sEngineName)) {
        isAssetbundleScene = false;
        if (auto& bundles = KrelGame::AssetBundleModule::AssetBundleManager::loader) {
            auto arrived = std::make_shared<bool>(false);
            bundles->LoadSceneAsync(m_sEngineName, [arrived] { *arrived = true; });
            // A named awaitable, and no owning capture: the compiler mishandles those in a temporary.
            engine::WaitUntil loaded{[flag = arrived.get()] { return *flag; }};
            co_await loaded;
            isAssetbundleScene = true;
        }
    }
    std::shared_ptr<engine::SceneOperation> op;
    if (fileName && engine::SceneLoader::CanLoadScene(m_sEngineName))
        op = engine::SceneLoader::LoadSceneAsync(m_sEngineName, engine::LoadSceneMode::Additive);
    if (!op) {
        FailLoad();
        m_bIsLoading = false;
        co_return;
    }
    m_kLoadAsynOp = op;
    co_await engine::NextFrame{};
    m_fLoadProgress = op->progress();
    engine::WaitUntil done{[load = op.get()] { return load->isDone(); }};
    co_await done;
    engine::Scene* scene = op->scene();
    if (!scene) {
        FailLoad();
        m_bIsLoading = false;
        co_return;
    }
    m_iSceneHandle = scene->handle();
    // The loading scene's own interface root and game manager would fight the persistent ones.
    std::vector<engine::GameObject*> roots = scene->GetRootGameObjects();
    for (size_t i = roots.size(); i-- > 0;) {
        const std::string& name = roots[i]->name();
        if (name == "UICanvas" || name == "GameManager") engine::Destroy(roots[i]);
    }
    m_kLoadAsynOp.reset();
    m_fLoadProgress = 1.0f;
    m_bIsLoaded = true;
    m_bIsLoading = false;
    SetVisible(false);
}

engine::Routine Loader::UnloadScene() {
    m_kAllGameObjects.clear();
    m_bCaptured = false;
    ForgetVisibility();
    m_bIsLoaded = false;
    m_fLoadProgress = 0.0f;
    if (AppConst::SceneBundleMode && isAssetbundleScene) {
        // Released once: a second unload must not drop a reference someone else holds.
        isAssetbundleScene = false;
        if (auto& loader = KrelGame::AssetBundleModule::AssetBundleManager::loader)
            loader->ReleaseResource(SceneName, {}, false);
    }
    engine::Scene* scene = LoadedScene();
    if (!scene) scene = engine::SceneManager::GetSceneByName(m_sEngineName);
    m_iSceneHandle = 0;
    if (!scene || !scene->isLoaded()) co_return;
    std::shared_ptr<engine::SceneOperation> op = engine::SceneLoader::UnloadSceneAsync(scene);
    if (op) {
        engine::WaitUntil done{[unload = op.get()] { return unload->isDone(); }};
        co_await done;
    }
}

const std::vector<engine::Ref<engine::GameObject>>& Loader::AllGameObjects() {
    if (!m_bCaptured && m_bIsLoaded) {
        if (engine::Scene* scene = LoadedScene()) {
            m_bCaptured = true;
            m_kAllGameObjects.clear();
            for (engine::GameObject* go : scene->GetRootGameObjects()) m_kAllGameObjects.emplace_back(go);
        }
    }
    return m_kAllGameObjects;
}

bool Loader::KnowsVisible(bool visible) {
    if (engine::detail::g_activeEpoch != g_trackedEpoch) ForgetAllVisibility();
    return m_iKnownGeneration == g_knownGeneration && m_bKnownVisible == visible;
}

void Loader::SetVisible(bool visible) {
    if (!m_bIsLoaded) return;
    if (KnowsVisible(visible)) return;
    const auto& roots = AllGameObjects();
    const uint64_t generation = g_knownGeneration;
    bool clean = true;
    bool alive = true;
    size_t resume = roots.size();
    if (m_iKnownGeneration == generation && m_bRootsAlive) {
        // Known to be all the other way and nothing destroyed since (a destroy moves the epoch): every root
        // changes, and the handles need no check. One epoch step per change means no callback ran, so nothing
        // else changed, moved or died; after any other step the rest is checked afresh.
        const engine::Ref<engine::GameObject>* root = roots.data();
        for (size_t i = 0, n = roots.size(); i < n; ++i) {
            const uint64_t before = engine::detail::g_activeEpoch;
            root[i].Raw()->SetActive(visible);
            if (engine::detail::g_activeEpoch != before + 1) {
                clean = false;
                resume = i + 1;
                break;
            }
        }
    } else {
        for (size_t i = 0; i < roots.size(); ++i) {
            engine::GameObject* go = roots[i].Get();
            if (!go) {
                alive = false;
            } else if (go->activeSelf() != visible) {
                const uint64_t before = engine::detail::g_activeEpoch;
                go->SetActive(visible);
                if (engine::detail::g_activeEpoch != before + 1) {
                    clean = false;
                    resume = i + 1;
                    break;
                }
            }
        }
    }
    if (!clean) {
        // By index: an object's enable or disable callback may reach back into the scheduler.
        for (size_t i = resume; i < m_kAllGameObjects.size(); ++i) {
            engine::GameObject* go = m_kAllGameObjects[i].Get();
            if (go && go->activeSelf() != visible) go->SetActive(visible);
        }
    }
    if (clean && m_bIsLoaded && generation == g_knownGeneration) {
        g_trackedEpoch = engine::detail::g_activeEpoch;
        m_bKnownVisible = visible;
        m_bRootsAlive = alive;
        m_iKnownGeneration = generation;
    } else {
        ForgetAllVisibility();
    }
}

void Loader::QuickUnload() {
    if (!AppConst::SceneBundleMode || !isAssetbundleScene) return;
    if (auto& loader = KrelGame::AssetBundleModule::AssetBundleManager::loader) loader->QuickUnloadBundle(SceneName);
}

bool Loader::Find(const std::string& pathIn, engine::GameObject*& target, bool isActive) {
    target = nullptr;
    if (!m_bIsLoaded || pathIn.empty()) return false;
    std::string_view path = pathIn;
    if (path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = slash == std::string_view::npos ? path : path.substr(0, slash);
    engine::GameObject* root = nullptr;
    for (const auto& ref : AllGameObjects())
        if (engine::GameObject* go = ref.Get(); go && go->name() == rootName) {
            root = go;
            break;
        }
    if (!root) return false;
    if (slash == std::string_view::npos) {
        target = root;
        return true;
    }
    engine::Transform* child = root->transform()->Find(path.substr(slash + 1));
    if (!child) {
        engine::Log::Error("[SceneSchedulerNative.Find]no this gameObject:" + pathIn);
        return false;
    }
    if (isActive && !root->activeSelf()) return false;
    target = child->gameObject();
    return true;
}

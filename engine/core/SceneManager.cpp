/*
 * Holds all scenes in one state object and moves them through it: CreateScene appends to the
 * loaded list, UnloadSceneImmediate empties a scene and shifts it to the unloaded list, and
 * ResetAll frees everything. The persistent scene is kept outside the loaded list, so counting,
 * indexing and the choice of a fallback active scene pass it by. The state has no lock of its own.
 * Where an event is raised, the state has been updated first, so a handler that asks for the
 * active scene sees the new one.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Threads.h"

namespace engine {
namespace {
struct SceneState {
    // Held by pointer, so a Scene* handed out stays valid when the vector grows or an entry moves
    // to the unloaded list.
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> persistent;
    // Unloaded scenes stay allocated so that late Scene* reads stay safe.
    std::vector<std::unique_ptr<Scene>> unloaded;
    // Not owned. Null until a scene is first set or asked for, and again after the last loaded
    // scene goes.
    Scene* active = nullptr;
    int nextHandle = 1;
    Event<Scene*, LoadSceneMode> loadedEvent;
    Event<Scene*> unloadedEvent;
    Event<Scene*, Scene*> activeChanged;
};
SceneState& S() {
    static SceneState* s = new SceneState();  // objects may outlive static destruction
    return *s;
}
}  // namespace

// Picks the active scene lazily: the first loaded one, or a new "Untitled". No activeSceneChanged
// is raised for this choice.
Scene* SceneManager::GetActiveScene() {
    auto& s = S();
    if (!s.active) {
        if (!s.loaded.empty()) {
            s.active = s.loaded.front().get();
        } else {
            s.loaded.push_back(std::make_unique<Scene>("Untitled", s.nextHandle++));
            s.active = s.loaded.back().get();
        }
    }
    return s.active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto& s = S();
    if (!scene || !scene->isLoaded() || scene == s.persistent.get()) return false;
    Scene* previous = s.active;
    s.active = scene;
    // Setting the scene that is already active succeeds without an event. The previous scene is
    // null if none had been chosen yet.
    if (previous != scene) s.activeChanged.Raise(previous, scene);
    return true;
}

Scene* SceneManager::CreateScene(std::string name) {
    detail::CheckMainThread("SceneManager.CreateScene");
    auto& s = S();
    s.loaded.push_back(std::make_unique<Scene>(std::move(name), s.nextHandle++));
    return s.loaded.back().get();
}

// With duplicate names the earliest loaded scene wins, and the persistent scene is tried last. A
// lookup doesn't create it.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& sc : S().loaded)
        if (sc->name() == name) return sc.get();
    if (S().persistent && S().persistent->name() == name) return S().persistent.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByHandle(int handle) {
    for (auto& sc : S().loaded)
        if (sc->handle() == handle) return sc.get();
    if (S().persistent && S().persistent->handle() == handle) return S().persistent.get();
    return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(S().loaded.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& l = S().loaded;
    if (index < 0 || index >= int(l.size())) return nullptr;
    return l[index].get();
}

std::vector<Scene*> SceneManager::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& sc : S().loaded) out.push_back(sc.get());
    return out;
}

Scene* SceneManager::persistentScene() {
    auto& s = S();
    // Takes its handle from the same counter as the other scenes: if "Untitled" got 1, this gets 2
    // and the next created scene 3.
    if (!s.persistent) s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", s.nextHandle++);
    return s.persistent.get();
}

bool SceneManager::UnloadSceneImmediate(Scene* scene) {
    auto& s = S();
    if (!scene || !scene->isLoaded() || scene == s.persistent.get()) return false;
    // GetRootGameObjects returns a copy of the list, so roots may drop out of the scene while the
    // loop runs.
    for (GameObject* go : scene->GetRootGameObjects()) Object::DestroyImmediate(go);
    // Looked up only now, because destroy callbacks may have changed the loaded list and an
    // earlier iterator could be invalid.
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](auto& p) { return p.get() == scene; });
    if (it == s.loaded.end()) return false;  // unloaded by a destroy callback meanwhile
    scene->loaded_ = false;
    scene->roots_.Clear();
    // Ownership moves before the erase; otherwise the scene would be freed while the events below
    // still pass it on.
    s.unloaded.push_back(std::move(*it));
    s.loaded.erase(it);
    Scene* newActive = nullptr;
    if (s.active == scene) {
        // With A and B loaded and A active, unloading A makes B active and raises
        // sceneUnloaded(A), then activeSceneChanged(A, B). If A was the only one, active stays
        // null and the second event is skipped.
        s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
        newActive = s.active;
    }
    s.unloadedEvent.Raise(scene);
    if (newActive) s.activeChanged.Raise(scene, newActive);
    return true;
}

bool SceneManager::MoveGameObjectToScene(GameObject* go, Scene* scene) {
    if (!go || go->IsDestroyed() || !scene || !scene->isLoaded()) return false;
    if (go->parentObject()) {
        Log::Error("MoveGameObjectToScene: only a root object can move to another scene", go);
        return false;
    }
    if (go->scene_ == scene) return true;
    // Must come before AddRoot, since both lists use the same slot number stored with the object.
    // If it went from slot 3 to slot 0 of the new scene first, the old list would look in its slot
    // 0, not find it and keep the pointer.
    if (go->scene_) go->scene_->RemoveRoot(go);
    scene->AddRoot(go);
    for (GameObject* g : go->Subtree(true)) g->scene_ = scene;
    return true;
}

Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loadedEvent; }
Event<Scene*>& SceneManager::sceneUnloaded() { return S().unloadedEvent; }
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() { return S().activeChanged; }

void SceneManager::ResetAll() {
    auto& s = S();
    // Destroy callbacks may create objects; go round until all is empty.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        // A snapshot, as callbacks may create or unload scenes meanwhile. Scenes unloaded that way
        // stay allocated until the end of the reset, so these pointers hold.
        std::vector<Scene*> scenes;
        for (auto& sc : s.loaded) scenes.push_back(sc.get());
        if (s.persistent) scenes.push_back(s.persistent.get());
        for (Scene* sc : scenes) {
            for (GameObject* go : sc->GetRootGameObjects()) {
                any = true;
                Object::DestroyImmediate(go);
            }
        }
        if (!any) break;
    }
    // Cleared after the destruction, so handlers are still subscribed while objects go down.
    s.loadedEvent.Clear();
    s.unloadedEvent.Clear();
    s.activeChanged.Clear();
    for (auto& sc : s.loaded) sc->loaded_ = false;
    s.loaded.clear();
    s.persistent.reset();
    // Unloaded scenes are freed here too, so no Scene* from before the reset may be used
    // afterwards.
    s.unloaded.clear();
    s.active = nullptr;
    s.nextHandle = 1;
}

}  // namespace engine

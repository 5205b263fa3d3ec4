#pragma once
// The loaded scenes, the active scene (where new objects go) and the
// persistent scene "DontDestroyOnLoad". Loading scenes from content is
// built on top of this (CreateScene, then fill, then raise sceneLoaded).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;
class Scene;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    // Never null: a scene named "Untitled" is made when none is loaded.
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* CreateScene(std::string name);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetSceneByHandle(int handle);
    // Loaded scenes, persistent scene excluded.
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static std::vector<Scene*> loadedScenes();
    // The scene named "DontDestroyOnLoad" (made on first use).
    static Scene* persistentScene();
    // Destroys every object of the scene at once and raises sceneUnloaded.
    // The persistent scene cannot be unloaded.
    static bool UnloadSceneImmediate(Scene* scene);
    // Moves a root object (and its tree) to another loaded scene.
    static bool MoveGameObjectToScene(GameObject* go, Scene* scene);

    static Event<Scene*, LoadSceneMode>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();
    static Event<Scene*, Scene*>& activeSceneChanged();  // previous, new

    // Destroys everything and forgets every scene (FrameLoop::Reset).
    static void ResetAll();
};

}  // namespace engine

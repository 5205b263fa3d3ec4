#pragma once
// Scenes loaded by name, on top of SceneManager.
//
// A scene is found, in this order, in the loaded bundles that hold scenes (an entry named `name`, or whose last
// path part without extension is `name`), then in the packaged folder as
// "<Application::streamingAssetsPath()>/Scenes/<name>.scene.json". Scene files are in the format of
// TemplateReader.h. A loaded scene is named `name`.
//
// Single loads make the new scene active and unload every other loaded scene (objects kept across loads sit in
// "DontDestroyOnLoad" and stay); additive loads add it beside them. In both the roots are built first, then the
// old scenes go, then the new objects wake up in tree order, then SceneManager::sceneLoaded is raised.
//
// Errors: a name that is not found, a file that is corrupt, foreign or truncated, logs an error; LoadScene answers
// null and changes nothing, LoadSceneAsync answers null for a scene that cannot be found and otherwise an
// operation that completes with no scene.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SceneManager.h"
#include "engine/scene/SceneOperation.h"

namespace engine {

class Scene;

class SceneLoader {
public:
    // Empty for a name that cannot be a file name (empty, with a path separator, "." or "..").
    static std::string PackagedScenePath(std::string_view name);
    // A packaged scene file exists.
    static bool IsSceneInBuild(std::string_view name);
    // In the build or in a loaded scene bundle.
    static bool CanLoadScene(std::string_view name);

    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Null (with an error logged) for a scene that is not loaded, the persistent scene, or the last loaded scene.
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene* scene);

private:
    friend class SceneOperation;
    static bool ReadSource(std::string_view name, std::string& bytes, std::string& origin, std::string& error);
    static Scene* Activate(const std::string& name, const nlohmann::json& document, LoadSceneMode mode,
                           const std::string& origin);
};

}  // namespace engine

/*
 * Finds a scene's text by name, parses it and swaps the built scene into SceneManager. LoadScene
 * runs ReadSource, ParseScene and Activate in one call; LoadSceneAsync only queues a
 * SceneOperation, which goes through the same three steps one at a time. The steps that can fail
 * on bad input come before any loaded scene is touched. Unloads are checked here and carried out
 * later by the operation.
 */
#include "engine/scene/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/AssetBundle.h"
#include "engine/content/SceneAsset.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateReader.h"

namespace engine {

namespace {

// Both kinds of slash and the NUL character are refused on every platform, so an accepted name is
// exactly one part of the path built from it.
bool IsFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Matches the full entry or its last part up to the first dot: "levels/Menu.v2.json" answers to
// "Menu" but not to "Menu.v2".
bool EntryMatches(std::string_view entry, std::string_view name) {
    if (entry == name) return true;
    size_t slash = entry.find_last_of('/');
    std::string_view stem = slash == std::string_view::npos ? entry : entry.substr(slash + 1);
    return stem.substr(0, stem.find('.')) == name;
}

// The bundle and entry that hold the scene, when a loaded bundle does.
AssetBundle* FindInBundles(std::string_view name, std::string& entry) {
    // The first match wins, in the order of the bundle list and then of the bundle's own paths.
    // `entry` is written only on a match.
    for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles()) {
        if (!b || b->IsDestroyed() || !b->isStreamedSceneAssetBundle()) continue;
        for (const std::string& e : b->GetAllScenePaths())
            if (EntryMatches(e, name)) {
                entry = e;
                return b;
            }
    }
    return nullptr;
}

std::string NotFound(std::string_view name) {
    return "Scene '" + std::string(name) +
           "' cannot be loaded: it is neither in a loaded scene bundle nor a packaged scene file";
}

}  // namespace

std::string SceneLoader::PackagedScenePath(std::string_view name) {
    if (!IsFileName(name)) return {};
    return Application::streamingAssetsPath() + "/Scenes/" + std::string(name) + ".scene.json";
}

bool SceneLoader::IsSceneInBuild(std::string_view name) {
    std::string path = PackagedScenePath(name);
    // With an error_code the check answers false on a file system error instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool SceneLoader::CanLoadScene(std::string_view name) {
    if (name.empty()) return false;
    std::string entry;
    return FindInBundles(name, entry) || IsSceneInBuild(name);
}

bool SceneLoader::ReadSource(std::string_view name, std::string& bytes, std::string& origin, std::string& error) {
    std::string entry;
    // An empty name has to skip the bundles, because an entry whose last part starts with a dot
    // has an empty stem and would match it.
    if (!name.empty())
        if (AssetBundle* b = FindInBundles(name, entry)) {
            // Once a bundle claims the name, a failed read is final; the packaged file of the same
            // name is not tried.
            auto* asset = b->LoadAsset<SceneAsset>(entry);
            if (!asset) {
                error = "Scene '" + std::string(name) + "' cannot be read from the bundle '" + b->name() + "'";
                return false;
            }
            bytes = asset->json();
            origin = b->name() + ":" + entry;
            return true;
        }
    std::string path = PackagedScenePath(name);
    std::ifstream in;
    if (!path.empty()) in.open(path, std::ios::binary);
    if (path.empty() || !in.is_open()) {
        error = NotFound(name);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        error = "Scene '" + std::string(name) + "': cannot read " + path;
        return false;
    }
    bytes = s.str();
    origin = path;
    return true;
}

Scene* SceneLoader::Activate(const std::string& name, const nlohmann::json& document, LoadSceneMode mode,
                             const std::string& origin) {
    Scene* scene = nullptr;
    try {
        // No scene is passed, as none exists yet: it is created in the callback, which runs after
        // every root is built and its fields are read. A document that fails before that leaves
        // the loaded scenes as they were.
        TemplateReader::BuildScene(document, nullptr, [&](const std::vector<GameObject*>& roots) {
            scene = SceneManager::CreateScene(name);
            scene->SetPath(origin);
            // The roots move before the other scenes are unloaded, so that none of them can go
            // down with an old scene.
            for (GameObject* r : roots) SceneManager::MoveGameObjectToScene(r, scene);
            if (mode == LoadSceneMode::Single) {
                // The new scene becomes active first, so the active scene is never one of those
                // unloaded below.
                SceneManager::SetActiveScene(scene);
                for (Scene* other : SceneManager::loadedScenes())
                    if (other != scene) SceneManager::UnloadSceneImmediate(other);
            }
        });
    } catch (const TemplateError& e) {
        Log::Error("Scene '" + name + "' (" + origin + "): " + e.what());
        return nullptr;
    }
    if (!scene->isLoaded()) return nullptr;  // a creation callback unloaded it again
    try {
        // The scene is already live here, so an exception from a listener is logged and does not
        // turn the load into a failure.
        SceneManager::sceneLoaded().Raise(scene, mode);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    // A listener may have unloaded the scene, hence the second check.
    return scene->isLoaded() ? scene : nullptr;
}

Scene* SceneLoader::LoadScene(std::string_view name, LoadSceneMode mode) {
    std::string bytes, origin, error;
    if (!ReadSource(name, bytes, origin, error)) {
        Log::Error(error);
        return nullptr;
    }
    nlohmann::json doc;
    try {
        doc = TemplateReader::ParseScene(bytes);
    } catch (const TemplateError& e) {
        Log::Error("Scene '" + std::string(name) + "' (" + origin + "): " + e.what());
        return nullptr;
    }
    return Activate(std::string(name), doc, mode, origin);
}

std::shared_ptr<SceneOperation> SceneLoader::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    // Checks only that the name can be found. Unreadable or malformed content shows up later, when
    // the operation runs.
    if (!CanLoadScene(name)) {
        Log::Error(NotFound(name));
        return nullptr;
    }
    // The constructor is private to SceneOperation and its friends, so std::make_shared could not
    // call it.
    auto op = std::shared_ptr<SceneOperation>(new SceneOperation());
    op->name_ = std::string(name);
    op->mode_ = mode;
    AsyncOperation::Schedule(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneLoader::UnloadSceneAsync(std::string_view name) {
    Scene* scene = SceneManager::GetSceneByName(name);
    if (!scene) {
        Log::Error("UnloadSceneAsync: the scene '" + std::string(name) + "' is not loaded");
        return nullptr;
    }
    return UnloadSceneAsync(scene);
}

std::shared_ptr<SceneOperation> SceneLoader::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->isLoaded()) {
        Log::Error("UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    if (scene == SceneManager::persistentScene()) {
        Log::Error("UnloadSceneAsync: the scene \"DontDestroyOnLoad\" cannot be unloaded");
        return nullptr;
    }
    // Counted when the unload is requested; the operation does not count again when it runs.
    if (SceneManager::sceneCount() <= 1) {
        Log::Error("UnloadSceneAsync: '" + scene->name() + "' is the last loaded scene and cannot be unloaded");
        return nullptr;
    }
    auto op = std::shared_ptr<SceneOperation>(new SceneOperation());
    op->name_ = scene->name();
    op->unload_ = true;
    // The handle is stored in place of the pointer, since the scene may be gone by the time the
    // operation runs and a lookup then finds nothing.
    op->sceneHandle_ = scene->handle();
    AsyncOperation::Schedule(op);
    return op;
}

}  // namespace engine

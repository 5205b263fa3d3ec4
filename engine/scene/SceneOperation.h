#pragma once
// A scene load or unload that completes over frames (see SceneLoader). A load reads its source in its first
// frame and parses it in the next; its progress then stands at 0.9 until scene activation is allowed, and the
// scene is built, woken and announced in the frame after that. A load that fails completes with no scene.
#include <memory>
#include <string>

#include "engine/content/AsyncOperation.h"
#include "engine/core/SceneManager.h"

#include <nlohmann/json.hpp>

namespace engine {

class Scene;

class SceneOperation : public AsyncOperation {
public:
    const std::string& sceneName() const { return name_; }
    LoadSceneMode mode() const { return mode_; }
    bool isUnload() const { return unload_; }
    // The loaded scene once done (null when the load failed, or once it is unloaded again); null for unloads.
    Scene* scene() const;
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

private:
    friend class SceneLoader;
    SceneOperation() = default;
    bool Step() override;

    std::string name_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    bool unload_ = false;
    bool allowActivation_ = true;
    int stage_ = 0;
    int sceneHandle_ = 0;
    std::string bytes_;
    std::string origin_;
    nlohmann::json document_;
};

}  // namespace engine

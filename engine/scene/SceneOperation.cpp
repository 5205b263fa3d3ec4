/*
 * Carries out one scene load or unload in steps, where Step answers true once the operation is
 * finished. A load moves stage_ from 0 (read) to 1 (parse) to 2 (activate), passing its result on
 * in bytes_ and then document_. A failure also finishes the operation, with sceneHandle_ left at
 * 0.
 */
#include "engine/scene/SceneOperation.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateReader.h"

namespace engine {

Scene* SceneOperation::scene() const {
    // For an unload sceneHandle_ names the scene to remove, so it is not given out as a result.
    if (unload_ || !sceneHandle_) return nullptr;
    if (Scene* s = SceneManager::GetSceneByHandle(sceneHandle_)) return s;
    return nullptr;
}

bool SceneOperation::Step() {
    if (unload_) {
        // Looked up again because the scene may have been unloaded since the request; then there
        // is nothing left to do.
        Scene* s = SceneManager::GetSceneByHandle(sceneHandle_);
        if (s && s != SceneManager::persistentScene()) SceneManager::UnloadSceneImmediate(s);
        return true;
    }
    switch (stage_) {
        case 0: {
            std::string error;
            if (!SceneLoader::ReadSource(name_, bytes_, origin_, error)) {
                Log::Error(error);
                return true;
            }
            stage_ = 1;
            SetProgress(0.3f);
            return false;
        }
        case 1: {
            try {
                document_ = TemplateReader::ParseScene(bytes_);
            } catch (const TemplateError& e) {
                Log::Error("Scene '" + name_ + "' (" + origin_ + "): " + e.what());
                return true;
            }
            // The text is not needed once parsed, and the operation may wait long for activation.
            bytes_.clear();
            bytes_.shrink_to_fit();
            stage_ = 2;
            SetProgress(0.9f);
            return false;
        }
        default: {
            // Stays in stage 2 and asks again at the next step, with the progress left at 0.9.
            if (!allowActivation_) return false;
            Scene* s = SceneLoader::Activate(name_, document_, mode_, origin_);
            document_ = nullptr;
            if (s) sceneHandle_ = s->handle();
            return true;
        }
    }
}

}  // namespace engine


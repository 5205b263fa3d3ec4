#pragma once
// Built-in resources: loose files under the "Resources" folder of the packaged folder, loaded by their path
// relative to it without extension ("UI/Logo" finds "UI/Logo.png"); names compare without regard to ASCII case.
// The extension gives the asset class:
//   .png .jpg .jpeg -> Texture2D (or a whole-texture Sprite when a Sprite is asked for)
//   .prefab -> ObjectTemplate, .scene -> SceneAsset, .mat -> Material, .shader -> Shader, .anim -> AnimationClip,
//   .controller -> RuntimeAnimatorController, .overridecontroller -> AnimatorOverrideController,
//   .mixer -> AudioMixer, .audioclip -> AudioClip, .videoclip -> VideoClip, .font -> Font, .mesh -> Mesh,
//   anything else -> TextAsset.
// Also home of the engine-wide asset unloading ("unload unused assets", unloading one asset).
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/AsyncOperation.h"
#include "engine/core/Object.h"

namespace engine {

class Resources {
public:
    // The resources folder; defaults to streamingAssetsPath() + "/Resources".
    static std::string root();
    static void SetRoot(std::string path);  // empty: back to the default

    // Null for an unknown path, a path leaving the folder, or a file of another type.
    static Object* Load(std::string_view path);
    static Object* Load(std::string_view path, std::type_index type);
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path, std::type_index(typeid(T))));
    }
    // Every asset in the folder at `path` (recursively, in name order), or the asset at `path`.
    static std::vector<Object*> LoadAll(std::string_view path);
    static std::vector<Object*> LoadAll(std::string_view path, std::type_index type);

    // Destroys one asset object (from a bundle, the resources, or orphaned); it is decoded again when next loaded.
    static void UnloadAsset(Object* asset);
    // Destroys, on a later frame, the assets no bundle holds (orphaned by Unload(false), or loaded from the
    // resources) that nothing else holds a shared_ptr to.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // The same at once; returns how many were destroyed.
    static size_t UnloadUnusedAssetsImmediate();
    // Keeps objects alive after their bundle was unloaded without them.
    static void AdoptOrphans(std::vector<std::shared_ptr<Object>> objects);
    static size_t OrphanCount();
    static void ResetForTests();
};

}  // namespace engine

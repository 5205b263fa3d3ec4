#pragma once
// Loaded object templates. A template becomes a prototype: a live object tree that sits under an inactive holder
// outside every scene, so that no search finds it, no scene load or unload touches it and none of its callbacks
// ever runs. Instantiate (Instantiate.h) copies it into the scenes.
//
// Bundles and built-in resources hold templates as assets of class 1; after InstallAssetReader() they load as
// prototypes (`bundle->LoadAsset<GameObject>("UICanvas")`), owned by whoever loaded them: the prototype is
// destroyed with its last shared owner, or by Object::DestroyImmediate.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace engine {

class Scene;

class Prototype {
public:
    // Throws TemplateError (TemplateReader.h). `defaultName` names a root that has no name of its own.
    static std::shared_ptr<GameObject> Load(std::string_view bytes, std::string_view defaultName = {});
    // Reads a template file; a file that cannot be read throws TemplateError too.
    static std::shared_ptr<GameObject> LoadFile(const std::string& path);

    static bool IsPrototype(const GameObject* go);
    // The scene that prototypes belong to (never one of SceneManager's).
    static Scene* HolderScene();

    // Makes bundles and resources decode object templates (class 1) into prototypes, readable as GameObject.
    // Safe to call more than once.
    static void InstallAssetReader();
};

}  // namespace engine

#pragma once
// Reads object templates and scene files into live objects.
//
// Both are UTF-8 JSON documents:
//
//   template: {"format": "krel-template", "version": 1, "root": OBJECT}
//   scene:    {"format": "krel-scene", "version": 1, "name": "Scenes_Login", "roots": [OBJECT, ...]}
//
//   OBJECT = {
//     "id": 7,                     optional local id (integer >= 1, unique in the document)
//     "name": "Panel",             default "GameObject" (a template root without a name takes its asset's name)
//     "active": true,              the object's own active flag, default true
//     "layer": 5,                  0..31, default 0
//     "tag": "Untagged",           default "Untagged"
//     "transform": {               optional; default: the plain transform at the origin
//       "type": "Transform",       a registered transform kind (interface layers register theirs)
//       "id": 8,
//       "position": [x, y, z],     local values
//       "rotation": [x, y, z, w],  a quaternion, or "euler": [x, y, z] in degrees
//       "scale": [x, y, z],
//       "fields": {...}            the kind's own fields
//     },
//     "components": [              in order; their creation callbacks run in this order
//       {"type": "Button", "id": 9, "enabled": true, "fields": {...}}
//     ],
//     "children": [OBJECT, ...]    in sibling order
//   }
//
// Field values are in the forms of FieldReader.h; a reference is null or {"ref": <id>} naming an object (for
// Ref<GameObject>), a transform or a component of the same document; references to assets outside the document
// have no form yet (a component that needs one reads a name and loads it). Unknown keys are ignored. Limits: 64 MiB,
// JSON nesting 512, object nesting kMaxObjectDepth, kMaxObjects objects.
//
// Errors: every function here throws TemplateError (see TemplateError.h); nothing is left behind by a failed
// build. Callers that answer null instead (bundles, scene loads) log the error's text.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Scene;
class Transform;

class TemplateReader {
public:
    static constexpr std::string_view kTemplateFormat = "krel-template";
    static constexpr std::string_view kSceneFormat = "krel-scene";
    static constexpr int kVersion = 1;
    static constexpr size_t kMaxBytes = size_t(64) << 20;
    static constexpr int kMaxJsonDepth = 512;
    static constexpr int kMaxObjectDepth = 100;
    static constexpr size_t kMaxObjects = 200000;

    // Parses a document and checks its envelope.
    static nlohmann::json ParseTemplate(std::string_view bytes);
    static nlohmann::json ParseScene(std::string_view bytes);

    // Builds a template's tree under `holder`, which must be inactive: no creation callback runs. `defaultName`
    // names a root that has no "name". Answers the root.
    static GameObject* BuildTemplate(const nlohmann::json& document, Transform* holder, std::string_view defaultName);
    // Builds a scene's roots inactive into `scene` (null: the active scene), calls `beforeActivation` with them,
    // then gives each root its own active flag in order, so that the creation callbacks of active objects run in
    // tree order. Answers the roots.
    static std::vector<GameObject*> BuildScene(
        const nlohmann::json& document, Scene* scene,
        const std::function<void(const std::vector<GameObject*>& roots)>& beforeActivation = {});
};

}  // namespace engine

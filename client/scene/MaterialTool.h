#pragma once
// Material helpers reachable from scripts: a built-in material by name, and an
// extra material added to or removed from a whole model's renderers.
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>

#include "engine/content/Material.h"

namespace engine {
class GameObject;
}

class MaterialTool {
public:
    // The built-in resource "Material/<name>" as a material, or null when there is none (nothing logged).
    static engine::Material* LoadFromResource(std::string_view name);

    // Appends the material to every active renderer of the model (its own included) that has a material.
    static void AddMaterial(engine::GameObject* model, const std::shared_ptr<engine::Material>& additiveMat);
    // The same, skipping renderers whose object carries a component of exactly the filter type.
    static void AddMaterial(engine::GameObject* model, const std::shared_ptr<engine::Material>& additiveMat,
                            std::optional<std::type_index> filterType);
    // Removes every occurrence of the material from every active renderer of the model.
    static void RemoveMaterial(engine::GameObject* model, const std::shared_ptr<engine::Material>& additiveMat);
};

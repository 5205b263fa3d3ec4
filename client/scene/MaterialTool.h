#pragma once
// Material helpers reachable from scripts. Here: loading a built-in material by name.
#include <string_view>

#include "engine/content/Material.h"

class MaterialTool {
public:
    // The built-in resource "Material/<name>" as a material, or null when there is none (nothing logged).
    static engine::Material* LoadFromResource(std::string_view name);
};

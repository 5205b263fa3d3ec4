#pragma once
// Switches a renderer between prepared materials.
#include <cstdint>
#include <vector>

#include "engine/content/Material.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Renderers.h"

class MaterialHolder : public engine::Behaviour {
public:
    engine::Ref<engine::Renderer> Render;
    std::vector<engine::AssetHandle<engine::Material>> Mats;

    // Render's material becomes Mats[idx]; nothing outside the list or without a renderer.
    void SetRenderMat(int32_t idx);
};

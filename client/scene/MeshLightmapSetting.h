#pragma once
// Restores the object's renderer's baked lightmap placement at start, then goes away.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector4.h"

class MeshLightmapSetting : public engine::Behaviour {
public:
    int32_t lightmapIndex = 0;
    engine::Vector4 lightmapScaleOffset{0, 0, 0, 0};

    void Start() override;
    void LoadSettings();
};

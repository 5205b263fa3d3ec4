#pragma once
// One renderer's baked lightmap placement in a grid cell, by object name.
#include <cstdint>
#include <string>

#include "engine/math/Vector4.h"

struct LightMapData {
    std::string goName;
    int32_t lightMapIndex = 0;
    engine::Vector4 lightmapScaleOffset{0, 0, 0, 0};
};

#pragma once
// Puts every mesh renderer on its object or below (active ones) into a fixed sorting layer and order when created.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

class RenderLayerSetting : public engine::Behaviour {
public:
    // Spelled as the content names it.
    std::string SortingLayer = "Defalut";
    int32_t OrderInLayer = 0;

    void Awake() override;
};

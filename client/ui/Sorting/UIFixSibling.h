#pragma once
// Keeps its object at a fixed place among its siblings: set at start and put back every frame.
#include <cstdint>

#include "engine/core/Behaviour.h"

class UIFixSibling : public engine::Behaviour {
public:
    int32_t FixIndex = 0;

    void Start() override;
    void Update() override;
};

#pragma once
// On a battle camera target: its own framing in place of the default.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

class CamCfg : public engine::Behaviour {
public:
    engine::Vector3 offset_config{0, 0, 0};
    float vectorSmooth = 0.6f;
    float rotationSmooth = 8;
    bool debugMode = false;
};

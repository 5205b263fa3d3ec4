#pragma once
// Tilt settings of one virtual camera: how far the phone's tilt turns it and
// how fast the turn fades as the phone is held still.
#include "engine/core/Behaviour.h"

class GravityCameraCfg : public engine::Behaviour {
public:
    float XSpeed = 5;
    float YSpeed = 7.5f;
    float SmoothRotateSpeed = 5;
};

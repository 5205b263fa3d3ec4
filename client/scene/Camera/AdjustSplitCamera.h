#pragma once
// On a camera: once, when created, widens its field of view or narrows and
// centres its viewport so that a reference aspect ratio stays visible.
#include "engine/core/Behaviour.h"

class AdjustSplitCamera : public engine::Behaviour {
public:
    void Awake() override;

    float DefaultWidth = 1334;
    float DefaultHeight = 750;
    bool isAdjust = false;
};

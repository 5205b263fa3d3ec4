#pragma once
// Shifts its object by a fixed offset for rendering only: added late in the
// frame, taken off again in the next frame's update, so per-frame code never
// sees it.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

class AdjustCameraLocalTransform : public engine::Behaviour {
public:
    void Update() override;
    void LateUpdate() override;

    engine::Vector3 PositionOffset{0, 0, 0};
    bool _Adjusted = false;

private:
    void Move(engine::Vector3 along);
};

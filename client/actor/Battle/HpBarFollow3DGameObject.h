#pragma once
// A health bar in the 3D scene above its parent: turned like the camera and
// kept at a near-constant size on screen whatever the model's own scale.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace KrelGame::Battle {

class HpBarFollow3DGameObject : public engine::Behaviour {
public:
    float ExtraScale = 1;
    engine::Vector3 offset{0, 0, 0};
    float m_distanceOffset = 0;
    float m_scaleOffset = 0;
    int32_t m_offset = 0;
    float _m_distanceOffset = 0;

    void SetTransformOffset(float offset_transform_x, float offset_transform_y, float offset_transform_z) {
        offset = {offset_transform_x, offset_transform_y, offset_transform_z};
    }

    void LateUpdate() override;
};

}  // namespace KrelGame::Battle

/*
 * Each LateUpdate copies the camera's rotation, places the bar at the parent's position plus
 * offset, then derives a local scale from the camera distance and the parent's scale.
 */
#include "client/actor/Battle/HpBarFollow3DGameObject.h"

#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace KrelGame::Battle {

void HpBarFollow3DGameObject::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    engine::Transform* t = transform();
    engine::Transform* parent = t->parent();
    if (!cam || !parent) return;
    engine::Transform* camTrans = cam->transform();
    t->SetRotation(camTrans->rotation());
    t->SetPosition(parent->position() + offset);
    const float d = engine::Vector3::Distance(camTrans->position(), t->position());
    // Size grows more slowly than distance: at 32 the power is 4, giving 0.012.
    m_distanceOffset = 0.003f * std::pow(d, 0.4f);

    // A zero local scale or a (nearly) zero parent scale would give an infinite or NaN size: keep the scale.
    const float localX = t->localScale().x;
    if (localX == 0) return;
    const float s = t->lossyScale().x / localX;
    // Written as a negated comparison so that NaN is rejected too.
    if (!(s >= 0.00001f)) return;
    const double scaled = double(s) * 100000.0;
    m_offset = scaled >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                      : int32_t(scaled);
    m_scaleOffset = float(m_offset) / 100000.0f;
    // Dividing cancels the parent's scale: 0.012 under a parent scale of 2 becomes a local 0.006.
    _m_distanceOffset = ExtraScale * m_distanceOffset / m_scaleOffset;
    if (localX != _m_distanceOffset)
        t->SetLocalScale({_m_distanceOffset, _m_distanceOffset, _m_distanceOffset});
}

}  // namespace KrelGame::Battle

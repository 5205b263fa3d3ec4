/*
 * Moves the object on each update by a fraction of the distance still left, with no stored start
 * position, so the path begins wherever the object is. The end position is fixed once in OnInit(),
 * or asked for again on each update when following. Once the move time is over, further updates
 * keep putting the object on the end position.
 */
#include "client/scene/Timer/LinearMoveTimer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace GameBase {

LinearMoveTimer::LinearMoveTimer(float trigger, float hold, float doTime, engine::GameObject* object,
                                 engine::GameObject* target, engine::Vector3 offset, float accl, bool pointAt,
                                 bool follow, bool local)
    : Timer(trigger, hold, -1.0f),
      m_fDoTime(doTime),
      m_kObject(object),
      m_kTarget(target),
      m_kOffect(offset),
      m_fAccl(accl),
      m_bPointAt(pointAt),
      m_bFollow(follow),
      m_bLocal(local) {
    // A local offset is given in world units: undo the target's scale once, now.
    if (m_bLocal && target && offset.sqrMagnitude() >= 1e-10f) {
        engine::Vector3 scale = target->transform()->lossyScale();
        // An offset of 2 on an axis scaled by 4 is kept as 0.5, which TransformPoint() in
        // GetEndPos() scales back to 2.
        m_kOffect = {offset.x / scale.x, offset.y / scale.y, offset.z / scale.z};
    }
}

engine::Vector3 LinearMoveTimer::GetEndPos() {
    if (engine::GameObject* target = m_kTarget.Get()) {
        if (m_bLocal) return target->transform()->TransformPoint(m_kOffect);
        return target->transform()->position() + m_kOffect;
    }
    // Without a target the offset itself is the world position to reach.
    return m_kOffect;
}

void LinearMoveTimer::OnInit() {
    if (!m_bFollow) m_kEndPos = GetEndPos();
}

void LinearMoveTimer::OnUpdate(float dt) {
    const float c = m_fCurDoTime;
    const float T = m_fDoTime;
    engine::GameObject* object = m_kObject.Get();
    if (m_bFollow) m_kEndPos = GetEndPos();
    if (object) {
        engine::Transform* t = object->transform();
        if (m_bPointAt) t->LookAt(m_kEndPos);
        if (c >= T) {
            t->SetPosition(m_kEndPos);
        } else if (c > 0.0001f && T - c + dt > 0.0001f) {
            const float p = c - dt;
            float eC = c;
            float eP = p;
            if (m_fAccl != 0) {
                eC = T * std::pow(c / T, m_fAccl);
                const float pN = p / T;
                // A first step longer than the time so far makes pN negative, and a fractional
                // power of that would be NaN.
                eP = pN > 0.0001f ? T * std::pow(pN, m_fAccl) : pN;
            }
            // Divides this step's progress by the time left before it. Without easing, T = 1, c =
            // 0.5 and dt = 0.1 give 0.1 / 0.6: a sixth of the remaining 0.6 brings the object from
            // 0.4 to 0.5 of the way.
            const float f = engine::Mathf::Clamp01((eC - eP) / (T - c + dt));
            t->SetPosition(engine::Vector3::Lerp(t->position(), m_kEndPos, f));
        }
    }
    m_fCurDoTime += dt;
}

}  // namespace GameBase

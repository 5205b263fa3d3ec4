/*
 * Captures a camera's near plane and forward direction in SetCamera, and ProjectPoint then
 * intersects a ray from the given point with that plane. The capture does not follow the camera,
 * so call SetCamera again after it moves.
 */
#include "client/scene/Camera/CameraNearPlane.h"

#include <limits>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Camera.h"

namespace {
engine::Vector3 Unit(engine::Vector3 v) {
    const float m = v.magnitude();
    return m > 1e-5f ? v / m : engine::Vector3{0, 0, 0};
}
}  // namespace

void CameraNearPlane::SetCamera(const engine::Camera* cam) {
    if (!cam) return;
    const engine::Transform* t = cam->transform();
    Forward = t->forward();
    Center = t->position() + Forward * cam->nearClipPlane();
    NearPlane.normal = Unit(Forward);
    // Points on the plane satisfy dot(normal, p) + distance = 0: normal (0, 0, 1) and centre z 5
    // give -5.
    NearPlane.distance = -engine::Vector3::Dot(NearPlane.normal, Center);
    rayDirection_ = Unit(Forward);
}

bool CameraNearPlane::ProjectPoint(engine::Vector3 point, engine::Vector3& projPoint) {
    projPoint = engine::Vector3{0, 0, 0};
    rayOrigin_ = point;
    const float d = engine::Vector3::Dot(rayDirection_, NearPlane.normal);
    if (engine::Mathf::Abs(d) < 8 * std::numeric_limits<float>::denorm_min()) return false;
    // With that plane, a point at z 2 gives t = (-2 + 5) / 1 = 3.
    const float t = (-engine::Vector3::Dot(point, NearPlane.normal) - NearPlane.distance) / d;
    if (t <= 0) return false;
    projPoint = point + rayDirection_ * t;
    return true;
}

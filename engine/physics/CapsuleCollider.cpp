/*
 * Turns a local centre, radius, height and axis into a world capsule. The setters store a value
 * and report it through ShapeChanged; BuildShape derives the segment and radius from the
 * transform's current state on each call.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void CapsuleCollider::SetCenter(Vector3 v) {
    center_ = v;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float v) {
    radius_ = v;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float v) {
    height_ = v;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}
bool CapsuleCollider::BuildShape(ColliderShape& out) const {
    const Transform* t = transform();
    Vector3 s = t->lossyScale();
    float sc[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    // Clamped again because the friend field declaration can reach direction_ without passing
    // through SetDirection.
    int axis = std::clamp(direction_, 0, 2);
    float cross = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
    float r = std::fabs(radius_) * cross;
    // Never below the radius, so a capsule too short for its caps becomes a sphere with p0 equal
    // to p1. Radius 0.5, height 2 along y and scale (2, 3, 1) give r = 1 and half = 3, so the
    // segment ends lie 2 from the centre.
    float half = std::max(std::fabs(height_) * sc[axis] * 0.5f, r);
    Vector3 local = axis == 0 ? Vector3(1, 0, 0) : axis == 1 ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
    out.kind = ColliderKind::Capsule;
    out.center = t->TransformPoint(center_);
    out.rotation = t->rotation();
    out.radius = r;
    Vector3 a = t->rotation() * local * (half - r);
    out.p0 = out.center - a;
    out.p1 = out.center + a;
    return true;
}

}  // namespace engine

/*
 * Turns a local centre and radius into a world-space sphere; both setters end in ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 v) {
    center_ = v;
    ShapeChanged();
}
void SphereCollider::SetRadius(float v) {
    radius_ = v;
    ShapeChanged();
}
bool SphereCollider::BuildShape(ColliderShape& out) const {
    const Transform* t = transform();
    Vector3 s = t->lossyScale();
    float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    out.kind = ColliderKind::Sphere;
    out.center = t->TransformPoint(center_);
    out.rotation = t->rotation();
    // A radius of -0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5, so mirrored objects keep a
    // positive size.
    out.radius = std::fabs(radius_) * k;
    out.p0 = out.p1 = out.center;
    return true;
}

}  // namespace engine

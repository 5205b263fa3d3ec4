/*
 * Connects colliders to the physics world and answers queries about a single collider. Enabling
 * registers it, disabling or destroying unregisters it, and setting changes are passed on through
 * ShapeChanged. The queries first ask GetWorldShape for a fresh world shape and then leave the
 * geometry to shape_math, each with its own answer when there is no shape.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeMath.h"

namespace engine {

namespace {
uint64_t g_colliderOrder = 0;
}

// Pre-increment makes the first collider's order 1, and later ones count up from there.
Collider::Collider() : order_(++g_colliderOrder) { RegisterPhysicsTypes(); }

Collider::~Collider() { PhysicsWorld::Instance().Unregister(this); }

void Collider::SetIsTrigger(bool v) {
    if (isTrigger_ == v) return;
    isTrigger_ = v;
    ShapeChanged();
}

void Collider::OnEnable() { PhysicsWorld::Instance().Register(this); }
void Collider::OnDisable() { PhysicsWorld::Instance().Unregister(this); }

void Collider::ShapeChanged() { PhysicsWorld::Instance().ShapeChanged(this); }

// The transform is tested first because the box and capsule builders use it without a check of
// their own.
bool Collider::GetWorldShape(ColliderShape& out) const { return transform() && BuildShape(out); }

Bounds Collider::bounds() const {
    ColliderShape s;
    if (!GetWorldShape(s)) return Bounds(transform() ? transform()->position() : Vector3(), Vector3());
    return shape_math::ShapeBounds(s);
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

Vector3 Collider::ClosestPoint(Vector3 position) const {
    ColliderShape s;
    if (!GetWorldShape(s)) return position;
    return shape_math::ClosestPoint(s, position);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    ColliderShape s;
    // NaN needs its own test, since NaN < 0 is false and would let it through. The hit is written
    // only on success, so a miss leaves the caller's value as it was.
    if (!GetWorldShape(s) || std::isnan(maxDistance) || maxDistance < 0) return false;
    float t;
    Vector3 n;
    if (!shape_math::RayShape(ray.origin(), ray.direction(), maxDistance, s, t, n)) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = n;
    return true;
}

bool Collider::Overlaps(const Collider& a, const Collider& b) {
    ColliderShape sa, sb;
    return a.GetWorldShape(sa) && b.GetWorldShape(sb) && shape_math::Overlap(sa, sb);
}

// --- world shapes from the transform -----------------------------------------

namespace {
Vector3 AbsScale(const Transform* t) {
    Vector3 s = t->lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
}  // namespace

namespace physics_detail {
void BoxShape(const Transform* t, Vector3 center, Vector3 size, ColliderShape& out) {
    Vector3 sc = AbsScale(t);
    out.kind = ColliderKind::Box;
    out.center = t->TransformPoint(center);
    out.rotation = t->rotation();
    // Absolute values keep mirrored scales and negative sizes from giving negative extents: size
    // -2 at scale 3 gives 2 * 3 * 0.5 = 3.
    out.halfExtents = Vector3(std::fabs(size.x) * sc.x, std::fabs(size.y) * sc.y, std::fabs(size.z) * sc.z) * 0.5f;
}
}  // namespace physics_detail

}  // namespace engine

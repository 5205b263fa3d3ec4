#pragma once
// Base of the 3D colliders. A collider takes part in queries and trigger contacts while it is enabled on an
// active object; it is placed by its transform (position, rotation and scale). Behaviours on a collider's object
// that also derive from TriggerHandler hear of its trigger contacts.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Rigidbody;

enum class ColliderKind : uint8_t { Box, Sphere, Capsule, Mesh };

// A collider in world space: a box (centre, rotation, half extents), a sphere (centre, radius) or a capsule (the
// segment p0-p1 swept by a radius).
struct ColliderShape {
    ColliderKind kind = ColliderKind::Box;  // mesh colliders answer Box
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;
    float radius = 0;
    Vector3 p0, p1;
};

// Receives the trigger contacts of the colliders on its object (a behaviour derives from it as well).
class TriggerHandler {
public:
    virtual ~TriggerHandler() = default;
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    virtual ColliderKind kind() const = 0;
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool v);
    // World axis-aligned bounds; empty (zero size at the object) while there is no shape (a meshless mesh collider).
    Bounds bounds() const;
    // The rigid body on this object or the nearest ancestor.
    Rigidbody* attachedRigidbody() const;
    // The point of this collider nearest to `position`: the point itself when it lies inside.
    Vector3 ClosestPoint(Vector3 position) const;
    // This collider alone; a ray starting inside it does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // False for a collider without a shape (a mesh collider without a mesh).
    bool GetWorldShape(ColliderShape& out) const;
    // Exact overlap of two colliders' shapes (false when either has none).
    static bool Overlaps(const Collider& a, const Collider& b);

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();
    // A shape setting changed: queries see the new shape.
    void ShapeChanged();
    virtual bool BuildShape(ColliderShape& out) const = 0;

private:
    friend class PhysicsWorld;
    template <class F, class C>
    friend void DeclareColliderFields(F& field, C& c);
    bool isTrigger_ = false;
    uint64_t order_ = 0;       // creation order: ties between hits go by it
    size_t worldSlot_ = SIZE_MAX;  // place in the world's list while registered
};

}  // namespace engine

#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// The radius scales by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    ColliderKind kind() const override { return ColliderKind::Sphere; }
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 v);
    float radius() const { return radius_; }
    void SetRadius(float v);

protected:
    bool BuildShape(ColliderShape& out) const override;

private:
    template <class F, class C>
    friend void DeclareSphereColliderFields(F& field, C& c);
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine

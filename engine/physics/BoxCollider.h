/*
 * Declares the box collider, whose centre and size are in the object's local space and become a
 * world box through BuildShape.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    ColliderKind kind() const override { return ColliderKind::Box; }
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 v);
    Vector3 size() const { return size_; }
    void SetSize(Vector3 v);

protected:
    bool BuildShape(ColliderShape& out) const override;

private:
    template <class F, class C>
    friend void DeclareBoxColliderFields(F& field, C& c);
    Vector3 center_;
    // One unit per side before the transform's scale applies.
    Vector3 size_{1, 1, 1};
};

}  // namespace engine

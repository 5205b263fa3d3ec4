#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (direction 0 x, 1 y, 2 z); height counts the end caps. The radius scales by
// the larger of the two cross axes of the object's scale, the height by the axis's own.
class CapsuleCollider : public Collider {
public:
    ColliderKind kind() const override { return ColliderKind::Capsule; }
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 v);
    float radius() const { return radius_; }
    void SetRadius(float v);
    float height() const { return height_; }
    void SetHeight(float v);
    int direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    bool BuildShape(ColliderShape& out) const override;

private:
    template <class F, class C>
    friend void DeclareCapsuleColliderFields(F& field, C& c);
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine

/*
 * Holds a box's local centre and size, reports each change through ShapeChanged, and leaves the
 * world shape to the shared BoxShape helper, which always yields one.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace engine {
namespace physics_detail {
void BoxShape(const Transform* t, Vector3 center, Vector3 size, ColliderShape& out);
}

void BoxCollider::SetCenter(Vector3 v) {
    center_ = v;
    ShapeChanged();
}
void BoxCollider::SetSize(Vector3 v) {
    size_ = v;
    ShapeChanged();
}
bool BoxCollider::BuildShape(ColliderShape& out) const {
    physics_detail::BoxShape(transform(), center_, size_, out);
    return true;
}

}  // namespace engine

/*
 * Ties field names to the members of the colliders and the rigid body and hands these lists to the
 * component registry. Each Declare template calls the visitor `field` once per name and member,
 * and is generic in both visitor and object, so one list serves whatever pair the registry passes
 * in. The collider lists begin with the shared one, so `isTrigger` is visited before a kind's own
 * fields.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

template <class F, class C>
void DeclareColliderFields(F& field, C& c) {
    field("isTrigger", c.isTrigger_);
}
template <class F, class C>
void DeclareBoxColliderFields(F& field, C& c) {
    DeclareColliderFields(field, c);
    field("center", c.center_);
    field("size", c.size_);
}
template <class F, class C>
void DeclareSphereColliderFields(F& field, C& c) {
    DeclareColliderFields(field, c);
    field("center", c.center_);
    field("radius", c.radius_);
}
template <class F, class C>
void DeclareCapsuleColliderFields(F& field, C& c) {
    DeclareColliderFields(field, c);
    field("center", c.center_);
    field("radius", c.radius_);
    field("height", c.height_);
    field("direction", c.direction_);
}
template <class F, class C>
void DeclareMeshColliderFields(F& field, C& c) {
    DeclareColliderFields(field, c);
    field("sharedMesh", c.mesh_);
    field("convex", c.convex_);
}
template <class F, class C>
void DeclareRigidbodyFields(F& field, C& c) {
    field("isKinematic", c.isKinematic_);
    field("useGravity", c.useGravity_);
    field("constraints", c.constraints_);
    field("mass", c.mass_);
}

void RegisterPhysicsTypes() {
    // The flag needs no run-time initialization, so a call from another file's static initializer
    // already finds it usable. It is set before the registrations, and a later call returns
    // without registering anything twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponentFields<BoxCollider>("BoxCollider", [](auto& f, auto& c) { DeclareBoxColliderFields(f, c); });
    RegisterComponentFields<SphereCollider>("SphereCollider",
                                            [](auto& f, auto& c) { DeclareSphereColliderFields(f, c); });
    RegisterComponentFields<CapsuleCollider>("CapsuleCollider",
                                             [](auto& f, auto& c) { DeclareCapsuleColliderFields(f, c); });
    RegisterComponentFields<MeshCollider>("MeshCollider", [](auto& f, auto& c) { DeclareMeshColliderFields(f, c); });
    RegisterComponentFields<Rigidbody>("Rigidbody", [](auto& f, auto& c) { DeclareRigidbodyFields(f, c); });
}

// Runs the registration during static initialization through the comma operator; the value itself
// is just `true`.
const bool kPhysicsTypesRegistered = (RegisterPhysicsTypes(), true);

}  // namespace engine

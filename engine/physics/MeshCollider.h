#pragma once
// A mesh collider stands for its mesh's bounds as a box. Without a mesh it is no collider (one warning).
#include <optional>

#include "engine/core/AssetHandle.h"
#include "engine/content/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    ColliderKind kind() const override { return ColliderKind::Mesh; }
    Mesh* sharedMesh() const { return mesh_.Get(); }
    void SetSharedMesh(AssetHandle<Mesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool v) { convex_ = v; }
    // The bounds a mesh record carries: "bounds" {"center": [x, y, z], "size": [x, y, z]}, else those of its
    // "vertices" (a flat list x, y, z, ...); none for a record with neither.
    static std::optional<Bounds> MeshBounds(const Mesh& mesh);

protected:
    bool BuildShape(ColliderShape& out) const override;

private:
    template <class F, class C>
    friend void DeclareMeshColliderFields(F& field, C& c);
    AssetHandle<Mesh> mesh_;
    bool convex_ = false;
    mutable bool warned_ = false;
};

}  // namespace engine

/*
 * Stands a mesh in as an oriented box. BuildShape reads the bounds from the mesh's JSON properties
 * through MeshBounds and places them with the same helper as a box collider; with no usable bounds
 * it warns once and reports no shape.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace physics_detail {
void BoxShape(const Transform* t, Vector3 center, Vector3 size, ColliderShape& out);
}

namespace {
bool ReadVec(const nlohmann::json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    float v[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        v[i] = j[i].get<float>();
        if (!std::isfinite(v[i])) return false;
    }
    out = Vector3(v[0], v[1], v[2]);
    return true;
}
}  // namespace

void MeshCollider::SetSharedMesh(AssetHandle<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // A newly assigned mesh earns its own warning if it has no bounds either.
    warned_ = false;
    ShapeChanged();
}

std::optional<Bounds> MeshCollider::MeshBounds(const Mesh& mesh) {
    const nlohmann::json& p = mesh.properties();
    if (!p.is_object()) return std::nullopt;
    if (auto it = p.find("bounds"); it != p.end() && it->is_object()) {
        Vector3 c, s;
        // The contains tests must come first, as operator[] on const JSON requires the key to
        // exist. Malformed bounds don't fail here but fall through to the vertices.
        if (it->contains("center") && it->contains("size") && ReadVec((*it)["center"], c) && ReadVec((*it)["size"], s))
            return Bounds(c, s);
    }
    if (auto it = p.find("vertices"); it != p.end() && it->is_array() && it->size() >= 3 && it->size() % 3 == 0) {
        Vector3 mn, mx;
        for (size_t i = 0; i < it->size(); i += 3) {
            Vector3 v;
            // One bad or non-finite coordinate rejects the whole list instead of giving bounds
            // that leave part of the mesh out.
            if (!ReadVec(nlohmann::json::array({(*it)[i], (*it)[i + 1], (*it)[i + 2]}), v)) return std::nullopt;
            // The first vertex seeds both corners; starting from the origin would stretch the box
            // to include it. Vertices (1, 1, 1) and (3, 2, 1) give centre (2, 1.5, 1) and size (2,
            // 1, 0).
            mn = i == 0 ? v : Vector3::Min(mn, v);
            mx = i == 0 ? v : Vector3::Max(mx, v);
        }
        Bounds b;
        b.SetMinMax(mn, mx);
        return b;
    }
    return std::nullopt;
}

bool MeshCollider::BuildShape(ColliderShape& out) const {
    Mesh* mesh = mesh_.Get();
    std::optional<Bounds> b = mesh ? MeshBounds(*mesh) : std::nullopt;
    if (!b) {
        // Shapes are rebuilt for each query, so without this flag the log would fill; it is
        // mutable because building is const.
        if (!warned_) {
            warned_ = true;
            Log::Warning(mesh ? "MeshCollider: the mesh has no bounds; it counts as no collider"
                              : "MeshCollider: no mesh; it counts as no collider",
                         gameObject());
        }
        return false;
    }
    physics_detail::BoxShape(transform(), b->center, b->size(), out);
    // Must follow BoxShape, which sets the kind to Box.
    out.kind = ColliderKind::Mesh;
    return true;
}

}  // namespace engine

/*
 * Builds mesh geometry in memory and keeps its bounds, which come from the JSON record, from the
 * vertices whenever SetVertices runs, or from a caller. SetTriangles checks indices against the
 * vertices present at that moment, so vertices have to be set first.
 */
#include "engine/content/Mesh.h"

#include <cmath>

namespace engine {

namespace {
void ReadThree(const nlohmann::json& v, float* out) {
    if (!v.is_array() || v.size() != 3) return;
    float f[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return;
        f[i] = v[i].get<float>();
        // Checked after the narrowing to float. The output is written only once all three values
        // pass, so a bad triple leaves the caller's zeros in place.
        if (!std::isfinite(f[i])) return;
    }
    for (int i = 0; i < 3; ++i) out[i] = f[i];
}
}  // namespace

Mesh::Mesh(nlohmann::json record) : RecordAsset(std::move(record)) {
    const nlohmann::json& p = properties();
    if (!p.is_object()) return;
    auto it = p.find("bounds");
    if (it == p.end() || !it->is_object()) return;
    float c[3] = {0, 0, 0}, s[3] = {0, 0, 0};
    if (it->contains("center")) ReadThree((*it)["center"], c);
    if (it->contains("size")) ReadThree((*it)["size"], s);
    bounds_ = Bounds(Vector3{c[0], c[1], c[2]}, Vector3{s[0], s[1], s[2]});
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
}

void Mesh::SetSubMeshCount(int n) { subMeshes_.resize(size_t(n < 0 ? 0 : n)); }

bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0 || triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || size_t(i) >= vertices_.size()) return false;
    // Setting sub-mesh 2 on a mesh that has none makes three, with 0 and 1 left empty.
    if (size_t(subMesh) >= subMeshes_.size()) subMeshes_.resize(size_t(subMesh) + 1);
    subMeshes_[size_t(subMesh)] = std::move(triangles);
    return true;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // Shared empty list, so an index out of range still returns a reference that stays valid.
    static const std::vector<int> none;
    return subMesh >= 0 && size_t(subMesh) < subMeshes_.size() ? subMeshes_[size_t(subMesh)] : none;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
}

}  // namespace engine

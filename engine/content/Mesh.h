#pragma once
// A mesh: vertices, texture coordinates, triangles per sub-mesh and bounds.
// Made in code, or from a record that gives only its bounds:
//   {"bounds": {"center": [0, 0, 0], "size": [1, 1, 1]}}
#include <vector>

#include "engine/content/ClassIds.h"
#include "engine/content/RecordAsset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh : public RecordAsset {
public:
    static constexpr int kClassId = ClassId::Mesh;
    Mesh() = default;
    explicit Mesh(nlohmann::json record);
    int classId() const override { return kClassId; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Setting vertices recalculates the bounds.
    void SetVertices(std::vector<Vector3> v);
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetUV(std::vector<Vector2> uv) { uv_ = std::move(uv); }
    int subMeshCount() const { return int(subMeshes_.size()); }
    void SetSubMeshCount(int n);
    // Indices outside the vertices are refused (false).
    bool SetTriangles(std::vector<int> triangles, int subMesh);
    const std::vector<int>& GetTriangles(int subMesh) const;
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    void Clear();

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
};

}  // namespace engine

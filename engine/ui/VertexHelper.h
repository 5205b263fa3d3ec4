#pragma once
// What a graphic's mesh hook fills: vertices (position in the graphic's own rectangle space, colour, uv) and
// triangles over them. The canvas draws exactly what the hook left here.
#include <cstdint>

#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/GraphicMesh.h"

namespace engine {

class Texture;

class VertexHelper {
public:
    explicit VertexHelper(GraphicMesh& mesh) : mesh_(mesh) {}

    void Clear() { mesh_.Clear(); }
    int currentVertCount() const { return int(mesh_.vertices.size()); }
    int currentIndexCount() const { return int(mesh_.indices.size()); }

    void AddVert(Vector3 position, Color32 color, Vector2 uv) {
        mesh_.vertices.push_back({Vector2(position.x, position.y), uv, color});
    }
    void AddVert(const UIVertex& v) { mesh_.vertices.push_back(v); }
    // Indices into the vertices added so far; a triangle naming a missing vertex is dropped.
    void AddTriangle(int a, int b, int c);
    // Four corners from the lower left, clockwise, as two triangles.
    void AddQuad(Rect r, Rect uv, Color32 c) { mesh_.AddQuad(r, uv, c); }

    // The texture the triangles sample (null: white).
    void SetTexture(const Texture* t) { mesh_.texture = t; }

    const GraphicMesh& mesh() const { return mesh_; }
    GraphicMesh& mesh() { return mesh_; }

private:
    GraphicMesh& mesh_;
};

}  // namespace engine

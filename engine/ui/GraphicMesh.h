#pragma once
// The geometry the canvas draws for a graphic, in the graphic's own rectangle space: one function per kind, the
// default mesh hooks of those kinds (Graphic::OnPopulateMesh).
// Images by type (simple, sliced by the sprite's border, tiled at the sprite's size, filled), raw images (their
// texture and uv rectangle) and any other graphic as its rectangle; labels build theirs from the text generator.
#include <cstdint>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Graphic;
class Image;
class RawImage;
class Texture;

struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color32 color;
};

struct GraphicMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    const Texture* texture = nullptr;  // null: white
    // Labels: the code point of each quad (vertices 4k..4k+3, upper left, upper right, lower right, lower left).
    std::vector<uint32_t> glyphs;
    void Clear() {
        vertices.clear();
        indices.clear();
        glyphs.clear();
        texture = nullptr;
    }
    void AddQuad(Rect r, Rect uv, Color32 c);
};

namespace graphic_mesh {
void PopulateImage(const Image& image, GraphicMesh& out);
void PopulateRawImage(const RawImage& image, GraphicMesh& out);
void PopulateRect(const Graphic& graphic, GraphicMesh& out);
// What the graphic's own mesh hook makes, into `out` (cleared first).
void Populate(Graphic& graphic, GraphicMesh& out);
}  // namespace graphic_mesh

}  // namespace engine

/*
 * Builds the vertices and triangles of rectangles, raw images and images. PopulateImage picks a
 * builder by image type, and each builder appends to the mesh it is given, in the graphic's own
 * rectangle space, through AddQuad or, for radial fills, Sector. Nothing but Populate clears the
 * mesh here, so callers of the other functions must pass one that is already empty. Missing
 * sprites fall back to a plain quad over the full 0 to 1 texture range.
 */
#include "engine/ui/GraphicMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

// Corners go bottom-left, top-left, top-right, bottom-right, split into two triangles along the
// diagonal from the first to the third. Indices are offset by the vertices already there: a second
// quad starts at 4 and adds 4, 5, 6, 6, 7, 4.
void GraphicMesh::AddQuad(Rect r, Rect uv, Color32 c) {
    const uint32_t b = uint32_t(vertices.size());
    vertices.push_back({{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, c});
    vertices.push_back({{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, c});
    vertices.push_back({{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, c});
    vertices.push_back({{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, c});
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(b + i);
}

namespace {

// A graphic on a plain transform has no rectangle and gets a default one.
Rect OwnRect(const Graphic& g) { return g.rect() ? g.rect()->rect() : Rect(); }

Rect SpriteUv(const Sprite& s) {
    const Vector2 a = s.uvMin(), b = s.uvMax();
    return Rect::MinMaxRect(a.x, a.y, b.x, b.y);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

void Simple(const Image& img, const Sprite* sp, Rect r, Color32 c, GraphicMesh& out) {
    // All four sizes must be positive, since they are divided by below.
    if (sp && img.preserveAspect() && sp->rect().width > 0 && sp->rect().height > 0 && r.width > 0 && r.height > 0) {
        const float aspect = sp->rect().width / sp->rect().height;
        // The rectangle is wider than the sprite, so the height decides and the spare width is
        // split evenly. A square sprite in 200 by 100 gets a width of 100, moved right by 50.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    out.AddQuad(r, sp ? SpriteUv(*sp) : Rect(0, 0, 1, 1), c);
}

// Cuts the rectangle into a 3 by 3 grid: corners keep the border size, edges stretch along one
// axis and the middle along both.
void Sliced(const Image& img, const Sprite& sp, Rect r, Color32 c, GraphicMesh& out) {
    const Vector4 b = sp.border();  // left, bottom, right, top (sprite pixels)
    const float ppu = img.pixelsPerUnit() > 0 ? img.pixelsPerUnit() : 1.0f;
    float l = b.x / ppu, bo = b.y / ppu, ri = b.z / ppu, t = b.w / ppu;
    // Borders wider than the rectangle shrink together.
    if (l + ri > r.width && l + ri > 0) {
        // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving no middle
        // column.
        const float k = r.width / (l + ri);
        l *= k, ri *= k;
    }
    if (bo + t > r.height && bo + t > 0) {
        const float k = r.height / (bo + t);
        bo *= k, t *= k;
    }
    const Rect uv = SpriteUv(sp);
    const Texture2D* tex = sp.texture();
    const float tw = tex ? float(tex->width()) : 1, th = tex ? float(tex->height()) : 1;
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
    // Texture cuts use the unscaled borders in texels, so shrunken borders squeeze their part of
    // the picture instead of cropping it.
    const float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips empty cells, such as the left column of a sprite without a left border.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            out.AddQuad(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                        Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), c);
        }
}

void Tiled(const Image& img, const Sprite& sp, Rect r, Color32 c, GraphicMesh& out) {
    const float ppu = img.pixelsPerUnit() > 0 ? img.pixelsPerUnit() : 1.0f;
    const float tw = sp.rect().width / ppu, th = sp.rect().height / ppu;
    // Written as a negated test so that a NaN tile size is turned away too. A tile size of zero
    // would keep the loops below from ever advancing.
    if (!(tw > 0) || !(th > 0) || r.width <= 0 || r.height <= 0) return;
    // A sprite tiny against its rectangle would make millions of quads: draw it stretched instead.
    if (r.width / tw * (r.height / th) > 65536) return Simple(img, &sp, r, c, out);
    const Rect uv = SpriteUv(sp);
    for (float y = r.yMin(); y < r.yMax(); y += th) {
        // The last row and column are cut at the rectangle's edge and their uv with them: tiles
        // 100 wide in a width of 250 end with one 50 wide that shows the left half of the sprite.
        const float y1 = std::min(y + th, r.yMax());
        for (float x = r.xMin(); x < r.xMax(); x += tw) {
            const float x1 = std::min(x + tw, r.xMax());
            out.AddQuad(Rect::MinMaxRect(x, y, x1, y1),
                        Rect::MinMaxRect(uv.xMin(), uv.yMin(), Lerp(uv.xMin(), uv.xMax(), (x1 - x) / tw),
                                         Lerp(uv.yMin(), uv.yMax(), (y1 - y) / th)),
                        c);
        }
    }
}

// A point of the rectangle, with its coordinate.
UIVertex At(Rect r, Rect uv, Vector2 p, Color32 c) {
    // A flat rectangle would divide by zero, so its coordinate stays at the start of the uv range.
    const float tx = r.width != 0 ? (p.x - r.xMin()) / r.width : 0, ty = r.height != 0 ? (p.y - r.yMin()) / r.height : 0;
    return {p, {Lerp(uv.xMin(), uv.xMax(), tx), Lerp(uv.yMin(), uv.yMax(), ty)}, c};
}

// Where the ray from `centre` at `angle` (degrees, counter-clockwise from +x) leaves the rectangle.
Vector2 Exit(Rect r, Vector2 centre, float angle) {
    const double a = double(angle) * 3.14159265358979323846 / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    double t = 1e30;
    // Each side the ray heads for limits its length, and the nearest wins. The small threshold
    // matters when the centre lies on an edge: at 90 degrees the computed cosine is about 6e-17,
    // not 0, and from the bottom-right corner the right side would then cut the ray to length 0.
    if (dx > 1e-9) t = std::min(t, (r.xMax() - centre.x) / dx);
    if (dx < -1e-9) t = std::min(t, (r.xMin() - centre.x) / dx);
    if (dy > 1e-9) t = std::min(t, (r.yMax() - centre.y) / dy);
    if (dy < -1e-9) t = std::min(t, (r.yMin() - centre.y) / dy);
    if (t > 1e29) t = 0;
    return {float(centre.x + dx * t), float(centre.y + dy * t)};
}

// The part of the rectangle swept from `start` by `sweep` degrees (negative: clockwise) around `centre`.
void Sector(Rect r, Rect uv, Vector2 centre, float start, float sweep, Color32 c, GraphicMesh& out) {
    if (sweep == 0) return;
    std::vector<float> angles{start};
    const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    // Corners inside the sweep, in sweep order.
    std::vector<float> corners;
    for (Vector2 k : {Vector2(r.xMin(), r.yMin()), Vector2(r.xMax(), r.yMin()), Vector2(r.xMax(), r.yMax()),
                      Vector2(r.xMin(), r.yMax())}) {
        // The centre may itself be a corner, and a corner at the centre has no direction.
        if (k.x == centre.x && k.y == centre.y) continue;
        float a = float(std::atan2(double(k.y - centre.y), double(k.x - centre.x)) * 180.0 / 3.14159265358979323846);
        // atan2 gives -180 to 180, while sweeps here run from -360 to 450, so every whole turn
        // that could fall inside is tried. The bounds are strict because both ends are added
        // separately.
        for (float turn = -720; turn <= 720; turn += 360)
            if (a + turn > lo && a + turn < hi) corners.push_back(a + turn);
    }
    std::sort(corners.begin(), corners.end());
    if (sweep < 0) std::reverse(corners.begin(), corners.end());
    angles.insert(angles.end(), corners.begin(), corners.end());
    angles.push_back(start + sweep);
    const uint32_t base = uint32_t(out.vertices.size());
    out.vertices.push_back(At(r, uv, centre, c));
    for (float a : angles) out.vertices.push_back(At(r, uv, Exit(r, centre, a), c));
    // The centre is at base and the rim points follow from base + 1, so n rim points make n - 1
    // triangles.
    for (uint32_t i = 1; i + 1 < uint32_t(angles.size()) + 1; ++i) {
        out.indices.push_back(base);
        out.indices.push_back(base + i);
        out.indices.push_back(base + i + 1);
    }
}

void Filled(const Image& img, const Sprite* sp, Rect r, Color32 c, GraphicMesh& out) {
    const float amount = std::clamp(img.fillAmount(), 0.0f, 1.0f);
    if (amount <= 0) return;
    const Rect uv = sp ? SpriteUv(*sp) : Rect(0, 0, 1, 1);
    const int origin = img.fillOrigin();
    const bool cw = img.fillClockwise();
    switch (img.fillMethod()) {
        case Image::FillMethod::Horizontal: {
            const float w = r.width * amount;
            // Origin 1 fills from the right, any other value from the left. The uv is cropped to
            // match: a quarter filled from the right covers the last quarter of both the rectangle
            // and the sprite.
            const Rect part = origin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
            out.AddQuad(part, Rect::MinMaxRect(At(r, uv, {part.xMin(), 0}, c).uv.x, uv.yMin(),
                                               At(r, uv, {part.xMax(), 0}, c).uv.x, uv.yMax()), c);
            return;
        }
        case Image::FillMethod::Vertical: {
            const float h = r.height * amount;
            const Rect part = origin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
            out.AddQuad(part, Rect::MinMaxRect(uv.xMin(), At(r, uv, {0, part.yMin()}, c).uv.y, uv.xMax(),
                                               At(r, uv, {0, part.yMax()}, c).uv.y), c);
            return;
        }
        case Image::FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right; the quarter between the corner's edges.
            static const Vector2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float kFrom[4] = {0, 270, 180, 90};
            // Wraps any origin into 0 to 3, negative ones included: -1 becomes 3.
            const int o = ((origin % 4) + 4) % 4;
            const Vector2 centre(r.xMin() + kCorner[o].x * r.width, r.yMin() + kCorner[o].y * r.height);
            const float sweep = 90 * amount;
            // Clockwise starts at the far edge of the same quarter and sweeps back, so a full
            // amount covers the same area either way.
            if (cw) Sector(r, uv, centre, kFrom[o] + 90, -sweep, c, out);
            else Sector(r, uv, centre, kFrom[o], sweep, c, out);
            return;
        }
        case Image::FillMethod::Radial180: {
            // Origins: bottom, left, top, right edge centres; the half inside the rectangle.
            static const Vector2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            // The angle at which the inner half begins, going counter-clockwise; from the left
            // edge that is 270 to 450, through +x.
            static const float kFrom[4] = {0, 270, 180, 90};
            const int o = ((origin % 4) + 4) % 4;
            const Vector2 centre(r.xMin() + kEdge[o].x * r.width, r.yMin() + kEdge[o].y * r.height);
            const float sweep = 180 * amount;
            if (cw) Sector(r, uv, centre, kFrom[o] + 180, -sweep, c, out);
            else Sector(r, uv, centre, kFrom[o], sweep, c, out);
            return;
        }
        case Image::FillMethod::Radial360: {
            // Origins: bottom, right, top, left.
            static const float kStart[4] = {270, 0, 90, 180};
            const int o = ((origin % 4) + 4) % 4;
            const Vector2 centre(r.xMin() + r.width * 0.5f, r.yMin() + r.height * 0.5f);
            // Angles grow counter-clockwise, hence the negative sweep for clockwise.
            Sector(r, uv, centre, kStart[o], cw ? -360 * amount : 360 * amount, c, out);
            return;
        }
    }
}

}  // namespace

void graphic_mesh::PopulateImage(const Image& img, GraphicMesh& out) {
    const Sprite* sp = img.activeSprite();
    out.texture = sp ? sp->texture() : nullptr;
    const Rect r = OwnRect(img);
    const Color32 c(img.color());
    // A sprite without area draws nothing, unlike a missing sprite, which draws a plain coloured
    // quad.
    if (sp && (sp->rect().width <= 0 || sp->rect().height <= 0)) return;
    switch (img.type()) {
        case Image::Type::Simple: return Simple(img, sp, r, c, out);
        case Image::Type::Sliced:
            // Without borders there is nothing to slice, so the sprite is drawn as a simple one.
            if (sp && sp->border() != Vector4()) return Sliced(img, *sp, r, c, out);
            return Simple(img, sp, r, c, out);
        case Image::Type::Tiled:
            if (sp) return Tiled(img, *sp, r, c, out);
            return Simple(img, sp, r, c, out);
        case Image::Type::Filled: return Filled(img, sp, r, c, out);
    }
}

void graphic_mesh::PopulateRawImage(const RawImage& img, GraphicMesh& out) {
    // A plain pointer that keeps nothing alive; the image owns the texture, and SetTexture marks
    // the mesh dirty so that this is set anew.
    out.texture = img.texture().get();
    out.AddQuad(OwnRect(img), img.uvRect(), Color32(img.color()));
}

void graphic_mesh::PopulateRect(const Graphic& g, GraphicMesh& out) {
    out.AddQuad(OwnRect(g), Rect(0, 0, 1, 1), Color32(g.color()));
}

// Runs the virtual hook, so overrides count, but goes past the cache in UpdatedMesh: the graphic's
// own mesh and dirty flag are not touched here.
void graphic_mesh::Populate(Graphic& g, GraphicMesh& out) {
    out.Clear();
    VertexHelper vh(out);
    g.OnPopulateMesh(vh);
}

}  // namespace engine

/*
 * Paints sprites and canvas graphics into a raster target in one sorted order. DrawForCamera and
 * DrawOverlays gather Items, one per sprite or per sorting canvas under a root, and pass DrawItems
 * a projector from world points to pixels. DrawItems sorts them, draws sprites itself and sends
 * graphics through DrawGraphic, which applies group alpha, clipping, registered programs and glyph
 * maps. AddCanvasItems must refresh a root's depths before DrawItems filters and sorts by them.
 * The program table is static and shared by all painting.
 */
#include "engine/render/CanvasPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/content/RenderTexture.h"
#include "engine/content/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/GlyphCache.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicMesh.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Renderers.h"
#include "engine/ui/SortingLayer.h"

namespace engine {

namespace {

// World points to target pixels; NaN for a point that has no place (behind the camera).
using Projector = std::function<Vector2(Vector3)>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The result is half-open: 2.3 to 5.6 gives 2 to 6, the pixels 2 to 5 with centres 2.5 to 5.5.
// Rectangles that share an edge value therefore share no pixel.
PixelRect PixelsOf(float x0, float y0, float x1, float y1) {
    // Pixels whose centres fall inside.
    auto lo = [](float v) { return int(std::ceil(double(v) - 0.5)); };
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return {0, 0, 0, 0};
    auto cl = [](double v) { return int(std::clamp(v, -1.0e9, 1.0e9)); };
    return {cl(lo(x0)), cl(lo(y0)), cl(lo(x1)), cl(lo(y1))};
}

// A rectangle of a space (given by its matrix to world) in target pixels, as the box of its corners.
PixelRect ProjectRect(const Matrix4x4& toWorld, Rect r, const Projector& project) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // A rotated mask clips to the upright box around it, not to its tilted edges.
    for (Vector3 p : {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMax(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
                      Vector3(r.xMax(), r.yMax(), 0)}) {
        const Vector2 q = project(toWorld.MultiplyPoint3x4(p));
        // One corner without a place empties the whole rectangle, so a graphic clipped by it is
        // not drawn.
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return {0, 0, 0, 0};
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return PixelsOf(x0, y0, x1, y1);
}

// Draws quads or triangles of `mesh` (positions already in target pixels).
void DrawMesh(const RasterTarget& target, const std::vector<RasterVertex>& v, const std::vector<uint32_t>& idx,
              const RasterTexture& tex, const RasterState& state) {
    // Axis-aligned quads as the canvas makes them take the row path.
    const size_t n = idx.size();
    size_t t = 0;
    // Takes six indices at a time while they follow the pattern b, b+1, b+2, b+2, b+3, b. The
    // first group that differs ends the loop, and everything from there on is drawn as plain
    // triangles, which keeps the mesh's order.
    for (; t + 5 < n; t += 6) {
        const uint32_t b = idx[t];
        if (!(idx[t + 1] == b + 1 && idx[t + 2] == b + 2 && idx[t + 3] == b + 2 && idx[t + 4] == b + 3 &&
              idx[t + 5] == b && b + 3 < v.size()))
            break;
        const RasterVertex &a = v[b], &c = v[b + 2];
        // Corners 0 and 1 must share x, and 1 and 2 must share y. NaN equals nothing, so a quad
        // with an unplaced corner never reaches DrawRect.
        const bool aligned = v[b].x == v[b + 1].x && v[b + 2].x == v[b + 3].x && v[b].y == v[b + 3].y &&
                             v[b + 1].y == v[b + 2].y && v[b].u == v[b + 1].u && v[b + 2].u == v[b + 3].u &&
                             v[b].v == v[b + 3].v && v[b + 1].v == v[b + 2].v;
        const bool flat = a.color == v[b + 1].color && a.color == c.color && a.color == v[b + 3].color;
        if (aligned && flat) Rasterizer::DrawRect(target, a.x, a.y, c.x, c.y, a.u, a.v, c.u, c.v, a.color, tex, state);
        else Rasterizer::DrawTriangles(target, v.data(), v.size(), idx.data() + t, 6, tex, state);
    }
    if (t < n) Rasterizer::DrawTriangles(target, v.data(), v.size(), idx.data() + t, n - t, tex, state);
}

// One entry of the draw order: either sprite is set, or root and sorting are.
struct Item {
    int32_t layer = 0, order = 0;
    float distance = 0;
    size_t seq = 0;
    SpriteRenderer* sprite = nullptr;
    Canvas* root = nullptr;
    const Canvas* sorting = nullptr;  // the graphics drawn: those whose sorting canvas this is
};

std::unordered_map<std::string, CanvasPainter::Program>& Programs() {
    // Built on first use, so a program can be registered from a static initializer in another
    // source file.
    static std::unordered_map<std::string, CanvasPainter::Program> programs;
    return programs;
}

void DrawGraphic(Graphic& g, Canvas& root, const RasterTarget& target, const Projector& project,
                 std::vector<RasterVertex>& verts) {
    // What the graphic's mesh hook made (run again when it was marked dirty).
    const GraphicMesh& mesh = g.UpdatedMesh();
    if (mesh.indices.empty()) return;
    RasterState state;
    state.clip = {0, 0, target.width, target.height};
    if (CanvasGroup::enabledCount() > 0) {
        const float a = CanvasGroup::AlphaFor(g.transform());
        // Written as a negation so that NaN is dropped along with zero and negative alpha.
        if (!(a > 0)) return;
        // An alpha of 0.5 gives 127.5, which rounds to 128.
        state.alpha = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
    const Matrix4x4& canvasToWorld = root.transform()->localToWorldMatrix();
    // The clip rectangle is in canvas space, so it goes through the root's matrix and not the
    // graphic's own.
    if (g.hasRectClipping()) state.clip = state.clip.Intersect(ProjectRect(canvasToWorld, g.clipRect(), project));
    if (g.maskable()) {
        // Masks on its own canvas only: from its object up to the canvas's.
        const Transform* stop = g.canvas() ? g.canvas()->transform() : nullptr;
        for (const Transform* t = g.transform(); t; t = t->parent()) {
            if (auto* m = t->gameObject()->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled())
                state.clip = state.clip.Intersect(ProjectRect(canvasToWorld, m->canvasRect(), project));
            // Tested after the mask lookup, so a mask on the canvas's own object still counts.
            // Without a canvas the walk runs to the top of the hierarchy.
            if (t == stop) break;
        }
    }
    if (state.clip.empty()) return;
    const Matrix4x4& toWorld = g.transform()->localToWorldMatrix();
    // The buffer is shared by successive graphics to reuse its storage; its contents hold only for
    // the current one.
    verts.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const UIVertex& u = mesh.vertices[i];
        const Vector2 p = project(toWorld.MultiplyPoint3x4(Vector3(u.position.x, u.position.y, 0)));
        verts[i] = {p.x, p.y, u.uv.x, u.uv.y, u.color};
    }
    if (mesh.glyphs.empty()) {
        // A program replaces the plain textured draw, but only for meshes without glyphs. It gets
        // vertices already in pixels and a projector that takes canvas-space points. A shader name
        // with no registered program falls through to DrawMesh.
        if (const Material* m = g.material().get(); m && !Programs().empty()) {
            if (auto it = Programs().find(m->shaderName()); it != Programs().end()) {
                it->second(target, verts, mesh.indices, state, *m,
                           [&](Vector3 p) { return project(canvasToWorld.MultiplyPoint3x4(p)); });
                return;
            }
        }
        DrawMesh(target, verts, mesh.indices, CanvasPainter::View(mesh.texture), state);
        return;
    }
    // One coverage map per glyph box.
    std::vector<uint32_t> quad(6);
    // Each glyph owns four vertices and six indices: glyph 2 uses vertices 8 to 11 and indices 12
    // to 17. The bound stops at the last complete set of indices.
    for (size_t k = 0; k < mesh.glyphs.size() && k * 6 + 5 < mesh.indices.size(); ++k) {
        const RasterVertex &a = verts[k * 4], &c = verts[k * 4 + 2];
        // The map is requested at the box's size on the target, rounded to whole pixels: a width
        // of 10.3 asks for 10.
        const int w = int(std::lround(std::abs(double(c.x) - a.x))), h = int(std::lround(std::abs(double(c.y) - a.y)));
        // One NaN or infinite coordinate makes the sum non-finite, so a single check covers both
        // corners.
        const GlyphCache::Map* map = std::isfinite(a.x + a.y + c.x + c.y) ? GlyphCache::Get(mesh.glyphs[k], w, h) : nullptr;
        if (!map) continue;
        RasterTexture cov;
        cov.pixels = map->coverage.data();
        cov.width = map->width;
        cov.height = map->height;
        cov.coverage = true;
        for (int i = 0; i < 6; ++i) quad[size_t(i)] = mesh.indices[k * 6 + size_t(i)];
        DrawMesh(target, verts, quad, cov, state);
    }
}

void DrawItems(std::vector<Item>& items, const RasterTarget& target, const Projector& project) {
    // Later items paint over earlier ones, so at equal layer and order a squared distance of 9 is
    // drawn before 4. On a full tie seq keeps insertion order, which puts sprites over canvases in
    // DrawForCamera.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.seq < b.seq;
    });
    GraphicMesh mesh;
    std::vector<RasterVertex> verts;
    std::vector<Graphic*> graphics;
    for (const Item& it : items) {
        if (it.sprite) {
            SpriteRenderer* sr = it.sprite;
            const Sprite* sp = sr->sprite().get();
            if (!sp || sp->rect().width <= 0 || sp->rect().height <= 0 || !sr->gameObject()) continue;
            const float ppu = sp->pixelsPerUnit() > 0 ? sp->pixelsPerUnit() : 100.0f;
            const Vector2 piv = sp->pivotPixels();
            // The pivot becomes the local origin: 200 pixels wide at 100 pixels per unit with the
            // pivot at 50 spans x from -0.5 to 1.5.
            const Rect local(-piv.x / ppu, -piv.y / ppu, sp->rect().width / ppu, sp->rect().height / ppu);
            mesh.Clear();
            const Vector2 a = sp->uvMin(), b = sp->uvMax();
            mesh.AddQuad(local, Rect::MinMaxRect(a.x, a.y, b.x, b.y), Color32(sr->color()));
            const Matrix4x4& toWorld = sr->transform()->localToWorldMatrix();
            verts.resize(4);
            for (size_t i = 0; i < 4; ++i) {
                const UIVertex& u = mesh.vertices[i];
                const Vector2 p = project(toWorld.MultiplyPoint3x4(Vector3(u.position.x, u.position.y, 0)));
                verts[i] = {p.x, p.y, u.uv.x, u.uv.y, u.color};
            }
            // Sprites keep the default state; canvas groups and rectangle masks are not consulted
            // for them.
            RasterState state;
            DrawMesh(target, verts, mesh.indices, CanvasPainter::View(sp->texture()), state);
            continue;
        }
        // The graphics whose sorting canvas this is, in depth order; read again: a draw may not change them,
        // but nothing here holds on to a canvas's list while drawing.
        graphics.clear();
        for (Canvas* cv : Canvas::enabledCanvases()) {
            // Canvases of this root that answer the same sorting canvas pour their graphics into
            // one list, so depth orders them across canvases.
            if (cv->rootCanvas() != it.root || cv->sortingCanvas() != it.sorting) continue;
            for (const auto& e : cv->graphics())
                if (e.graphic && e.graphic->isActiveAndEnabled() && e.graphic->depth() >= 0)
                    graphics.push_back(e.graphic);
        }
        std::stable_sort(graphics.begin(), graphics.end(),
                         [](const Graphic* a, const Graphic* b) { return a->depth() < b->depth(); });
        for (Graphic* g : graphics) DrawGraphic(*g, *it.root, target, project, verts);
    }
}

// The sorting groups under each root that `take` accepts.
void AddCanvasItems(std::vector<Item>& items, const std::function<bool(Canvas&)>& take, const Vector3* eye) {
    std::vector<Canvas*> roots;
    for (Canvas* cv : Canvas::enabledCanvases())
        if (cv->isRootCanvas() && cv->isActiveAndEnabled() && take(*cv)) roots.push_back(cv);
    for (Canvas* root : roots) {
        // Brings the depths up to date; DrawItems later skips negative ones and sorts by the rest.
        root->RefreshDepths();
        std::vector<const Canvas*> groups;
        for (Canvas* cv : Canvas::enabledCanvases()) {
            if (cv->rootCanvas() != root) continue;
            const Canvas* s = cv->sortingCanvas();
            // Gives one item per distinct sorting canvas: three canvases of which two answer the
            // root make two items.
            if (std::find(groups.begin(), groups.end(), s) == groups.end()) groups.push_back(s);
        }
        for (const Canvas* s : groups) {
            Item it;
            it.layer = s->effectiveLayerValue();
            it.order = s->effectiveOrder();
            it.root = root;
            it.sorting = s;
            it.seq = items.size();
            if (eye) {
                const Vector3 d = root->transform()->position() - *eye;
                // Left squared because it is only compared. It is measured to the root, so groups
                // under one root tie here and fall back to seq.
                it.distance = d.x * d.x + d.y * d.y + d.z * d.z;
            }
            items.push_back(it);
        }
    }
}

}  // namespace

void CanvasPainter::RegisterProgram(std::string shaderName, Program program) {
    // Registering a name again replaces its earlier program.
    Programs()[std::move(shaderName)] = std::move(program);
}

// The view borrows the texture's pixels without copying, so it must not outlive them or a change
// of their storage. A null or other kind of texture gives a default view.
RasterTexture CanvasPainter::View(const Texture* texture) {
    RasterTexture t;
    if (auto* t2 = dynamic_cast<const Texture2D*>(texture)) {
        // Expects four elements per pixel, 512 for a 16 by 8 texture; with any other size the
        // default view is returned.
        if (t2->rawData().size() != size_t(t2->width()) * size_t(t2->height()) * 4) return t;
        t.pixels = t2->rawData().data();
        t.width = t2->width();
        t.height = t2->height();
        t.bilinear = !t2->pointFiltered();
    } else if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        if (rt->pixels().size() != size_t(rt->width()) * size_t(rt->height()) * 4) return t;
        t.pixels = rt->pixels().data();
        t.width = rt->width();
        t.height = rt->height();
        t.bilinear = rt->filterMode() != FilterMode::Point;
    }
    return t;
}

void CanvasPainter::DrawForCamera(Camera& cam, const RasterTarget& target, const std::vector<SpriteRenderer*>& sprites) {
    if (!target.valid() || cam.degenerate()) return;
    const Rect pr = cam.pixelRect();
    const Vector3 eye = cam.transform()->position();
    const int mask = cam.cullingMask();
    std::vector<Item> items;
    AddCanvasItems(
        items,
        [&](Canvas& cv) {
            if (cv.renderMode() == RenderMode::ScreenSpaceCamera) return cv.worldCamera() == &cam;
            // The & 31 keeps the shift within the mask's 32 bits.
            if (cv.renderMode() == RenderMode::WorldSpace) return ((1 << (cv.gameObject()->layer() & 31)) & mask) != 0;
            return false;
        },
        &eye);
    for (SpriteRenderer* sr : sprites) {
        if (!sr || !sr->isActiveAndEnabled()) continue;
        Item it;
        it.sprite = sr;
        it.layer = SortingLayer::GetLayerValueFromID(sr->sortingLayerID());
        it.order = sr->sortingOrder();
        const Vector3 d = sr->transform()->position() - eye;
        it.distance = d.x * d.x + d.y * d.y + d.z * d.z;
        it.seq = items.size();
        items.push_back(it);
    }
    if (items.empty()) return;
    Camera* c = &cam;
    DrawItems(items, target, [c, pr](Vector3 w) {
        const Vector3 s = c->WorldToScreenPoint(w);
        // A perspective camera has no place for points at or behind its own plane. An orthographic
        // one still projects them.
        if (!(s.z > 0) && !c->orthographic()) return Vector2(kNaN, kNaN);
        // The target begins at the corner of the camera's pixel rectangle: screen x 500 with pr.x
        // 400 lands on 100.
        return Vector2(s.x - pr.x, s.y - pr.y);
    });
}

void CanvasPainter::DrawOverlays(const RasterTarget& screen) {
    if (!screen.valid()) return;
    std::vector<Item> items;
    AddCanvasItems(
        items,
        [](Canvas& cv) {
            // A camera canvas with no camera is drawn here as an overlay; DrawForCamera does not
            // take it, since its null camera matches no &cam.
            return cv.renderMode() == RenderMode::ScreenSpaceOverlay ||
                   (cv.renderMode() == RenderMode::ScreenSpaceCamera && !cv.worldCamera());
        },
        nullptr);
    if (items.empty()) return;
    // Overlay canvases have their world units equal to target pixels, so x and y pass through
    // unchanged.
    DrawItems(items, screen, [](Vector3 w) { return Vector2(w.x, w.y); });
}

}  // namespace engine

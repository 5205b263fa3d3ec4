/*
 * Decides whether a screen point may hit a graphic, and works out a mask's rectangle in canvas
 * space. The free function climbs from the graphic through its ancestors and asks the filter
 * components that apply; a rectangular mask is one such filter and answers with a
 * point-in-rectangle test. The canvas-space rectangle is a separate path that only reads
 * transforms.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CastCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

bool RaycastFiltersPass(Graphic& g, Vector2 screenPoint, const Camera* eventCamera) {
    const Transform* own = g.canvas() ? g.canvas()->transform() : nullptr;
    bool onOwnCanvas = true;
    for (Transform* t = g.transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        bool pass = true, stop = false;
        go->ForEachComponent([&](Component* c) {
            if (!pass) return;
            // Stopping waits until this object is finished: its remaining filters are still asked,
            // and only its ancestors are spared.
            if (auto* cv = ui_detail::CachedCast<Canvas>(c); cv && cv->isActiveAndEnabled() && cv->overrideSorting())
                stop = true;
            auto* f = ui_detail::CachedCast<ICanvasRaycastFilter>(c);
            if (!f) return;
            if (auto* b = ui_detail::CachedCast<Behaviour>(c); b && !b->isActiveAndEnabled()) return;
            if (ui_detail::CachedCast<RectMask2D>(c) && !(onOwnCanvas && g.maskable())) return;
            if (!f->IsRaycastLocationValid(screenPoint, eventCamera)) pass = false;
        });
        if (!pass) return false;
        // Cleared after the canvas's own object was asked, so a mask sitting on the canvas itself
        // still counts and those above it do not.
        if (t == own) onOwnCanvas = false;
        if (stop) break;
    }
    return true;
}

Rect RectMask2D::canvasRect() const {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return Rect();
    Canvas* c = Canvas::FindFor(rt);
    Canvas* root = c ? c->rootCanvas() : nullptr;
    if (!root) return rt->rect();
    const Matrix4x4 toCanvas = root->transform()->worldToLocalMatrix() * rt->localToWorldMatrix();
    const Rect r = rt->rect();
    // Inverted start values let the first corner replace them. All four corners are needed, since
    // a turned rectangle may have its extremes at any of them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector3 p : {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMax(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
                      Vector3(r.xMax(), r.yMax(), 0)}) {
        const Vector3 q = toCanvas.MultiplyPoint3x4(p);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace engine

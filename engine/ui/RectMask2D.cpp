#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Rect RectMask2D::canvasRect() const {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return Rect();
    Canvas* c = Canvas::FindFor(rt);
    Canvas* root = c ? c->rootCanvas() : nullptr;
    if (!root) return rt->rect();
    const Matrix4x4 toCanvas = root->transform()->worldToLocalMatrix() * rt->localToWorldMatrix();
    const Rect r = rt->rect();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector3 p : {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMax(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
                      Vector3(r.xMax(), r.yMax(), 0)}) {
        const Vector3 q = toCanvas.MultiplyPoint3x4(p);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace engine

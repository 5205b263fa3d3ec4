/*
 * Runs a layer test and then the collider's own exact test over Collider2D::All(), one collider
 * after another, so the list's order settles ties.
 */
#include "engine/physics2d/Physics2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace engine {

namespace {
bool OnMask(const Collider2D* c, int32_t mask) {
    int layer = c->gameObject()->layer();
    // A layer outside 0 to 31 matches no mask, not even AllLayers; the range check also keeps the
    // shift defined.
    return layer >= 0 && layer < 32 && (uint32_t(mask) & (1u << layer)) != 0;
}
}  // namespace

Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int32_t layerMask) {
    RaycastHit2D best;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
        return best;
    for (Collider2D* c : Collider2D::All()) {
        if (!OnMask(c, layerMask)) continue;
        float f;
        Vector2 n;
        // f and n are read only after Segment succeeds. An equal fraction does not replace the
        // hit, so the earlier collider wins.
        if (!c->Segment(start, end, f, n) || (best.collider && f >= best.fraction)) continue;
        best.collider = c;
        best.fraction = f;
        best.normal = n;
    }
    if (best.collider) {
        best.point = start + (end - start) * best.fraction;
        best.distance = (end - start).magnitude() * best.fraction;
    }
    return best;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int32_t layerMask) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    for (Collider2D* c : Collider2D::All())
        if (OnMask(c, layerMask) && c->OverlapPoint(point)) return c;
    return nullptr;
}

}  // namespace engine

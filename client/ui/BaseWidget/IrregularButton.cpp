/*
 * Decides whether a screen point hits the object, by a circle in local coordinates or by the
 * polygon collider in world coordinates. The polygon is looked up on the first polygon test and
 * kept; the circle test reads the point and camera that the filter call has just stored.
 */
#include "client/ui/BaseWidget/IrregularButton.h"
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"

void IrregularButton::Awake() { rectTransform = dynamic_cast<engine::RectTransform*>(transform()); }

bool IrregularButton::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) {
    mScreenPoint = screenPoint;
    mEventCamera = eventCamera;
    if (Shape == IrregularType::Circle) return IsInCircle();
    if (!polygonLooked_) {
        polygonLooked_ = true;
        areaPolygon = gameObject()->GetComponent<engine::PolygonCollider2D>();
    }
    engine::PolygonCollider2D* poly = areaPolygon.Get();
    // Without a polygon every point is refused.
    if (!poly) return false;
    engine::Vector3 world(screenPoint.x, screenPoint.y, 0);
    // Without a camera the screen coordinates are taken as world coordinates.
    if (eventCamera) world = eventCamera->ScreenToWorldPoint(engine::Vector3(screenPoint.x, screenPoint.y, 0));
    return poly->OverlapPoint(engine::Vector2(world.x, world.y));
}

bool IrregularButton::IsInCircle() {
    // Covers a test that comes before Awake.
    if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform, mScreenPoint, mEventCamera,
                                                                         local))
        return false;
    const float dx = local.x - center.x, dy = local.y - center.y;
    // Comparing squares spares the root, and the edge counts as inside: radius 50 and an offset of
    // (30, 40) give 2500 <= 2500.
    return dx * dx + dy * dy <= radius * radius;
}

void RegisterIrregularButton() {
    if (engine::ComponentRegistry::Instance().Find("IrregularButton")) return;
    engine::RegisterComponentFields<IrregularButton>("IrregularButton", [](auto& field, auto& c) {
        field("Shape", c.Shape);
        field("radius", c.radius);
        field("center", c.center);
    });
}

/*
 * Moves an interface object with the pointer and, at the end of the drag, passes its last position
 * to script callbacks before putting it back. OnBeginDrag records startPos, OnDrag updates
 * currPos, and OnEndDrag consumes both. Which callbacks are set decides how the object moves.
 * isTrigger is shared by OnEndDrag and OnPointerUp, so a destroy callback that has run also
 * silences the mouse-up callback, and the reverse.
 */
#include "client/ui/BaseWidget/MyDragObject.h"

#include "client/ui/BaseWidget/WidgetCallback.h"
#include "client/ui/UIManager.h"
#include "engine/core/Transform.h"

namespace {
// The interface root leaves its screen scales at 0; a movement divided by 0 would send the target to infinity.
float ScreenScale(float scale) { return scale == 0 ? 1.0f : scale; }
// Local y at which OnDrag pins this object's own transform.
constexpr float kDragHeight = 60;
}  // namespace

engine::Transform* MyDragObject::Target() {
    if (engine::RectTransform* t = target.Get()) return t;
    return rectTransform() ? static_cast<engine::Transform*>(rectTransform()) : transform();
}

void MyDragObject::OnEnable() { isTrigger = false; }

void MyDragObject::OnBeginDrag(engine::PointerEventData&) {
    startPos = transform()->localPosition();
    isDragStart = true;
    CallWidgetCallback(this, StartDragFunc, StartFuncParam1);
}

void MyDragObject::OnDrag(engine::PointerEventData& eventData) {
    if (DragUpFunc) {
        const engine::Vector2 d = eventData.delta;
        engine::Transform* t = Target();
        // The pointer delta is in screen units, so it is divided by the screen scale: a delta of
        // 30 at scale 1.5 moves the target 20 local units.
        t->SetLocalPosition(t->localPosition() + engine::Vector3(d.x / ScreenScale(UIManager::ScreenWidthScale()),
                                                                 d.y / ScreenScale(UIManager::ScreenHeightScale()), 0));
        currPos = transform()->localPosition();
    }
    if (DistanceFunc) {
        engine::Transform* t = Target();
        t->SetLocalPosition(t->localPosition() + engine::Vector3(0, 1, 0));
        currPos = transform()->localPosition();
    }
    // Applied to this object even when Target() is another one. currPos was read earlier, so it
    // keeps the y from before the pinning.
    engine::Vector3 p = transform()->localPosition();
    p.y = kDragHeight;
    transform()->SetLocalPosition(p);
}

void MyDragObject::OnEndDrag(engine::PointerEventData&) {
    // Each callback may destroy this object at once.
    const engine::Ref<MyDragObject> alive(this);
    if (DestroyFunc && !isTrigger) {
        CallWidgetCallback(this, DestroyFunc, DestroyFuncParam1, DestroyFuncParam2);
        if (!alive) return;
        isTrigger = true;
    }
    if (DragUpFunc) {
        CallWidgetCallback(this, DragUpFunc, currPos);
        if (!alive) return;
        // Tested again because the callback may have cleared DragUpFunc, in which case the object
        // stays where it was dropped.
        if (DragUpFunc) transform()->SetLocalPosition(startPos);
    }
    if (DistanceFunc) {
        CallWidgetCallback(this, DistanceFunc, currPos, DistanceFuncParam1, DistanceFuncParam2);
        if (!alive) return;
        if (DistanceFunc) transform()->SetLocalPosition(startPos);
    }
}

void MyDragObject::OnPointerUp(engine::PointerEventData&) {
    if (!MouseUpFunc || isTrigger) return;
    const engine::Ref<MyDragObject> alive(this);
    CallWidgetCallback(this, MouseUpFunc, MouseUpParam);
    // isTrigger is a member, so it may be written only if the callback left this object alive.
    if (alive) isTrigger = true;
}

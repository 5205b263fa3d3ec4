/*
 * Drags a rectangle with the finger and casts a ray into the 3D scene to find what lies beneath.
 * OnBeginDrag stores two anchors, the finger's point in the viewport and the rectangle's position,
 * and OnDrag works from these. _prevTarget holds the last reported object, so the sweep callback
 * runs on changes and not on each drag event.
 */
#include "client/ui/BaseWidget/UIDragCtrl.h"

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "client/ui/BaseWidget/WidgetCallback.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace {
// Reach of the ray; anything farther away counts as no object.
constexpr float kSweepDistance = 1000;
}

// Fills only the references that were left empty; the viewport falls back to the whole interface
// canvas.
void UIDragCtrl::Awake() {
    if (!_rectTrans) _rectTrans = rectTransform();
    if (!Viewport)
        if (engine::GameObject* canvas = UIManager::UICanvasObj())
            Viewport = dynamic_cast<engine::RectTransform*>(canvas->transform());
}

engine::RectTransform* UIDragCtrl::DraggedRect() {
    if (!_rectTrans) _rectTrans = rectTransform();
    return _rectTrans.Get();
}

engine::Camera* UIDragCtrl::SceneCamera() {
    // The reference reads null once the camera is destroyed, and the search below then runs again.
    if (engine::Camera* cached = _sceneCam.Get()) return cached;
    engine::Camera* cam = nullptr;
    if (CameraModule* module = FindCameraModule()) cam = module->GetCamera();
    if (!cam) cam = engine::Camera::main();
    _sceneCam = cam;
    return cam;
}

void UIDragCtrl::OnBeginDrag(engine::PointerEventData& eventData) {
    // Keeps the gesture from also counting as a click when the finger lifts.
    eventData.eligibleForClick = false;
    if (engine::RectTransform* viewport = Viewport.Get())
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport, eventData.position,
                                                                         eventData.pressEventCamera(), _beginPoint);
    if (engine::RectTransform* rect = DraggedRect()) BeginPosition = rect->anchoredPosition();
    if (isActive) CallWidgetCallback(this, OnDragBegin, FstParam);
}

void UIDragCtrl::OnDrag(engine::PointerEventData& eventData) {
    engine::RectTransform* viewport = Viewport.Get();
    engine::Vector2 point;
    if (!viewport || !isActive ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport, eventData.position,
                                                                          eventData.pressEventCamera(), point))
        return;
    // Measured from the start of the drag, so rounding does not add up. A rectangle at (100, 50)
    // grabbed at (10, 10) goes to (120, 45) when the finger reaches (30, 5).
    if (engine::RectTransform* rect = DraggedRect()) rect->SetAnchoredPosition(BeginPosition + (point - _beginPoint));
    engine::Camera* cam = SceneCamera();
    if (!cam) return;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(eventData.position.x, eventData.position.y, 0));
    engine::RaycastHit hit;
    engine::Transform* target = nullptr;
    if (engine::Physics::Raycast(ray, hit, kSweepDistance, SweepLayer.value)) target = hit.transform();
    // Moving off an object reports null once. A drag that starts over nothing reports nothing,
    // because _prevTarget is null already.
    if (target == _prevTarget.Get()) return;
    _prevTarget = target;
    CallWidgetCallback(this, OnSweepObject, FstParam, target);
}

void UIDragCtrl::OnEndDrag(engine::PointerEventData&) {
    if (isActive) CallWidgetCallback(this, OnDragEnd, FstParam);
    // Cleared even when inactive, so the next drag reports its first object again, even if it is
    // the same one. The sweep callback gets no null for this.
    _prevTarget = nullptr;
}

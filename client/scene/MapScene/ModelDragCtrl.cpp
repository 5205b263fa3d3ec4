/*
 * Turns touch gestures into picking, dragging and dropping a scene model, and reports each stage
 * to script callbacks. A touch first records whether it began on the interface; a long press then
 * picks the target, pans move it along the drag plane, and the end of the touch drops it and
 * resets the state. Target and _prev carry the drag between these steps. Callbacks may clear the
 * drag or destroy the controller, so the code checks both again after calling out. Recognizers are
 * wired in Awake but receive touches only between OnEnable and OnDisable.
 */
#include "client/scene/MapScene/ModelDragCtrl.h"

#include <vector>

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/scene/MapScene/ScriptCall.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

using map_scene::CallScript;

namespace {
constexpr float kRayLength = 1000;

// Scratch of the interface test, shared by every controller (nothing in it calls out).
struct UITestScratch {
    // The list is emptied before each caster and again at the end, so no hits carry over between
    // calls.
    std::vector<engine::RaycastResult> results;
    engine::PointerEventData pointer;
};
UITestScratch& Scratch() {
    static UITestScratch s;
    return s;
}
}  // namespace

ModelDragCtrl::ModelDragCtrl() {
    // The press may be held with any number of fingers; the frame covers the whole screen.
    _pressRecognizer = std::make_shared<GYLongPressRecognizer>(_pressTime, 1.0f, -1);
    // The frame is taken from the screen size at construction and is not updated afterwards.
    _anyRecognizer = std::make_shared<GYAnyTouchRecognizer>(
        GYRect(0, 0, float(engine::Screen::width()), float(engine::Screen::height())));
}

void ModelDragCtrl::Awake() {
    // Made again here: the press time comes from the template, read after construction.
    _pressRecognizer = std::make_shared<GYLongPressRecognizer>(_pressTime, 1.0f, -1);
    _anyRecognizer->onEnteredEvent.Add(this, [this](GYAnyTouchRecognizer&) { OnTouchEntered(); });
    _anyRecognizer->onExitedEvent.Add(this, [this](GYAnyTouchRecognizer&) { OnTouchExited(); });
    // The handle is kept so that a derived class can detach this one handler, as
    // ModelDragImmediateCtrl does.
    _pressHandle = _pressRecognizer->gestureRecognizedEvent.Add(this, [this](GYLongPressRecognizer& r) { OnPressRecognized(r); });
    _panRecognizer->gestureRecognizedEvent.Add(this, [this](GYPanRecognizer& r) { OnPanMoved(r); });
    _tapRecognizer->gestureRecognizedEvent.Add(this, [this](GYTapRecognizer& r) { OnTapRecognized(r); });
}

void ModelDragCtrl::OnEnable() {
    // The decisions are stored because the masks are public and may change while enabled. If
    // SweepLayer went from 8 to 0 in between, testing it again in OnDisable would leave two
    // recognizers registered.
    _tapRegistered = ClickLayer != 0;
    _pressRegistered = PickTargetLayer != 0;
    _sweepRegistered = SweepLayer != 0;
    if (_tapRegistered) Gestry::addGestureRecognizer(_tapRecognizer);
    if (_pressRegistered) Gestry::addGestureRecognizer(_pressRecognizer);
    // Dragging and dropping both hang on SweepLayer, while the press pick needs only
    // PickTargetLayer.
    if (_sweepRegistered) {
        Gestry::addGestureRecognizer(_anyRecognizer);
        Gestry::addGestureRecognizer(_panRecognizer);
    }
}

void ModelDragCtrl::OnDisable() {
    _prev = nullptr;
    if (_tapRegistered) Gestry::removeGestureRecognizer(_tapRecognizer);
    if (_pressRegistered) Gestry::removeGestureRecognizer(_pressRecognizer);
    if (_sweepRegistered) {
        Gestry::removeGestureRecognizer(_anyRecognizer);
        Gestry::removeGestureRecognizer(_panRecognizer);
    }
    _tapRegistered = _pressRegistered = _sweepRegistered = false;
}

void ModelDragCtrl::OnDestroy() {
    // The scripts' functions and value go with the component.
    Clear();
    // Clear leaves the click callback and the script parameter in place, so they are released
    // separately here.
    OnClickObject = nullptr;
    FstParam = nullptr;
}

void ModelDragCtrl::SetPlane(engine::Vector3 point) { SetPlane(point, engine::Vector3(0, -1, 0)); }

void ModelDragCtrl::SetPlane(engine::Vector3 point, engine::Vector3 inNormal) {
    _movePlane.normal = engine::Vector3::Normalize(inNormal);
    // Keeps the form normal·p + distance = 0 for points p on the plane. For the point (0, 2, 0)
    // and the normal (0, -1, 0) the dot product is -2, so the distance is 2.
    _movePlane.distance = -engine::Vector3::Dot(point, _movePlane.normal);
}

void ModelDragCtrl::Clear() {
    OnPickTarget = nullptr;
    OnDragEnd = nullptr;
    OnSweepObject = nullptr;
    OnDragging = nullptr;
    _prev = nullptr;
    Target = nullptr;
    _fstIsTouchUI = false;
}

engine::Camera* ModelDragCtrl::SceneCamera() {
    // A destroyed camera reads as null through the reference, so the search below runs again and
    // caches the new one.
    if (engine::Camera* cam = _sceneCam.Get()) return cam;
    engine::Camera* cam = nullptr;
    if (CameraModule* m = FindCameraModule()) cam = m->GetCamera();
    if (!cam) cam = engine::Camera::main();
    _sceneCam = cam;
    return cam;
}

bool ModelDragCtrl::ScreenRay(engine::Vector2 screen, engine::Ray& ray) {
    engine::Camera* cam = SceneCamera();
    // Without a camera the ray is left as it was; callers must look at the result before using it.
    if (!cam) return false;
    ray = cam->ScreenPointToRay(engine::Vector3(screen.x, screen.y, 0));
    return true;
}

engine::Transform* ModelDragCtrl::RayTarget(const engine::Ray& ray, int32_t mask) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, kRayLength, mask)) return nullptr;
    return hit.transform();
}

engine::Vector3 ModelDragCtrl::PlanePoint(const engine::Ray& ray) const {
    const float along = engine::Vector3::Dot(ray.direction(), _movePlane.normal);
    // A ray parallel to the plane has no single meeting point. A zero normal ends here too, which
    // avoids a division by zero.
    if (engine::Mathf::Approximately(along, 0)) return {};
    // For a ray from (0, 10, 0) straight down and the plane with normal (0, -1, 0) and distance 2,
    // along is 1 and enter is (10 - 2) / 1 = 8, which gives the point (0, 2, 0).
    const float enter = (-engine::Vector3::Dot(ray.origin(), _movePlane.normal) - _movePlane.distance) / along;
    // Written as a negation so that a NaN is refused along with planes at or behind the origin.
    if (!(enter > 0)) return {};
    return ray.GetPoint(enter);
}

engine::Transform* ModelDragCtrl::GetRayTarget(engine::Vector2 screen, int32_t mask) {
    engine::Ray ray;
    return ScreenRay(screen, ray) ? RayTarget(ray, mask) : nullptr;
}

engine::Vector3 ModelDragCtrl::GetPlanePoint(engine::Vector2 screen) {
    engine::Ray ray;
    return ScreenRay(screen, ray) ? PlanePoint(ray) : engine::Vector3();
}

bool ModelDragCtrl::IsTouchUI() {
    engine::GameObject* canvas = UIManager::UICanvasObj();
    // With no interface canvas nothing can cover the scene, so the touch counts as free.
    if (!canvas) return false;
    const auto& touches = engine::Input::touches();
    const engine::Vector3 mouse = engine::Input::mousePosition();
    const engine::Vector2 at = touches.empty() ? engine::Vector2(mouse.x, mouse.y) : touches.front().position;
    UITestScratch& s = Scratch();
    s.pointer = engine::PointerEventData();
    s.pointer.position = s.pointer.pressPosition = at;
    bool hit = false;
    for (engine::GraphicRaycaster* rc : canvas->GetComponentsInChildren<engine::GraphicRaycaster>()) {
        if (!rc->isActiveAndEnabled()) continue;
        s.results.clear();
        rc->Raycast(s.pointer, s.results);
        if (!s.results.empty()) {
            hit = true;
            break;
        }
    }
    s.results.clear();
    return hit;
}

// Remembered from the start of the touch because the press is recognized later, when the finger
// may have moved off the interface.
void ModelDragCtrl::OnTouchEntered() { _fstIsTouchUI = IsTouchUI(); }

void ModelDragCtrl::OnPressRecognized(GYLongPressRecognizer& press) { Pick(press.touchLocation()); }

void ModelDragCtrl::Pick(engine::Vector2 at) {
    engine::Ref<ModelDragCtrl> self(this);
    // A target already set, by a scene or a script, is kept: no ray is cast and no pick is
    // reported, but it is still lifted onto the plane below.
    if (!Target) {
        Target = GetRayTarget(at, PickTargetLayer);
        if (_fstIsTouchUI) Target = nullptr;
        if (engine::Transform* picked = Target.Get()) {
            CallScript(OnPickTarget, FstParam, picked);
            if (!self) return;
        }
    }
    // The callback may have dropped or replaced the target, or destroyed it.
    engine::Transform* target = Target.Get();
    if (!target) return;
    // Saved before the model moves, since OnTouchExited puts it back here when it is dropped over
    // nothing.
    _targetRawPos = target->localPosition();
    _rayRawPos = GetPlanePoint(at);
    target->SetLocalPosition(_rayRawPos);
}

void ModelDragCtrl::OnPanMoved(GYPanRecognizer& pan) { Drag(pan.touchLocation()); }

void ModelDragCtrl::Drag(engine::Vector2 at) {
    engine::Transform* target = Target.Get();
    if (!target) return;
    engine::Ref<ModelDragCtrl> self(this);
    // One ray serves the plane and the sweep.
    engine::Ray ray;
    const bool seen = ScreenRay(at, ray);
    // Without a camera, or when the ray misses the plane, the model goes to the local origin.
    target->SetLocalPosition(seen ? PlanePoint(ray) : engine::Vector3());
    CallScript(OnDragging, FstParam, target);
    // The drag callback may have destroyed this controller or cleared the target; either ends the
    // step before the sweep.
    if (!self || !Target) return;
    engine::Transform* swept = seen ? RayTarget(ray, SweepLayer) : nullptr;
    // Reports changes only. Crossing A, then empty space, then B gives three calls, with A, none
    // and B; resting on A gives no more.
    if (swept != _prev.Get()) {
        // _prev first: the callback may start over or clear the drag.
        _prev = swept;
        CallScript(OnSweepObject, FstParam, swept);
    }
}

void ModelDragCtrl::OnTouchExited() {
    engine::Ref<ModelDragCtrl> self(this);
    if (engine::Transform* target = Target.Get()) {
        // Read before the callback, which may clear _prev. It is the object found by the last
        // sweep; no new ray is cast at the release point.
        engine::Transform* dropped = _prev.Get();
        // Dropped over nothing: back to where it was picked.
        if (!dropped) target->SetLocalPosition(_targetRawPos);
        CallScript(OnDragEnd, FstParam, dropped);
        if (!self) return;
    }
    // Reset after the callback, so a script can still read Target while it handles the drop. This
    // also runs for touches that picked nothing, so the interface flag does not leak into the next
    // touch.
    _prev = nullptr;
    Target = nullptr;
    _fstIsTouchUI = false;
}

void ModelDragCtrl::OnTapRecognized(GYTapRecognizer& tap) {
    if (tap.isOnQUIX) return;
    engine::Transform* hit = GetRayTarget(tap.touchLocation(), ClickLayer);
    // The interface test walks the canvas's ray casters, so it comes last, after the cheap checks
    // have passed.
    if (!OnClickObject || !hit || IsTouchUI()) return;
    CallScript(OnClickObject, FstParam, hit);
}

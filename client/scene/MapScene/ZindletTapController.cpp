/*
 * Turns a recognized tap into a script call by casting a camera ray through the tapped point and
 * comparing the parent of what it hits with the configured model. The recognizer lives as long as
 * the component and is registered only while the component is enabled.
 */
#include "client/scene/MapScene/ZindletTapController.h"

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/scene/MapScene/ScriptCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"

namespace {
constexpr float kRayLength = 1000;
}

engine::Camera* ZindletTapController::GetCamera() {
    // A destroyed camera reads as null here, so the lookup runs again.
    if (engine::Camera* cam = _camera.Get()) return cam;
    if (CameraModule* m = FindCameraModule()) _camera = m->GetCamera();
    return _camera.Get();
}

// Wired once because the recognizer survives a disable; doing it in OnEnable would add another
// handler, and another click call, per re-enable.
void ZindletTapController::Awake() {
    _tapRecognizer->gestureRecognizedEvent.Add(this, [this](GYTapRecognizer& r) { OnTapRecognized(r); });
}

void ZindletTapController::OnEnable() { Gestry::addGestureRecognizer(_tapRecognizer); }

void ZindletTapController::OnDisable() { Gestry::removeGestureRecognizer(_tapRecognizer); }

void ZindletTapController::OnDestroy() { ClearClickEvent(); }

void ZindletTapController::OnTapRecognized(GYTapRecognizer& tap) {
    if ((tap.isOnQUIX && !penetrateQUIX) || !_onClickEvent) return;
    engine::Camera* cam = GetCamera();
    if (!cam) return;
    // The starting point decides, so a finger that drifted slightly still counts for what it first
    // touched.
    const engine::Vector2 at = tap.startTouchLocation();
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(at.x, at.y, 0));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, kRayLength, layer)) return;
    engine::Transform* parent = hit.transform() ? hit.transform()->parent() : nullptr;
    engine::GameObject* model = tapGameObject.Get();
    if (!model || !parent || parent->gameObject() != model) return;
    map_scene::CallScript(_onClickEvent, model);
}

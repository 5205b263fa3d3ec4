/*
 * Listens to two gesture recognizers, one that tells when a finger goes down and up and one that
 * reports its movement. The touch-down handler casts a ray and records in isOnGameObject whether
 * the finger landed on the model. The pan handler turns the model only while that flag is set, and
 * the touch-up handler clears it. Scripts hear of the first movement and of the end of the touch,
 * and either call may destroy this controller.
 */
#include "client/scene/MapScene/ZindletRotateController.h"

#include "client/scene/Gestry/Gestry.h"
#include "client/scene/MapScene/ScriptCall.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"

using map_scene::CallScript;

void ZindletRotateController::OnEnable() {
    // New recognizers each time: a gesture left over from before the disable cannot carry on.
    anyTouch = std::make_shared<GYAnyTouchRecognizer>(
        GYRect(0, 0, float(engine::Screen::width()), float(engine::Screen::height())));
    mPanRecognizer = std::make_shared<GYPanRecognizer>(0.5f);
    anyTouch->onEnteredEvent.Add(this, [this](GYAnyTouchRecognizer& r) { OnTouchEntered(r); });
    anyTouch->onExitedEvent.Add(this, [this](GYAnyTouchRecognizer&) { OnTouchExited(); });
    mPanRecognizer->gestureRecognizedEvent.Add(this, [this](GYPanRecognizer& r) { OnPanMoved(r); });
    Gestry::addGestureRecognizer(anyTouch);
    Gestry::addGestureRecognizer(mPanRecognizer);
}

// The script functions are dropped here as well as on destroy, so scripts must add them again
// after a re-enable.
void ZindletRotateController::OnDisable() {
    ClearDragEvent();
    if (anyTouch) Gestry::removeGestureRecognizer(anyTouch);
    if (mPanRecognizer) Gestry::removeGestureRecognizer(mPanRecognizer);
}

void ZindletRotateController::OnDestroy() { ClearDragEvent(); }

bool ZindletRotateController::HitsChildOf(engine::Camera* cam, engine::Vector2 at, engine::GameObject* a,
                                          engine::GameObject* b) {
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(at.x, at.y, 0));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit)) return false;
    engine::Transform* parent = hit.transform() ? hit.transform()->parent() : nullptr;
    engine::GameObject* owner = parent ? parent->gameObject() : nullptr;
    // Testing owner first keeps an unset a or b, which is null, from matching a hit that has no
    // parent.
    return owner && (owner == a || owner == b);
}

void ZindletRotateController::OnTouchEntered(GYAnyTouchRecognizer& any) {
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    const engine::Vector2 at = any.touchLocation();
    const engine::Ray ray = main->ScreenPointToRay(engine::Vector3(at.x, at.y, 0));
    engine::RaycastHit hit;
    // A hit from the main camera settles the matter even when it is some other object; the
    // interface camera is tried only when this ray hits nothing.
    if (engine::Physics::Raycast(ray, hit)) {
        engine::Transform* parent = hit.transform() ? hit.transform()->parent() : nullptr;
        isOnGameObject = parent && rotateGameObject && parent->gameObject() == rotateGameObject.Get();
        return;
    }
    if (!CanUICamera || !UIManager::UICanvasObj()) return;
    UIManager* ui = UIManager::GetInst();
    engine::Camera* uiCam = ui ? ui->UICamera() : nullptr;
    if (!uiCam) return;
    isOnGameObject = HitsChildOf(uiCam, at, rotateGameObject.Get(), RTTextureObj.Get());
}

void ZindletRotateController::OnPanMoved(GYPanRecognizer& pan) {
    if ((pan.isOnQUIX && !penetrateQUIX) || !isOnGameObject) return;
    if (!_startBeginDrag) {
        _startBeginDrag = true;
        if (_onBeginDragEvent) {
            engine::Ref<ZindletRotateController> self(this);
            CallScript(_onBeginDragEvent, rotateGameObject.Get());
            if (!self) return;
        }
    }
    // Read after the script call, which may have replaced or destroyed the model.
    engine::GameObject* model = rotateGameObject.Get();
    if (!model) return;
    engine::Transform* t = model->transform();
    // Multiplying on the right turns the model about its own up axis: 10 pixels to the right give
    // 10 * -0.4 = -4 degrees.
    t->SetLocalRotation(t->localRotation() *
                        engine::Quaternion::AngleAxis(kDegreesPerPixel * pan.deltaTranslation.x, engine::Vector3::up));
}

// The end event needs only a touch that began on the model, so a press without movement sends an
// end with no begin before it.
void ZindletRotateController::OnTouchExited() {
    if (isOnGameObject) {
        engine::Ref<ZindletRotateController> self(this);
        CallScript(_onDragEndEvent, rotateGameObject.Get());
        if (!self) return;
    }
    isOnGameObject = false;
    _startBeginDrag = false;
}

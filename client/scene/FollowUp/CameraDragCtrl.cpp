/*
 * Turns pan gestures into eased camera moves and taps into clicks on scene objects. OnPan gives a
 * clamped goal to the easing on a child object, whose callbacks reach Moving and MovingEnd; Moving
 * shifts the camera through CameraFollowUp, and without that component panning does nothing. The
 * two controllers take turns: pans are ignored during a follow, and CameraFollowUp holds back
 * while isDragging is true.
 */
#include "client/scene/FollowUp/CameraDragCtrl.h"

#include "client/scene/Camera/CameraMode.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/FollowUp/CameraFollowUp.h"
#include "client/scene/FollowUp/ContainedCall.h"
#include "client/scene/FollowUp/FollowUp.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "client/scene/Gestry/GYTapRecognizer.h"
#include "client/scene/Gestry/Gestry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Input.h"

using engine::Quaternion;
using engine::Vector3;

void CameraDragCtrl::Awake() {
    engine::GameObject* go = engine::GameObject::Create("_drag");
    go->transform()->SetParent(transform(), false);
    go->transform()->SetLocalScale(Vector3{1, 1, 1});
    go->transform()->SetLocalRotation(Quaternion::identity);
    if (FollowUp* f = go->AddComponent<FollowUp>()) {
        // The easing sits on another object, so its callbacks hold a handle that reads null once
        // this component is gone.
        engine::Ref<CameraDragCtrl> self(this);
        f->cbMoving = [self](Vector3 p) {
            if (CameraDragCtrl* c = self.Get()) c->Moving(p);
        };
        f->cbMovingEnd = [self](Vector3 p) {
            if (CameraDragCtrl* c = self.Get()) c->MovingEnd(p);
        };
        _follow = f;
    }
    _camFollow = GetComponent<CameraFollowUp>();
    // Gives the follow controller the way back it needs to check isDragging and call Interrupt.
    if (CameraFollowUp* c = _camFollow.Get()) c->SetDrag(this);
}

void CameraDragCtrl::OnEnable() {
    m_PanRecognizer = std::make_shared<GYPanRecognizer>(0.5f);
    // The handlers hold a plain this, so OnDisable has to take the recognizers out of Gestry
    // again; each enable makes new ones.
    m_PanRecognizer->gestureRecognizedEvent.Add(this, [this](GYPanRecognizer& p) { OnPan(p); });
    m_TapRecognizer = std::make_shared<GYTapRecognizer>(0.5f, 5.0f);
    m_TapRecognizer->gestureRecognizedEvent.Add(this, [this](GYTapRecognizer& t) { OnTap(t); });
    Gestry::addGestureRecognizer(m_TapRecognizer);
    Gestry::addGestureRecognizer(m_PanRecognizer);
}

void CameraDragCtrl::OnDisable() {
    // A flag left set would keep CameraFollowUp::Update waiting.
    _isDragging = false;
    if (m_TapRecognizer) Gestry::removeGestureRecognizer(m_TapRecognizer);
    if (m_PanRecognizer) Gestry::removeGestureRecognizer(m_PanRecognizer);
}

void CameraDragCtrl::SetBound(Vector3 topLeft, Vector3 bottomRight) {
    _topLeft = topLeft;
    _bottomRight = bottomRight;
    _haveBounds = true;
}

Vector3 CameraDragCtrl::CheckBound(Vector3 pos) const {
    if (!_haveBounds) return pos;
    // The top left corner has the smaller x but the larger y and z. With corners (-10, 20, 10) and
    // (10, 5, -10), a position of (12, 8, -15) becomes (10, 8, -10).
    if (pos.x < _topLeft.x) pos.x = _topLeft.x;
    else if (pos.x > _bottomRight.x) pos.x = _bottomRight.x;
    if (pos.z > _topLeft.z) pos.z = _topLeft.z;
    else if (pos.z < _bottomRight.z) pos.z = _bottomRight.z;
    if (pos.y > _topLeft.y) pos.y = _topLeft.y;
    else if (pos.y < _bottomRight.y) pos.y = _bottomRight.y;
    return pos;
}

void CameraDragCtrl::Interrupt() {
    if (FollowUp* f = _follow.Get()) f->SetEnabled(false);
    // The drag easing no longer moves the camera; a follow waiting on it may go.
    _isDragging = false;
}

engine::Camera* CameraDragCtrl::GetCamera() {
    if (CameraMode::isDebug) return engine::Camera::main();
    CameraModule* m = camera_.Module();
    // Null without a module; OnTap then gives up.
    return m ? m->GetCamera() : nullptr;
}

void CameraDragCtrl::OnPan(GYPanRecognizer& pan) {
    const CameraFollowUp* follow = _camFollow.Get();
    if (!follow || follow->isFollowing()) return;
    const Vector3 from = Position();
    // Vertical pan travel moves the camera along z, not in height: at dragSpeed 0.1 a pan of (30,
    // -20) from (0, 8, 0) aims at (3, 8, -2) before clamping.
    const Vector3 to = CheckBound(from + Vector3{pan.deltaTranslation.x * dragSpeed, 0, pan.deltaTranslation.y * dragSpeed});
    if (FollowUp* f = _follow.Get()) f->SetTarget(from, to);
}

void CameraDragCtrl::OnTap(GYTapRecognizer& tap) {
    if (tap.isOnQUIX) return;
    engine::Camera* cam = GetCamera();
    if (!cam) return;
    // The first touch stands for the pointer, as for the interface check.
    const auto& touches = engine::Input::touches();
    const Vector3 mouse = engine::Input::mousePosition();
    const Vector3 at = touches.empty() ? mouse : Vector3{touches.front().position.x, touches.front().position.y, 0};
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(at), hit)) return;
    if (engine::Transform* t = hit.transform()) ContainedCall(cbClick, t);
}

void CameraDragCtrl::Moving(Vector3 pos) {
    // Set by the first easing step, not by the gesture, so a pan whose easing has not moved yet
    // does not count as dragging.
    _isDragging = true;
    if (CameraFollowUp* c = _camFollow.Get()) c->SetPosition(pos);
}

void CameraDragCtrl::MovingEnd(Vector3) { _isDragging = false; }

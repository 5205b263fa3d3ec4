/*
 * Eases the camera toward a point at an offset from a target and turns it to cameraDir. Two child
 * objects do the easing, one for position and one for rotation; Update gives them goals and their
 * callbacks write the camera. Arrival at the position goal switches the component off, so a later
 * follow has to enable it again. _pos is the position from which the next move starts.
 */
#include "client/scene/FollowUp/CameraFollowUp.h"

#include "client/scene/FollowUp/CameraDragCtrl.h"
#include "client/scene/FollowUp/ContainedCall.h"
#include "client/scene/FollowUp/FollowUp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
FollowUp* MakeEasing(engine::Transform* parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalScale(Vector3{1, 1, 1});
    go->transform()->SetLocalRotation(Quaternion::identity);
    return go->AddComponent<FollowUp>();
}
}  // namespace

void CameraFollowUp::Awake() {
    FollowUp* follow = MakeEasing(transform(), "_follow");
    FollowUp* look = MakeEasing(transform(), "_camLookFollow");
    engine::Ref<CameraFollowUp> self(this);
    if (follow) {
        follow->cbMoving = [self](Vector3 p) {
            if (CameraFollowUp* c = self.Get()) c->Moving(p);
        };
        follow->cbMovingEnd = [self](Vector3 p) {
            if (CameraFollowUp* c = self.Get()) c->MovingEnd(p);
        };
    }
    if (look) {
        look->cbMoving = [self](Vector3 d) {
            if (CameraFollowUp* c = self.Get()) c->lookMoving(d);
        };
    }
    _follow = follow;
    _camLookFollow = look;
    _pos = Position();
    // Unit length or zero, so that initDistance alone sets how far the goal lies from the target;
    // a direction too short to normalize gives no offset.
    initDir = initDir.magnitude() > 1e-5f ? initDir.normalized() : Vector3{0, 0, 0};
    SetEnabled(false);
}

void CameraFollowUp::SetTarget(engine::Transform* t) {
    _target = t;
    // Taken afresh, as a drag or a path may have moved the camera since.
    _pos = Position();
    SetEnabled(true);
}

void CameraFollowUp::SetTarget(Vector3 pos) {
    // Eases to a fixed point and, unlike the other overload, does not enable the component.
    if (FollowUp* f = _follow.Get()) f->SetTarget(_pos, pos);
}

void CameraFollowUp::Begin() { SetEnabled(true); }

void CameraFollowUp::Delta(Vector3 delta) {
    if (FollowUp* f = _follow.Get()) f->Delta(_pos + delta);
}

Vector3 CameraFollowUp::GetTargetPos() const {
    const engine::Transform* t = _target.Get();
    // With initDir (0, 3, -4) normalized to (0, 0.6, -0.8), initDistance 10 and a target at (1, 0,
    // 2), the goal is (1, 6, -6).
    return (t ? t->position() : Vector3{0, 0, 0}) + initDir * initDistance;
}

Vector3 CameraFollowUp::GetSelfRot() { return Rotation().eulerAngles(); }

void CameraFollowUp::BeginFollow(Vector3 pos) {
    // The drag's easing stops first, or both would write the camera position.
    if (CameraDragCtrl* d = _camDrag.Get()) d->Interrupt();
    if (FollowUp* f = _follow.Get()) f->SetTarget(_pos, pos);
}

void CameraFollowUp::BeginLook(Vector3 dir) {
    if (FollowUp* f = _camLookFollow.Get()) f->SetTarget(GetSelfRot(), dir);
}

void CameraFollowUp::SetDrag(CameraDragCtrl* camDrag) { _camDrag = camDrag; }

void CameraFollowUp::Update() {
    if (!_target.Get()) return;
    const Vector3 goal = GetTargetPos();
    // Checked at each step, so a moving target is still chased; a running drag holds back the turn
    // as well.
    if (!FollowUp::IsSimilarPoint(_pos, goal)) {
        const CameraDragCtrl* d = _camDrag.Get();
        if (d && d->isDragging()) return;
        BeginFollow(goal);
    }
    if (!FollowUp::IsSimilarPoint(GetSelfRot(), cameraDir)) BeginLook(cameraDir);
}

void CameraFollowUp::Moving(Vector3 pos) {
    _pos = pos;
    SetPosition(pos);
    _isFollwing = true;
}

void CameraFollowUp::MovingEnd(Vector3 pos) {
    _isFollwing = false;
    // Stopped before the report, so that the report may start the next move.
    SetEnabled(false);
    ContainedCall(cbMovingEnd, pos);
}

void CameraFollowUp::lookMoving(Vector3 dir) { SetRotation(Quaternion::Euler(dir)); }

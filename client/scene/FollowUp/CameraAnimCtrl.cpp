/*
 * Moves the camera along a curve by advancing _t with time and speed, then starts the follow
 * controller and reports the end. Segment has to be called before SetTarget or BeginBezier, since
 * both take the start from it. OnDisable drops the segment, so the next run covers 0 to 1 unless
 * it is set again.
 */
#include "client/scene/FollowUp/CameraAnimCtrl.h"

#include <algorithm>

#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/FollowUp/CameraFollowUp.h"
#include "client/scene/FollowUp/ContainedCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

void CameraAnimCtrl::Awake() { SetEnabled(false); }

void CameraAnimCtrl::OnDisable() {
    _segmentFrom = -1;
    _segmentTo = -1;
}

void CameraAnimCtrl::Segment(float from, float to) {
    _segmentFrom = from;
    _segmentTo = to;
}

float CameraAnimCtrl::GetFrom() const { return std::max(_segmentFrom, 0.0f); }
float CameraAnimCtrl::GetTo() const { return _segmentTo > 0 ? _segmentTo : 1.0f; }

void CameraAnimCtrl::SetTarget(engine::GameObject* bezier, engine::Transform* followTarget,
                               engine::GameObject* followScript) {
    _followTarget = followTarget;
    _bezierCurve = bezier ? bezier->GetComponent<BezierCurve>() : nullptr;
    // Without a followScript the earlier controller is kept, while a null bezier clears the curve.
    if (followScript) _cameraFollow = followScript->GetComponent<CameraFollowUp>();
    _t = GetFrom();
    SetEnabled(true);
}

void CameraAnimCtrl::BeginBezier() {
    _t = GetFrom();
    SetEnabled(true);
}

void CameraAnimCtrl::SetupCamera(Vector3 pos) {
    SetPosition(pos);
    SetRotation(Quaternion::Euler(_dir));
}

void CameraAnimCtrl::BeginFollow() {
    engine::Transform* target = _followTarget.Get();
    CameraFollowUp* follow = _cameraFollow.Get();
    if (!target || !follow) return;
    follow->SetTarget(target);
    follow->SetEnabled(true);
}

void CameraAnimCtrl::Update() {
    // A segment from 0.25 to 0.75 at speed 0.5 takes one second.
    _t += engine::Time::deltaTime() * speed;
    // The argument is evaluated first, so a _dir written by GetPointAt turns the camera in the
    // same step.
    if (BezierCurve* curve = _bezierCurve.Get()) SetupCamera(curve->GetPointAt(_t, _dir));
    const bool ended = speed > 0 ? _t >= GetTo() : _t <= GetTo();
    if (!ended) return;
    BeginFollow();
    // Off before the report, so the callback can start another run that stays enabled.
    SetEnabled(false);
    ContainedCall(cbMovingEnd);
}

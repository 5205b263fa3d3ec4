/*
 * Runs two chases at once: _curPercent moves towards _dstPercent at the constant _step, and the
 * camera moves towards the path pose at that percentage. Evaluate refreshes the pose from the
 * curve, SetPos jumps to it, MoveTo only sets the goal and speed, and Update does the moving.
 * Without a curve or a camera module, Update does nothing.
 */
#include "client/scene/Camera/BezierCamera.h"

#include <cmath>
#include <limits>

#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
// A time of 0 (or less) means at once, not a division by zero.
float PerSecond(float amount, float seconds) {
    return seconds > 0 ? amount / seconds : std::numeric_limits<float>::infinity();
}
}  // namespace

CameraModule* BezierCamera::Module() {
    if (!_camModule) _camModule = FindCameraModule();
    return _camModule;
}

bool BezierCamera::Evaluate() {
    BezierCurve* curve = _curve.Get();
    if (!curve) return false;
    Vector3 dir;
    _dstPos = curve->GetPointAt(_curPercent, dir);
    _dstRot = Quaternion::Euler(dir);
    return true;
}

void BezierCamera::Start() { SetPos(_beginPercent); }

void BezierCamera::SetPos(float percent) {
    _curPercent = percent;
    if (!Evaluate()) return;
    if (CameraModule* m = Module()) {
        m->SetPos(_dstPos);
        m->SetRot(_dstRot);
    }
}

void BezierCamera::MoveTo(float percent) {
    _dstPercent = percent;
    // The speed is set so that any distance takes PercentTime: 0.2 to 0.8 in 2 s gives 0.3 per
    // second.
    _step = PerSecond(std::abs(_curPercent - percent), PercentTime);
}

void BezierCamera::Update() {
    CameraModule* m = Module();
    if (!m || !_curve.Get()) return;
    const float dt = engine::Time::deltaTime();
    // A path given after the start has no point yet.
    if (Quaternion::Dot(_dstRot, _dstRot) == 0) Evaluate();
    // 0 s of an endless speed is no move, not NaN.
    auto by = [dt](float perSecond) { return dt > 0 ? dt * perSecond : 0.0f; };
    if (Debug || std::abs(_curPercent - _dstPercent) >= 0.001f) {
        _curPercent = engine::Mathf::MoveTowards(_curPercent, _dstPercent, by(_step));
        Evaluate();
        // Both speeds are taken again from the remaining gap while the percentage glides. Once it
        // arrives they stay as they are, so the last gap closes in about MoveTime.
        _moveStep = PerSecond((m->Pos() - _dstPos).magnitude(), MoveTime);
        _rotStep = PerSecond(Quaternion::Angle(m->Rot(), _dstRot), MoveTime);
    }
    m->SetPos(Vector3::MoveTowards(m->Pos(), _dstPos, by(_moveStep)));
    m->SetRot(Quaternion::RotateTowards(m->Rot(), _dstRot, by(_rotStep)));
}

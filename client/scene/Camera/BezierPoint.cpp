/*
 * Keeps a path point and its curve in step: the direction and handle setters ignore tiny changes
 * and otherwise mark the curve dirty. Position writes go straight to the transform, and Update
 * notices them by comparing with lastPosition. The global handle accessors convert through the
 * transform and reuse the local setters.
 */
#include "client/scene/Camera/BezierPoint.h"

#include "client/scene/Camera/BezierCurve.h"
#include "engine/core/Transform.h"

using engine::Vector3;

namespace {
bool Same(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
}  // namespace

void BezierPoint::MarkCurveDirty() {
    if (BezierCurve* c = _curve.Get()) c->SetDirty();
}

void BezierPoint::SetCurve(BezierCurve* c) {
    // Removing first means that joining the same curve again moves the point to the end instead of
    // listing it twice.
    if (BezierCurve* old = _curve.Get()) old->RemovePoint(this);
    _curve = c;
    if (c) c->AddPoint(this);
}

void BezierPoint::SetDirection(Vector3 v) {
    if (Same(v, _direction)) return;
    _direction = v;
    MarkCurveDirty();
}

void BezierPoint::SetHandle1(Vector3 v) {
    if (Same(v, _handle1)) return;
    _handle1 = v;
    if (handleStyle == HandleStyle::None) handleStyle = HandleStyle::Broken;
    else if (handleStyle == HandleStyle::Connected) _handle2 = -v;
    MarkCurveDirty();
}

void BezierPoint::SetHandle2(Vector3 v) {
    if (Same(v, _handle2)) return;
    _handle2 = v;
    if (handleStyle == HandleStyle::None) handleStyle = HandleStyle::Broken;
    else if (handleStyle == HandleStyle::Connected) _handle1 = -v;
    MarkCurveDirty();
}

Vector3 BezierPoint::position() const { return transform()->position(); }
void BezierPoint::SetPosition(Vector3 v) { transform()->SetPosition(v); }
Vector3 BezierPoint::localPosition() const { return transform()->localPosition(); }
void BezierPoint::SetLocalPosition(Vector3 v) { transform()->SetLocalPosition(v); }
Vector3 BezierPoint::globalHandle1() const { return transform()->TransformPoint(_handle1); }
void BezierPoint::SetGlobalHandle1(Vector3 v) { SetHandle1(transform()->InverseTransformPoint(v)); }
Vector3 BezierPoint::globalHandle2() const { return transform()->TransformPoint(_handle2); }
void BezierPoint::SetGlobalHandle2(Vector3 v) { SetHandle2(transform()->InverseTransformPoint(v)); }

void BezierPoint::Update() {
    BezierCurve* c = _curve.Get();
    // A move made while the curve is dirty is not recorded, so it is noticed after length() has
    // cleared the flag.
    if (!c || c->dirty) return;
    const Vector3 now = position();
    if ((now - lastPosition).sqrMagnitude() < 1e-10f) return;
    c->SetDirty();
    lastPosition = now;
}

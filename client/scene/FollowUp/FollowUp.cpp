#include "client/scene/FollowUp/FollowUp.h"

#include "client/scene/FollowUp/ContainedCall.h"
#include "engine/math/Mathf.h"

using engine::Vector3;

bool FollowUp::IsSimilarPoint(Vector3 a, Vector3 b) { return (a - b).magnitude() <= DELTA; }

void FollowUp::Awake() { SetEnabled(false); }

void FollowUp::SetTarget(Vector3 source, Vector3 target) {
    if (IsSimilarPoint(source, target)) return;
    posSource = source;
    posTarget = target;
    SetEnabled(true);
}

void FollowUp::Delta(Vector3 target) {
    if (IsSimilarPoint(target, posSource)) return;
    posTarget = target;
    SetEnabled(true);
}

void FollowUp::Update() {
    // Per frame, not per second.
    const float k = engine::Mathf::Clamp01(speed * 0.1f);
    posSource += (posTarget - posSource) * k;
    ContainedCall(cbMoving, posSource);
    // The step callback may have retargeted, stopped or destroyed this easing.
    if (IsDestroyed() || !enabled()) return;
    if (!IsSimilarPoint(posSource, posTarget)) return;
    // Stopped before the report, so that the report may start a new easing.
    SetEnabled(false);
    ContainedCall(cbMovingEnd, posSource);
}

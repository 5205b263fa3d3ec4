/*
 * Adds the offset, turned by the object's current rotation, in LateUpdate and subtracts it in
 * Update; _Adjusted makes the two alternate strictly.
 */
#include "client/scene/Camera/AdjustCameraLocalTransform.h"

#include "engine/core/Transform.h"

void AdjustCameraLocalTransform::Move(engine::Vector3 along) {
    engine::Transform* t = transform();
    t->SetPosition(t->position() + t->rotation() * along);
}

void AdjustCameraLocalTransform::Update() {
    if (!_Adjusted) return;
    Move(-PositionOffset);
    _Adjusted = false;
}

void AdjustCameraLocalTransform::LateUpdate() {
    if (_Adjusted) return;
    Move(PositionOffset);
    _Adjusted = true;
}

/*
 * CameraLook picks the target and its framing, LateUpdate eases the camera module towards the pose
 * that Frame computes, and ImmediateCamera jumps there in one step. Both read the same framing
 * fields, so changing the target only has to set those. Without a module or a live target neither
 * writes anything.
 */
#include "client/scene/Camera/BattleCamera.h"

#include "client/scene/Camera/CamCfg.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

CameraModule* BattleCamera::Module() {
    if (!m_kCameraModule) m_kCameraModule = FindCameraModule();
    return m_kCameraModule;
}

BattleCamera::Framing BattleCamera::Frame(const engine::Transform* target) const {
    const Quaternion look = Quaternion::Euler(target->localEulerAngles() + _rotOffset);
    Framing f;
    f.look = target->position() + target->TransformDirection(_posOffset);
    // The offset turns with the target's local angles plus _rotOffset, so the camera keeps its
    // side of the target as that turns.
    f.offset = look * camera_cfg;
    f.position = f.look - f.offset;
    return f;
}

void BattleCamera::UseRecord(const offset_cfg& cfg) {
    camera_cfg = cfg.vectorOffset;
    _rotOffset = cfg.rotationOffset;
    cameraPositionSmoothing = cfg.vectorSmooth;
    cameraRotationSmoothing = cfg.rotationSmooth;
    _posOffset = PlayerTargetOffset;
}

void BattleCamera::CameraLook(engine::Transform* target, bool bIsEvolution, bool bImmediate) {
    _target = target;
    CamCfg* own = target ? target->GetComponent<CamCfg>() : nullptr;
    _rotOffset = Vector3{0, 0, 0};
    _posOffset = Vector3{0, 0, 0};
    if (bIsEvolution) {
        UseRecord(ZindletEvolutionOffset_);
    } else if (own) {
        // A target's own framing has no rotation or look offset, so the zeros set above stay.
        camera_cfg = own->offset_config;
        cameraPositionSmoothing = own->vectorSmooth;
        cameraRotationSmoothing = own->rotationSmooth;
    } else {
        UseRecord(ZindletDefaultOffset_);
    }
    // LateUpdate divides by this value, so 0 becomes a very short time instead.
    if (cameraRotationSmoothing == 0) cameraRotationSmoothing = 0.01f;
    if (bImmediate) ImmediateCamera();
}

void BattleCamera::LateUpdate() {
    CameraModule* module = Module();
    if (!module) return;
    const engine::Transform* target = _target.Get();
    if (!target) return;
    const Framing f = Frame(target);
    const float dt = engine::Time::deltaTime();
    module->SetPos(Vector3::SmoothDamp(module->Pos(), f.position, cameraVelocity, cameraPositionSmoothing,
                                       engine::Mathf::Infinity, dt));
    // At 0.02 s a frame and a smoothing of 8 the factor is 0.0025; larger values turn more slowly.
    module->SetRot(Quaternion::Lerp(module->Rot(), Quaternion::LookRotation(f.offset), dt / cameraRotationSmoothing));
}

void BattleCamera::ImmediateCamera() {
    CameraModule* module = Module();
    const engine::Transform* target = _target.Get();
    if (!module || !target) return;
    const Framing f = Frame(target);
    module->SetPos(f.position);
    module->SetRot(Quaternion::LookRotation(f.look - module->Pos()));
    // A leftover velocity would make the next SmoothDamp drift off the pose just set.
    cameraVelocity = Vector3{0, 0, 0};
    module->OnLateUpdate();
}

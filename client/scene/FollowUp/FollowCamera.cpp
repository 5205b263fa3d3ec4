/*
 * Reads and writes one camera pose by two routes, chosen afresh on each call from
 * CameraMode::isDebug: the main camera's transform in debug mode, the camera module otherwise.
 * When the chosen route has no camera or module, reads give the origin or the identity rotation
 * and writes are dropped, so a returned origin does not prove that a camera stands there.
 */
#include "client/scene/FollowUp/FollowCamera.h"

#include "client/scene/Camera/CameraMode.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

using engine::Quaternion;
using engine::Vector3;

CameraModule* FollowCamera::Module() {
    // A failed lookup is not remembered: each call tries again until a module is found.
    if (!m_kCameraModule) m_kCameraModule = FindCameraModule();
    return m_kCameraModule;
}

Vector3 FollowCamera::Position() {
    if (CameraMode::isDebug) {
        engine::Camera* c = engine::Camera::main();
        return c ? c->transform()->position() : Vector3{0, 0, 0};
    }
    CameraModule* m = Module();
    return m ? m->Pos() : Vector3{0, 0, 0};
}

void FollowCamera::SetPosition(Vector3 v) {
    if (CameraMode::isDebug) {
        if (engine::Camera* c = engine::Camera::main()) c->transform()->SetPosition(v);
        return;
    }
    if (CameraModule* m = Module()) m->SetPos(v);
}

Quaternion FollowCamera::Rotation() {
    if (CameraMode::isDebug) {
        engine::Camera* c = engine::Camera::main();
        return c ? c->transform()->rotation() : Quaternion::identity;
    }
    CameraModule* m = Module();
    return m ? m->Rot() : Quaternion::identity;
}

void FollowCamera::SetRotation(Quaternion q) {
    if (CameraMode::isDebug) {
        if (engine::Camera* c = engine::Camera::main()) c->transform()->SetRotation(q);
        return;
    }
    if (CameraModule* m = Module()) m->SetRot(q);
}

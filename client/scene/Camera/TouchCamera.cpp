/*
 * Keeps an orbit as yaw x, pitch y and distance around a centre node, and turns it into a camera
 * pose. Active must run first, since it finds the centre and the camera module and takes the
 * starting orbit from the module's current pose. Update then feeds touches to MobileInput, which
 * changes the angles or the distance and calls MoveCamera. MoveCamera writes the pose to the
 * module and shortens it where an obstacle stands between the centre and the camera.
 */
#include "client/scene/Camera/TouchCamera.h"

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Input.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

void TouchCamera::Active(bool bIsActive) {
    isActive = bIsActive;
    if (!m_kCenter.Get()) {
        m_kCenter = engine::GameObject::Find("BattleCamera/Node5_BattleTactics");
        if (!m_kCenter.Get()) engine::Log::Error("[TouchCamera]no this node:BattleCamera\\Node5_BattleTactics");
    }
    if (!m_kCameraModule) m_kCameraModule = FindCameraModule();
    if (!bIsActive) return;
    // Touches remembered from an earlier activation are dropped, or the first new one would be
    // measured against an old position.
    oldTouchPositions = {};
    oldRotateMousePosition.reset();
    m_eTouchOp = TouchOpType::None;
    engine::GameObject* center = m_kCenter.Get();
    if (!center || !m_kCameraModule) return;
    // Adopts the module's present pose without moving the camera; the orbit is first applied by
    // the next drag or zoom. A module 30 away starts at 20 with the default limits.
    distance = Mathf::Clamp((m_kCameraModule->Pos() - center->transform()->position()).magnitude(), DistanceMin,
                            DistanceMax);
    const Vector3 euler = m_kCameraModule->Rot().eulerAngles();
    x = euler.y;
    y = Mathf::Clamp(euler.x, RotateYMin, RotateYMax);
}

void TouchCamera::Update() {
    // Only the touch input runs on the device.
    if (isActive) MobileInput();
}

void TouchCamera::MobileInput() {
    const int count = engine::Input::touchCount();
    if (count == 0) {
        oldTouchPositions = {};
        m_eTouchOp = TouchOpType::None;
        return;
    }
    const Vector2 p0 = engine::Input::GetTouch(0).position;
    if (count == 1) {
        // A finger just down, or the second one just lifted: start again instead of jumping.
        if (!oldTouchPositions[0] || oldTouchPositions[1]) {
            oldTouchPositions[0] = p0;
            oldTouchPositions[1].reset();
            m_eTouchOp = TouchOpType::Rotate;
            return;
        }
        // Both restart cases above set Rotate, so a drag turns the camera from its second frame
        // on.
        if (m_eTouchOp == TouchOpType::Rotate) {
            const Vector2 d = p0 - *oldTouchPositions[0];
            DoRotate(d.x, d.y, 0);
        }
        oldTouchPositions[0] = p0;
        return;
    }
    const Vector2 p1 = engine::Input::GetTouch(1).position;
    // The first frame with two fingers only records their gap; zooming at once would compare it
    // with a gap from an earlier pinch.
    if (!oldTouchPositions[1]) {
        oldTouchPositions = {p0, p1};
        oldTouchVector = p0 - p1;
        oldTouchDistance = oldTouchVector.magnitude();
        return;
    }
    const float d = (p0 - p1).magnitude();
    // Spreading the fingers brings the camera closer: at speed 1, a gap growing from 100 to 101.5
    // takes the distance from 10 to 8.5.
    distance = Mathf::Clamp(distance - (d - oldTouchDistance) * MobileZoomSeepd, DistanceMin, DistanceMax);
    MoveCamera();
    m_bIsZoom = true;
    oldTouchPositions = {p0, p1};
    oldTouchVector = p0 - p1;
    oldTouchDistance = d;
}

void TouchCamera::DeskopInput() {
    if (engine::Input::GetMouseButton(0)) {
        const Vector3 at = engine::Input::mousePosition();
        if (!oldRotateMousePosition) oldRotateMousePosition = at;
        const Vector3 d = at - *oldRotateMousePosition;
        if (d.sqrMagnitude() >= 1e-10f) {
            DoRotate(d.x, d.y, d.z);
            oldRotateMousePosition = at;
        }
    } else {
        oldRotateMousePosition.reset();
    }
    const float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
    if (wheel != 0) {
        distance = Mathf::Clamp(distance - wheel * ZoomSpeed, DistanceMin, DistanceMax);
        MoveCamera();
        m_bIsZoom = true;
    }
}

void TouchCamera::DoRotate(float delta_x, float delta_y, float) {
    // A drag of 50 pixels at the default speed turns the camera by 5 degrees. Yaw is free to run
    // on, while pitch stays within its limits.
    x += delta_x * RotateSpeed;
    y = Mathf::Clamp(y - delta_y * RotateSpeed, RotateYMin, RotateYMax);
    MoveCamera();
}

void TouchCamera::DoZoom(float delta) {
    distance = Mathf::Clamp(distance - delta, DistanceMin, DistanceMax);
    MoveCamera();
    m_bIsZoom = true;
}

void TouchCamera::MoveCamera() {
    engine::GameObject* center = m_kCenter.Get();
    CameraModule* m = m_kCameraModule;
    if (!center || !m) return;
    const Quaternion r = Quaternion::Euler(y, x, 0);
    const Vector3 c = center->transform()->position();
    // Steps back from the centre along the view direction, so the camera faces the centre at any
    // yaw and pitch.
    Vector3 p = c + r * Vector3{0, 0, -distance};
    m->SetRot(r);
    engine::RaycastHit hit;
    // Cast from the centre outwards, so the hit is the obstacle nearest the centre and the camera
    // stays on the centre's side of it.
    if (engine::Physics::Linecast(c, p, hit, ObstacleMask())) {
        // Must come before SetPos below, because it measures the position the module still has
        // from the previous move.
        ModifyCameraPositionInfo(c);
        p = hit.point;
    }
    m->SetPos(p);
}

void TouchCamera::ModifyCameraPositionInfo(Vector3 focusCenter) {
    // Acts only on the first blocked move after a zoom. If the zoom asked for 15 but the module
    // stands at 9, distance becomes 9, and the next pinch continues from what the player sees.
    // Plain rotation leaves the distance alone, so the camera goes back out once the obstacle is
    // passed.
    if (!m_bIsZoom || !m_kCameraModule) return;
    distance = Mathf::Clamp((m_kCameraModule->Pos() - focusCenter).magnitude(), DistanceMin, DistanceMax);
    m_bIsZoom = false;
}

int32_t TouchCamera::ObstacleMask() {
    // -1 means not looked up yet. A missing layer is stored as 0, so it is not searched for again.
    if (m_nObstacleMask == -1) {
        const int layer = engine::LayerMask::NameToLayer("SceneObstacle");
        // No such layer: no obstacles (not the bit of layer -1 taken modulo 32).
        m_nObstacleMask = layer < 0 ? 0 : int32_t(uint32_t(1) << (layer % 32));
    }
    return m_nObstacleMask;
}

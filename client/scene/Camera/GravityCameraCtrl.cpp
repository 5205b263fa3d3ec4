/*
 * Turns accelerometer changes into a small rotation that CameraModule multiplies into the camera
 * pose. OnCameraChange takes the new camera's settings and a fresh baseline, so tilt from before
 * the switch does not count.
 */
#include "client/scene/Camera/GravityCameraCtrl.h"

#include "client/scene/Camera/GravityCameraCfg.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Input.h"
#include "engine/vcam/VirtualCamera.h"

void GravityCameraCtrl::OnCameraChange(engine::VirtualCamera* kCamera) {
    m_kGCamCfg = kCamera ? kCamera->GetComponent<GravityCameraCfg>() : nullptr;
    const engine::Vector3 a = engine::Input::acceleration();
    base_x = a.x;
    base_y = a.y;
}

void GravityCameraCtrl::OnLateUpdate() {
    const GravityCameraCfg* cfg = m_kGCamCfg.Get();
    if (!cfg) return;
    const engine::Vector3 a = engine::Input::acceleration();
    const float dt = engine::Time::deltaTime();
    // Measured before the baseline moves: a y change of 0.2 at XSpeed 5 pitches by 1 degree.
    const engine::Quaternion target =
        engine::Quaternion::Euler((a.y - base_y) * cfg->XSpeed, -(a.x - base_x) * cfg->YSpeed, 0);
    // At 0.02 s and speed 5 a tenth of the gap closes; the clamp stops a long frame from
    // overshooting.
    const float k = engine::Mathf::Clamp01(dt * cfg->SmoothRotateSpeed);
    base_x += (a.x - base_x) * k;
    base_y += (a.y - base_y) * k;
    // From the all-zero start a factor of 0 gives zero, which normalises to identity.
    rotate = engine::Quaternion::Lerp(rotate, target, k);
}

engine::Quaternion GravityCameraCtrl::GetGravityRotate() const {
    return m_kGCamCfg.Get() ? rotate : engine::Quaternion::identity;
}

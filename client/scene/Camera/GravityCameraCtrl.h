#pragma once
// Turns the camera slightly with the accelerometer, measured against a
// reading that slowly follows the device, so the turn fades when it is held
// still. Driven by the camera module.
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"

namespace engine {
class VirtualCamera;
}
class GravityCameraCfg;

class GravityCameraCtrl {
public:
    void OnCameraChange(engine::VirtualCamera* kCamera);
    void OnLateUpdate();
    engine::Quaternion GetGravityRotate() const;

    engine::Ref<GravityCameraCfg> m_kGCamCfg;
    // All zero until the first update makes it a rotation.
    engine::Quaternion rotate{0, 0, 0, 0};
    float base_x = 0;
    float base_y = 0;
};

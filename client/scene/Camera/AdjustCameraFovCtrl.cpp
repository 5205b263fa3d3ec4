/*
 * Sets a marked camera's angle from its recorded initial one, then flags it as done until the
 * marker clears the flag. Cameras without the marker keep their angle.
 */
#include "client/scene/Camera/AdjustCameraFovCtrl.h"

#include <cmath>

#include "client/platform/Device/DeviceTool.h"
#include "client/scene/Camera/AdjustCamFovCfg.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/vcam/VirtualCamera.h"

float AdjustCameraFovCtrl::GetAdjustHFovRate(float fDefaultWidth, float fDefaultHeight) {
    const engine::Vector2 r = DeviceTool::realtimeResolution;
    float a = r.x / r.y;
    // Long side over short, so 750 x 1500 and 1500 x 750 both give 2.
    if (a < 1) a = 1 / a;
    const float reference = fDefaultWidth / fDefaultHeight;
    // A resolution not known yet (0 x 0) gives no ratio: no widening.
    if (!std::isfinite(a)) return 1;
    return reference > a ? reference / a : 1;
}

float AdjustCameraFovCtrl::CalculateAdaptiveFov(float fieldofview) {
    const float rate = GetAdjustHFovRate(AdjustCamFovCfg::DefaultWidth, AdjustCamFovCfg::DefaultHeight);
    // The rate scales the tangent of the half angle, as the visible extent grows with it and not
    // with the angle; a rate of 1 returns the angle unchanged.
    return 2 * std::atan(std::tan(fieldofview * engine::Mathf::Deg2Rad / 2) * rate) * engine::Mathf::Rad2Deg;
}

void AdjustCameraFovCtrl::OnCameraChange(engine::VirtualCamera* kCamera) {
    if (!kCamera) {
        engine::Log::Error("_kCamera == null");
        return;
    }
    AdjustCamFovCfg* cfg = kCamera->GetComponent<AdjustCamFovCfg>();
    if (!cfg || cfg->IsAdjust()) return;
    if (cfg->InitialFov() < 0) cfg->SetInitialFov(kCamera->fieldOfView());
    kCamera->SetFieldOfView(CalculateAdaptiveFov(cfg->InitialFov()));
    cfg->SetIsAdjust(true);
}

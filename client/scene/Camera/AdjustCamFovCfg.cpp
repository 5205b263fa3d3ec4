/*
 * Ties the marker to resolution changes from Awake to OnDestroy; each change clears the adapted
 * flag, and the stored initial angle stays.
 */
#include "client/scene/Camera/AdjustCamFovCfg.h"

#include "client/platform/Device/DeviceTool.h"

void AdjustCamFovCfg::Awake() {
    if (resolutionHandler_) return;
    engine::Ref<AdjustCamFovCfg> self(this);
    resolutionHandler_ = DeviceTool::OnResolutionChanged.Add([self] {
        if (AdjustCamFovCfg* c = self.Get()) c->OnReslutionChanged();
    });
}

void AdjustCamFovCfg::OnDestroy() {
    if (resolutionHandler_) DeviceTool::OnResolutionChanged.Remove(resolutionHandler_);
    resolutionHandler_ = 0;
}

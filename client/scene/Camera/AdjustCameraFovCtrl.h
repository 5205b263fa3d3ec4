#pragma once
// Widens a virtual camera's field of view once per resolution so that a
// reference aspect ratio stays visible. Driven by the camera module.
namespace engine {
class VirtualCamera;
}

class AdjustCameraFovCtrl {
public:
    void OnCameraChange(engine::VirtualCamera* kCamera);
    static float GetAdjustHFovRate(float fDefaultWidth, float fDefaultHeight);
    static float CalculateAdaptiveFov(float fieldofview);
};

#pragma once
// Animates the camera module's field of view to a target (or back to the one
// it saved) over a time, then stops itself.
#include "client/scene/Timer/Timer.h"

class CameraModule;

class CameraScaleTimer : public GameBase::Timer {
public:
    // From the module's field of view now to `endFov`; saves the current one first.
    CameraScaleTimer(float trigger, float endFov, float time);
    // From the module's field of view now back to the saved one.
    CameraScaleTimer(float trigger, float time);

    float m_fEndFov = 0;
    float m_fTime = 0;
    float m_fCurTime = 0;
    float m_fStartFov = 0;
    CameraModule* m_kCameraModule = nullptr;

protected:
    void OnUpdate(float deltaTime) override;

private:
    // The module while it still exists; warns once when it does not.
    CameraModule* Module();
    bool warned_ = false;
};

#pragma once
// Shakes the camera through the camera module's parent offset (sideways) or
// field-of-view offset (zoom) for its shake time, a sine whose amplitude
// changes by an acceleration per second and stops at zero.
#include <cstdint>

#include "client/scene/Timer/Timer.h"

class CameraModule;

enum class eShakeType : int32_t { LeftAndRight = 0, UpAndDown = 1, ZoomInAndOut = 2 };

class CameraShakeTimer : public GameBase::Timer {
public:
    CameraShakeTimer(float trigger, float shakeTime, eShakeType type, float amplitude, float frequency,
                     float acceleration);

    // Zeroes the module's parent offset only; the timer stays active.
    void Stop() override;

    float m_fCurShackTime = 0;
    float m_fShackTime = 0;
    eShakeType m_eType = eShakeType::LeftAndRight;
    float m_fAmplitude = 0;
    float m_fFrequency = 0;
    float m_fAcceleration = 0;
    bool m_bPositive = true;

protected:
    void OnInit() override {}
    void OnUpdate(float deltaTime) override;
    // Float residue must not leave an offset behind.
    void OnEnd() override;

private:
    void Write(float value);
    CameraModule* Module();
    CameraModule* module_ = nullptr;
    bool warned_ = false;
};

/*
 * Turns elapsed time into one signed sine value per update and writes it to the camera module.
 * OnUpdate() computes the value, Write() picks the offset by shake type, and OnEnd() clears that
 * same offset. Offsets are overwritten, not summed, so of two shakes of one kind the last to write
 * wins.
 */
#include "client/scene/Timer/CameraShakeTimer.h"

#include <cmath>

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

CameraShakeTimer::CameraShakeTimer(float trigger, float shakeTime, eShakeType type, float amplitude, float frequency,
                                   float acceleration)
    : Timer(trigger, shakeTime, -1.0f),
      m_fShackTime(shakeTime),
      m_eType(type),
      m_fAmplitude(amplitude),
      m_fFrequency(frequency),
      m_fAcceleration(acceleration),
      m_bPositive(amplitude >= 0),
      module_(FindCameraModule()) {}

CameraModule* CameraShakeTimer::Module() {
    // The pointer is compared before it is used, so a module that has been replaced or destroyed
    // since construction is not dereferenced.
    if (module_ && module_ == CameraModule::Existing() && module_->GetCamera()) return module_;
    if (!warned_) {
        warned_ = true;
        engine::Log::Warning("[CameraShakeTimer]no camera module or real camera: nothing is shaken");
    }
    return nullptr;
}

void CameraShakeTimer::OnUpdate(float dt) {
    float value = 0;
    if (m_fCurShackTime < m_fShackTime) {
        // The frequency counts full swings per second: at 2, the first peak comes at 0.125 s, a
        // quarter of a swing.
        const float s = std::sin(m_fCurShackTime * m_fFrequency * 6.2831855f);
        m_fAmplitude += m_fAcceleration * dt;
        // The starting sign decides what counts as crossing zero, so a fading shake stays at 0
        // instead of growing again: 0.5 with an acceleration of -1 is used up after 0.5 s.
        if (m_bPositive ? m_fAmplitude <= 0 : m_fAmplitude >= 0) m_fAmplitude = 0;
        value = s * m_fAmplitude;
    }
    Write(value);
    m_fCurShackTime += dt;
}

void CameraShakeTimer::Write(float value) {
    CameraModule* module = Module();
    if (!module) return;
    const engine::Camera* cam = module->GetCamera();
    switch (m_eType) {
        case eShakeType::LeftAndRight:
            module->m_kParentPosOffset = cam->transform()->right() * value;
            break;
        case eShakeType::ZoomInAndOut:
            // Scales with the camera's field of view: a value of 0.1 at 60 gives an offset of 6.
            module->m_fFovOffset = value * cam->fieldOfView();
            break;
        default:
            module->m_kParentPosOffset = cam->transform()->up() * value;
            break;
    }
}

void CameraShakeTimer::OnEnd() {
    CameraModule* module = Module();
    if (!module) return;
    if (m_eType == eShakeType::ZoomInAndOut) {
        module->m_fFovOffset = 0;
    } else {
        module->m_kParentPosOffset = engine::Vector3{0, 0, 0};
    }
}

void CameraShakeTimer::Stop() {
    if (module_ && module_ == CameraModule::Existing()) module_->m_kParentPosOffset = engine::Vector3{0, 0, 0};
}

/*
 * Moves the camera's field of view in a straight line to an end value over m_fTime, then stops.
 * The first constructor saves the current value and heads for endFov; the second heads for what
 * LoadFov gives.
 */
#include "client/scene/Timer/CameraScaleTimer.h"

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "engine/core/Log.h"

CameraScaleTimer::CameraScaleTimer(float trigger, float endFov, float time)
    : Timer(trigger, -1.0f, -1.0f), m_fEndFov(endFov), m_fTime(time), m_kCameraModule(FindCameraModule()) {
    if (CameraModule* module = Module()) {
        module->SaveFov();
        m_fStartFov = module->Fov();
    }
}

CameraScaleTimer::CameraScaleTimer(float trigger, float time)
    : Timer(trigger, -1.0f, -1.0f), m_fTime(time), m_kCameraModule(FindCameraModule()) {
    if (CameraModule* module = Module()) {
        m_fStartFov = module->Fov();
        m_fEndFov = module->LoadFov();
    }
}

CameraModule* CameraScaleTimer::Module() {
    // Comparing with Existing() keeps a module that has since gone or been replaced from being
    // dereferenced.
    if (m_kCameraModule && m_kCameraModule == CameraModule::Existing()) return m_kCameraModule;
    if (!warned_) {
        warned_ = true;
        engine::Log::Warning("[CameraScaleTimer]no camera module: the field of view is left as it is");
    }
    return nullptr;
}

void CameraScaleTimer::OnUpdate(float dt) {
    // Without a module it still ends after its time.
    CameraModule* module = Module();
    if (m_fTime <= m_fCurTime) {
        if (module) module->m_fFov = m_fEndFov;
        Stop();
    } else if (module) {
        // From 60 to 40 over 2, a current time of 0.5 gives 60 - 20 * 0.5 / 2 = 55.
        module->m_fFov = m_fStartFov + (m_fEndFov - m_fStartFov) * m_fCurTime / m_fTime;
    }
    m_fCurTime += dt;
}

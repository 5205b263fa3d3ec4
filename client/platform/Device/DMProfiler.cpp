#include "client/platform/Device/DMProfiler.h"

#include "client/platform/Device/QuorlMemoryHelper.h"
#include "engine/core/Profiler.h"
#include "engine/core/Time.h"

float DMProfiler::TotalAllocMemory() { return QuorlMemoryHelper::TotalAllocMemory() / RATIO; }
float DMProfiler::TotalUsedMemory() { return QuorlMemoryHelper::TotalUsedMemory() / RATIO; }
float DMProfiler::MonoAllocMemory() { return QuorlMemoryHelper::MonoAllocMemory() / RATIO; }
float DMProfiler::MonoUsedMemory() { return QuorlMemoryHelper::MonoUsedMemory() / RATIO; }

void DMProfiler::DoAction() {
    if (RefreshAction) RefreshAction();
}

void DMProfiler::OnEnable() { engine::Profiler::SetEnabled(true); }

void DMProfiler::OnDisable() { engine::Profiler::SetEnabled(false); }

void DMProfiler::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    if (RefreshInterval < dt) {
        // Measured on its own: what was counted before belongs to no interval any more.
        m_nFrameCount = 0;
        m_fDeltaTime = 0;
        m_fCurFPS = 1.0f / dt;
        DoAction();
        return;
    }
    ++m_nFrameCount;
    m_fDeltaTime += dt;
    if (m_fDeltaTime < RefreshInterval) return;
    // No time has passed (frames of 0 s at an interval of 0): there is no rate to report.
    if (m_fDeltaTime <= 0) {
        m_nFrameCount = 0;
        return;
    }
    m_fCurFPS = float(m_nFrameCount) / m_fDeltaTime;
    m_nFrameCount = 0;
    m_fDeltaTime -= RefreshInterval;
    DoAction();
}

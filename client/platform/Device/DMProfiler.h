#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"

// Measures frames per second over an interval and reports the engine's memory
// counters in MB to a callback, for the scripts' debug displays.
class DMProfiler : public engine::Behaviour {
public:
    static constexpr float RATIO = 1048576.0f;

    int32_t m_nFrameCount = 0;
    float m_fDeltaTime = 0;
    float m_fCurFPS = 0;
    float RefreshInterval = 1;
    std::function<void()> RefreshAction;

    float FPS() const { return m_fCurFPS; }
    static float TotalAllocMemory();
    static float TotalUsedMemory();
    static float MonoAllocMemory();
    static float MonoUsedMemory();
    void DoAction();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

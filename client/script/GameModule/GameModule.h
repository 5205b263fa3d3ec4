#pragma once
// Base of the modules the game manager ticks. Header-only on purpose: modules
// of other subsystems derive from it without linking the script host.
#include <cstdint>

class GameModule {
public:
    GameModule() = default;
    virtual ~GameModule() = default;
    GameModule(const GameModule&) = delete;
    GameModule& operator=(const GameModule&) = delete;

    // Once, when the game manager starts.
    virtual void OnStart() {}
    // Once per frame, after the frame's fixed steps.
    virtual void OnUpdate() {}
    // Once per time-scaled fixed step; steps count from 1.
    virtual void OnScaledFixedUpdate(uint64_t frame) {}
    // Once per unscaled fixed step, on its own counter.
    virtual void OnUnscaledFixedUpdate(uint64_t frame) {}
    virtual void OnLateUpdate() {}
    // At application quit.
    virtual void Close() {}
};

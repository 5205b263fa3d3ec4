#pragma once
// Calls one function once after a delay of game time (the engine's delayed
// call by name), for the keyed waits' time-outs.
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"

class WaitOperationDelay : public engine::Behaviour {
public:
    int32_t count = 0;
    std::function<void()> delayFunc;

    // Only while nothing was started: after `seconds` calls `func`.
    void StartDelayFunc(float seconds, std::function<void()> func);
    void DelayFunc();
    void StopDelayFunc(bool destroy);
    void ClearDelayFunc();
    void Destroy();
};

/*
 * Lets a caller tick an object without knowing its class.
 */
#pragma once

class ITimerBehaviour {
public:
    virtual ~ITimerBehaviour() = default;
    virtual void TimerUpdate() = 0;
};

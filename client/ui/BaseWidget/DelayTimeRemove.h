#pragma once
// Delayed native callbacks for one object, on its own timers: they wait while
// the object is disabled. A callback scheduled under an id replaces the one
// still pending under that id.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "client/scene/Timer/TimerMgr.h"
#include "engine/core/Behaviour.h"

class DelayTimeRemove : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    GameBase::TimerMgr m_kTimeMgr;
    // The last callback given.
    Callback Func;

    void SetDelayCallBack(float seconds, Callback callback);
    void SetDelayCallBackById(float seconds, Callback callback, int32_t id);

    void Update() override;

private:
    GameBase::TimerMgr::TimerPtr NewTimer(float seconds, const Callback& callback);

    // Made at first use; finished timers stay until replaced.
    std::unique_ptr<std::map<int32_t, GameBase::TimerMgr::TimerPtr>> _timers;
};

// The template type (idempotent).
void RegisterDelayTimeRemove();

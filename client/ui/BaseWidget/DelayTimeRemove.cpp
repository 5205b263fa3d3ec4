#include "client/ui/BaseWidget/DelayTimeRemove.h"

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterDelayTimeRemove() {
    if (engine::ComponentRegistry::Instance().Find("DelayTimeRemove")) return;
    engine::RegisterComponent<DelayTimeRemove>("DelayTimeRemove");
}

GameBase::TimerMgr::TimerPtr DelayTimeRemove::NewTimer(float seconds, const Callback& callback) {
    // The timer runs its handler contained: a callback that throws is logged.
    return m_kTimeMgr.Wait(seconds, [callback] {
        if (callback) callback();
    });
}

void DelayTimeRemove::SetDelayCallBack(float seconds, Callback callback) {
    Func = callback;
    NewTimer(seconds, callback);
}

void DelayTimeRemove::SetDelayCallBackById(float seconds, Callback callback, int32_t id) {
    Func = callback;
    GameBase::TimerMgr::TimerPtr timer = NewTimer(seconds, callback);
    if (!_timers) _timers = std::make_unique<std::map<int32_t, GameBase::TimerMgr::TimerPtr>>();
    GameBase::TimerMgr::TimerPtr& slot = (*_timers)[id];
    // A stopped timer never runs again; the manager drops it when its pass
    // reaches it, so a cancel from inside a callback disturbs no other timer.
    if (slot) slot->Stop();
    slot = std::move(timer);
}

void DelayTimeRemove::Update() { m_kTimeMgr.OnUpdate(engine::Time::deltaTime()); }

#include "client/scene/Timer/TimerMgr.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace GameBase {

TimerMgr::TimerPtr TimerMgr::Make(float trigger, float hold, float interval) {
    auto timer = std::make_shared<Timer>(trigger, hold, interval);
    m_kTimers.push_back(timer);
    return timer;
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, Timer::EventHandler::Fn handler) {
    return Wait(trigger, 0.0f, -1.0f, std::move(handler));
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, float hold, Timer::EventHandler::Fn handler) {
    return Wait(trigger, hold, -1.0f, std::move(handler));
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, float hold, float interval, Timer::EventHandler::Fn handler) {
    TimerPtr timer = Make(trigger, hold, interval);
    timer->EventUpdate.Add(std::move(handler));
    return timer;
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, engine::Object* para, Timer::EventHandlerPara::Fn handler) {
    return Wait(trigger, 0.0f, -1.0f, para, std::move(handler));
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, float hold, engine::Object* para,
                                  Timer::EventHandlerPara::Fn handler) {
    return Wait(trigger, hold, -1.0f, para, std::move(handler));
}

TimerMgr::TimerPtr TimerMgr::Wait(float trigger, float hold, float interval, engine::Object* para,
                                  Timer::EventHandlerPara::Fn handler) {
    TimerPtr timer = Make(trigger, hold, interval);
    timer->ParaObject = para;
    timer->EventUpdatePara.Add(std::move(handler));
    return timer;
}

void TimerMgr::AddTimer(TimerPtr timer) {
    if (timer) m_kTimers.push_back(std::move(timer));
}

bool TimerMgr::UpdateTimer(float deltaTime, std::vector<TimerPtr>& timers) {
    // The count is read on every step: handlers may append during the pass,
    // and those timers tick in this same pass.
    for (size_t i = 0; i < timers.size();) {
        Timer* timer = timers[i].get();
        if (!timer) {
            engine::Log::Error("Update kTimer == null");
            ++i;
            continue;
        }
        if (timer->IsFinish()) {
            timers.erase(timers.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Held across the tick: a handler may clear the list under it.
        TimerPtr keep = timers[i];
        keep->Update(deltaTime);
        ++i;
    }
    return timers.empty();
}

void TimerMgr::Clear(const TimerPtr& timer) {
    auto it = std::find(m_kTimers.begin(), m_kTimers.end(), timer);
    if (it != m_kTimers.end()) m_kTimers.erase(it);
}

void TimerMgr::Clear(float time) {
    for (size_t i = m_kTimers.size(); i-- > 0;) {
        if (i >= m_kTimers.size()) continue;
        TimerPtr timer = m_kTimers[i];
        if (timer && timer->GetTriggerReleaseTime() >= time) {
            timer->Stop();
            auto it = std::find(m_kTimers.begin(), m_kTimers.end(), timer);
            if (it != m_kTimers.end()) m_kTimers.erase(it);
        }
    }
}

void TimerMgr::Foreach(const ForeachFunc& func) {
    if (!func) return;
    for (size_t i = 0; i < m_kTimers.size(); ++i) {
        TimerPtr timer = m_kTimers[i];
        if (timer) func(*timer);
    }
}

void TimerMgr::ForceExecuteNow() {
    for (size_t i = 0; i < m_kTimers.size(); ++i) {
        TimerPtr timer = m_kTimers[i];
        if (timer) timer->Do(9999.0f);
    }
}

}  // namespace GameBase

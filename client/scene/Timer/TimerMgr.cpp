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
    if (&timers != &m_kTimers) {
        // A list of the caller's: removal as it goes. The count is read on
        // every step: handlers may append during the pass, and those timers
        // tick in this same pass.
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
    {
        struct Depth {
            TimerMgr* mgr;
            ~Depth() {
                if (--mgr->passDepth_ == 0) mgr->Sweep();
            }
        } depth{this};
        ++passDepth_;
        Pass(deltaTime);
    }
    return m_kTimers.empty();
}

void TimerMgr::Pass(float deltaTime) {
    for (size_t i = 0; i < m_kTimers.size(); ++i) {
        if (Removed(i)) continue;
        Timer* timer = m_kTimers[i].get();
        if (!timer) {
            engine::Log::Error("Update kTimer == null");
            continue;
        }
        if (timer->IsFinish()) {
            MarkRemoved(i);
            continue;
        }
        // Entries only leave at the sweep, so the timer outlives its tick.
        timer->Update(deltaTime);
    }
}

void TimerMgr::MarkRemoved(size_t i) {
    if (removed_.size() < m_kTimers.size()) removed_.resize(m_kTimers.size(), 0);
    removed_[i] = 1;
}

void TimerMgr::Sweep() {
    if (removed_.empty()) return;
    size_t out = 0;
    for (size_t i = 0; i < m_kTimers.size(); ++i) {
        if (Removed(i)) continue;
        if (out != i) m_kTimers[out] = std::move(m_kTimers[i]);
        ++out;
    }
    m_kTimers.resize(out);
    removed_.clear();
}

void TimerMgr::Clear() {
    if (passDepth_ == 0) {
        m_kTimers.clear();
        return;
    }
    for (size_t i = 0; i < m_kTimers.size(); ++i) MarkRemoved(i);
}

void TimerMgr::Clear(const TimerPtr& timer) {
    for (size_t i = 0; i < m_kTimers.size(); ++i) {
        if (m_kTimers[i] != timer || Removed(i)) continue;
        if (passDepth_ > 0) {
            MarkRemoved(i);
        } else {
            m_kTimers.erase(m_kTimers.begin() + std::ptrdiff_t(i));
        }
        return;
    }
}

void TimerMgr::Clear(float time) {
    for (size_t i = m_kTimers.size(); i-- > 0;) {
        if (i >= m_kTimers.size() || Removed(i)) continue;
        TimerPtr timer = m_kTimers[i];
        if (timer && timer->GetTriggerReleaseTime() >= time) {
            // Stop may call out (an override); the entry is found again after it.
            timer->Stop();
            for (size_t j = std::min(i, m_kTimers.size() - 1) + 1; j-- > 0;) {
                if (m_kTimers[j] != timer || Removed(j)) continue;
                if (passDepth_ > 0) {
                    MarkRemoved(j);
                } else {
                    m_kTimers.erase(m_kTimers.begin() + std::ptrdiff_t(j));
                }
                break;
            }
        }
    }
}

void TimerMgr::Foreach(const ForeachFunc& func) {
    if (!func) return;
    for (size_t i = 0; i < m_kTimers.size(); ++i) {
        if (Removed(i)) continue;
        TimerPtr timer = m_kTimers[i];
        if (timer) func(*timer);
    }
}

void TimerMgr::ForceExecuteNow() {
    for (size_t i = 0; i < m_kTimers.size(); ++i) {
        if (Removed(i)) continue;
        TimerPtr timer = m_kTimers[i];
        if (timer) timer->Do(9999.0f);
    }
}

}  // namespace GameBase

#pragma once
// A frame-ticked timer: a trigger delay, a hold time (negative: endless) and
// an optional repeat interval. It has no clock of its own; whoever owns it
// (usually through a TimerMgr) advances it with a delta of its choice.
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace GameBase {

class Timer {
public:
    // A multicast list of handlers: adding appends, invoking runs them all in
    // the order added. Timers run each handler contained (see Do).
    template <class... A>
    class Handlers {
    public:
        using Fn = std::function<void(A...)>;
        void Add(Fn fn) {
            if (fn) fns_.push_back(std::move(fn));
        }
        Handlers& operator+=(Fn fn) {
            Add(std::move(fn));
            return *this;
        }
        void Clear() { fns_.clear(); }
        bool Empty() const { return fns_.empty(); }
        size_t Count() const { return fns_.size(); }
        void Invoke(A... args) const {
            // By index: a handler may add another while the list runs.
            for (size_t i = 0; i < fns_.size(); ++i) {
                Fn fn = fns_[i];
                fn(args...);
            }
        }
        // The same, with each handler's failure handed to `failed` instead of
        // ending the invocation.
        template <class F>
        void InvokeContained(F&& failed, A... args) const {
            for (size_t i = 0; i < fns_.size(); ++i) {
                Fn fn = fns_[i];
                try {
                    fn(args...);
                } catch (...) {
                    failed(std::current_exception());
                }
            }
        }

    private:
        std::vector<Fn> fns_;
    };
    using EventHandler = Handlers<>;
    using EventHandlerPara = Handlers<engine::Object*>;

    Timer(float trigger, float hold) : Timer(trigger, hold, -1.0f) {}
    Timer(float trigger, float hold, float interval) { Restart(trigger, hold, interval); }
    virtual ~Timer() = default;

    // Active again from zero; the handler lists are kept.
    void Restart(float trigger, float hold, float interval);
    bool IsFinish() const { return !m_bTricking; }
    // Clears the active flag and runs no hook: an inactive timer gets no
    // further ticks, so its end hook never runs.
    virtual void Stop() { m_bTricking = false; }
    void ResetTriggerTime(float seconds) {
        m_fTriggerTime = seconds;
        m_fCurTriggerTime = 0;
    }
    float GetTriggerReleaseTime() const { return m_fTriggerTime - m_fCurTriggerTime; }
    float GetTriggerTime() const { return m_fTriggerTime; }
    float GetHoldReleaseTime() const { return m_fHoldTime - m_fCurHoldTime; }
    void ResetHoldTime(float seconds) {
        m_fHoldTime = seconds;
        m_fCurHoldTime = 0;
    }

    // One tick.
    void Update(float deltaTime);
    // One run of the hooks with `deltaTime` as the elapsed time. Each hook
    // and handler runs contained: one that throws is logged with the timer's
    // class and the rest still run, so an endless timer that fails cannot
    // stall the timers behind it.
    void Do(float deltaTime);

    bool m_bTricking = true;
    float m_fCurTriggerTime = 0;
    float m_fTriggerTime = 0;
    float m_fHoldTime = 0;
    float m_fCurHoldTime = 0;
    float m_fIntervalTime = -1;
    float m_fCurIntervalTime = -1;
    bool m_bInit = false;
    bool m_bEnd = false;
    EventHandler EventInit;
    EventHandler EventEnd;
    EventHandler EventUpdate;
    EventHandlerPara EventUpdatePara;
    engine::Ref<engine::Object> ParaObject;

protected:
    // Logs a hook's or handler's failure with this timer's class.
    void LogFailure(std::exception_ptr e) const;
    virtual void OnInit() {}
    virtual void OnEnd() {}
    virtual void OnUpdate(float deltaTime) {}
};

}  // namespace GameBase

#pragma once
// A frame-ticked timer: a trigger delay, a hold time (negative: endless) and
// an optional repeat interval. It has no clock of its own; whoever owns it
// (usually through a TimerMgr) advances it with a delta of its choice.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace GameBase {

class Timer {
public:
    // A multicast list of handlers: adding appends, invoking runs them all in
    // the order added. Timers run each handler contained (see Do).
    //
    // The list lives behind one pointer, allocated at the first Add, so a
    // timer with no handlers of a kind pays a word for it. An invocation
    // holds the list it is running; a handler that changes the list under it
    // (adds, clears, destroys its timer's copy) makes the change on a fresh
    // list, so the running handler is called in place, never copied or moved.
    template <class... A>
    class Handlers {
    public:
        using Fn = std::function<void(A...)>;

        Handlers() = default;
        Handlers(const Handlers& o) : list_(o.list_) {
            if (list_) ++list_->refs;
        }
        Handlers(Handlers&& o) noexcept : list_(o.list_) { o.list_ = nullptr; }
        Handlers& operator=(const Handlers& o) {
            Handlers tmp(o);
            std::swap(list_, tmp.list_);
            return *this;
        }
        Handlers& operator=(Handlers&& o) noexcept {
            std::swap(list_, o.list_);
            return *this;
        }
        ~Handlers() { Release(list_); }

        void Add(Fn fn) {
            if (!fn) return;
            Own().Push(std::move(fn));
        }
        Handlers& operator+=(Fn fn) {
            Add(std::move(fn));
            return *this;
        }
        void Clear() {
            List* old = list_;
            list_ = nullptr;
            Release(old);
        }
        bool Empty() const { return !list_ || list_->count == 0; }
        size_t Count() const { return list_ ? list_->count : 0; }
        void Invoke(A... args) const {
            Run([](std::exception_ptr e) { std::rethrow_exception(e); }, args...);
        }
        // The same, with each handler's failure handed to `failed` instead of
        // ending the invocation.
        template <class F>
        void InvokeContained(F&& failed, A... args) const {
            Run(failed, args...);
        }

    private:
        // Most lists hold one handler: it sits beside the count, in one
        // cache line with it, and the rest (rare) in a vector.
        struct List {
            uint32_t refs = 1;
            uint32_t count = 0;
            Fn first;
            std::unique_ptr<std::vector<Fn>> rest;
            List() = default;
            List(const List& o) : count(o.count), first(o.first) {
                if (o.rest) rest = std::make_unique<std::vector<Fn>>(*o.rest);
            }
            Fn& At(size_t i) { return i == 0 ? first : (*rest)[i - 1]; }
            void Push(Fn fn) {
                if (count == 0) {
                    first = std::move(fn);
                } else {
                    if (!rest) rest = std::make_unique<std::vector<Fn>>();
                    rest->push_back(std::move(fn));
                }
                ++count;
            }
        };
        static void Release(List* l) {
            if (l && --l->refs == 0) delete l;
        }
        // The list, unshared, for a change.
        List& Own() {
            if (!list_) {
                list_ = new List;
            } else if (list_->refs > 1) {
                List* copy = new List(*list_);
                --list_->refs;
                list_ = copy;
            }
            return *list_;
        }
        // By index over the current list, re-read after every call: a
        // handler added during the run runs in it, a cleared list ends it.
        template <class F>
        void Run(F&& failed, A... args) const {
            if (!list_) return;
            struct Hold {
                List* list;
                ~Hold() { Release(list); }
            } held{list_};
            ++held.list->refs;
            for (size_t i = 0; list_ && i < list_->count; ++i) {
                if (list_ != held.list) {
                    ++list_->refs;
                    Release(held.list);
                    held.list = list_;
                }
                try {
                    held.list->At(i)(args...);
                } catch (...) {
                    failed(std::current_exception());
                }
            }
        }

        List* list_ = nullptr;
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
    void Update(float deltaTime) { Tick(deltaTime); }
    // One run of the hooks with `deltaTime` as the elapsed time. Each hook
    // and handler runs contained: one that throws is logged with the timer's
    // class and the rest still run, so an endless timer that fails cannot
    // stall the timers behind it.
    void Do(float deltaTime) {
        // Init and end run once per life: out of line, so the run that
        // repeats stays small enough to sit inside a manager's pass.
        if (!m_bInit) RunInit();
        auto failed = [this](std::exception_ptr e) { LogFailure(e); };
        try {
            OnUpdate(deltaTime);
        } catch (...) {
            LogFailure(std::current_exception());
        }
        EventUpdate.InvokeContained(failed);
        if (!EventUpdatePara.Empty()) EventUpdatePara.InvokeContained(failed, ParaObject.Get());
        if (!m_bEnd && !m_bTricking) RunEnd();
    }

    bool m_bTricking = true;
    float m_fCurTriggerTime = 0;
    float m_fTriggerTime = 0;
    float m_fHoldTime = 0;
    float m_fCurHoldTime = 0;
    float m_fIntervalTime = -1;
    float m_fCurIntervalTime = -1;
    bool m_bInit = false;
    bool m_bEnd = false;

private:
    // Bumped by Restart, so a catch-up loop can tell its timer began anew.
    uint16_t m_restarts = 0;

public:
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

private:
    friend class TimerMgr;
    // Slack for float accumulation: a timer due "now" must not miss its tick.
    static constexpr float kTickSlack = 0.0001f;
    static constexpr double kTriggerSlack = 0.00001;
    // One tick; true when it called out (ran the hooks), after which the
    // caller must re-read anything a handler may have changed. Inline: a
    // manager's pass is mostly ticks that only accumulate, and those should
    // cost no call.
    bool Tick(float deltaTime) {
        if (!m_bTricking) return false;
        bool ran = false;
        if (double(m_fCurTriggerTime) + kTriggerSlack >= double(m_fTriggerTime)) {
            if (m_fHoldTime + kTickSlack >= 0) {
                if (m_fCurHoldTime + kTickSlack >= m_fHoldTime) {
                    m_bTricking = false;
                    m_fCurIntervalTime -= m_fCurHoldTime - m_fHoldTime;
                }
                m_fCurHoldTime += deltaTime;
            }
            if (m_fIntervalTime <= kTickSlack) {
                Do(deltaTime);
                ran = true;
            } else {
                // Re-read after every run: a handler may restart or stop it.
                // A restart ends the catch-up: the new run is due from the
                // next tick, else a handler restarting its own timer would
                // keep this loop going for ever.
                const uint16_t restarts = m_restarts;
                while (m_fCurIntervalTime + kTickSlack >= m_fIntervalTime) {
                    m_fCurIntervalTime -= m_fIntervalTime;
                    Do(m_fIntervalTime);
                    ran = true;
                    if (m_restarts != restarts) return true;
                }
                m_fCurIntervalTime += deltaTime;
            }
        }
        m_fCurTriggerTime += deltaTime;
        return ran;
    }
    [[gnu::cold]] void RunInit();
    [[gnu::cold]] void RunEnd();
};

}  // namespace GameBase

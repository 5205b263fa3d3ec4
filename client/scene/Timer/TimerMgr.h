#pragma once
// An ordered list of timers, advanced by its owner once per frame with a
// delta of the owner's choice. List order is advance order.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/scene/Timer/Timer.h"

namespace GameBase {

class TimerMgr {
public:
    using TimerPtr = std::shared_ptr<Timer>;
    using ForeachFunc = std::function<void(Timer&)>;

    TimerMgr() = default;

    // A one-shot timer: `handler` runs once, on the trigger tick.
    TimerPtr Wait(float trigger, Timer::EventHandler::Fn handler);
    // `handler` runs on every tick from the trigger until the hold expires.
    TimerPtr Wait(float trigger, float hold, Timer::EventHandler::Fn handler);
    // `handler` runs once per elapsed interval while the timer holds.
    TimerPtr Wait(float trigger, float hold, float interval, Timer::EventHandler::Fn handler);
    // The same three shapes, handing `para` to the handler.
    TimerPtr Wait(float trigger, engine::Object* para, Timer::EventHandlerPara::Fn handler);
    TimerPtr Wait(float trigger, float hold, engine::Object* para, Timer::EventHandlerPara::Fn handler);
    TimerPtr Wait(float trigger, float hold, float interval, engine::Object* para,
                  Timer::EventHandlerPara::Fn handler);

    // Appends; null is ignored, a timer added twice runs twice.
    void AddTimer(TimerPtr timer);
    void OnUpdate(float deltaTime) { UpdateTimer(deltaTime, m_kTimers); }
    // One pass over `timers`: inactive timers leave the list, the others
    // tick. True when the list is empty afterwards.
    //
    // Over this manager's own list, entries leave only once the outermost
    // pass has ended: the Clear forms called from a hook or handler mark the
    // entries they remove, the pass skips marked entries, and the sweep at
    // its end drops them, so no other timer is skipped or run twice.
    bool UpdateTimer(float deltaTime, std::vector<TimerPtr>& timers);
    // Empties the list: no hook runs, nothing is stopped.
    void Clear();
    // Removes the first entry that is this very timer (not stopped).
    void Clear(const TimerPtr& timer);
    // Stops and removes every timer whose trigger is at least `time` away.
    void Clear(float time);
    void Foreach(const ForeachFunc& func);
    // Runs every timer's hooks once as if a very long time had passed.
    void ForceExecuteNow();

    // The list as it stands (during a pass, entries removed in it are still
    // there until its end).
    const std::vector<TimerPtr>& Timers() const { return m_kTimers; }

private:
    TimerPtr Make(float trigger, float hold, float interval);
    bool Removed(size_t i) const { return i < removed_.size() && removed_[i]; }
    void MarkRemoved(size_t i);
    void Append(TimerPtr timer);
    void EraseAt(size_t i);
    void Pass(float deltaTime);
    void Sweep();

    // Storage for the timers this manager makes: consecutive timers sit
    // next to each other, so a pass streams through memory. Shared with
    // every timer made from it, which may outlive the manager.
    class Slab;
    struct SlabDelete;
    class SlabRef {
    public:
        SlabRef() = default;
        SlabRef(const SlabRef& o);
        SlabRef& operator=(const SlabRef& o);
        SlabRef(SlabRef&& o) noexcept : slab_(o.slab_) { o.slab_ = nullptr; }
        SlabRef& operator=(SlabRef&& o) noexcept;
        ~SlabRef();
        Slab* Get();

    private:
        Slab* slab_ = nullptr;
    };

    std::vector<TimerPtr> m_kTimers;
    // m_kTimers' addresses, entry for entry: what a pass walks.
    std::vector<Timer*> raw_;
    SlabRef slab_;
    // Passes over m_kTimers in progress (a handler may start another).
    int passDepth_ = 0;
    // Per entry of m_kTimers: removed during the current pass. Empty while
    // nothing was removed, so a quiet pass pays nothing for it.
    std::vector<uint8_t> removed_;
};

}  // namespace GameBase

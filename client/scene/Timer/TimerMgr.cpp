#include "client/scene/Timer/TimerMgr.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KREL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KREL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KREL_POISON(p, n) ((void)(p), (void)(n))
#define KREL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace GameBase {

// Slots for plain timers carved from blocks, with a free list. Counted by
// the manager and by the deleter of every timer made from it, so it goes
// when the last of them does. Main thread only, like the timers.
class TimerMgr::Slab {
public:
    void* Take() {
        void* slot;
        if (free_) {
            slot = free_;
            free_ = free_->next;
        } else {
            if (blocks_.empty() || used_ == kSlotsPerBlock) {
                blocks_.push_back(std::make_unique<std::byte[]>(kSlotsPerBlock * kSlot));
                KREL_POISON(blocks_.back().get(), kSlotsPerBlock * kSlot);
                used_ = 0;
            }
            slot = blocks_.back().get() + kSlot * used_++;
        }
        KREL_UNPOISON(slot, kSlot);
        return slot;
    }
    void Give(void* p) {
        auto* slot = static_cast<Free*>(p);
        slot->next = free_;
        free_ = slot;
        // A stale pointer to a freed timer still faults under the sanitizer.
        KREL_POISON(reinterpret_cast<std::byte*>(p) + sizeof(Free), kSlot - sizeof(Free));
    }
    void Retain() { ++refs_; }
    // Out of line: inlined into the shared count's code, the compiler
    // cannot see that a deleter still counts and warns of a use after free
    // that does not happen.
    [[gnu::noinline]] void Release() {
        if (--refs_ == 0) delete this;
    }
    ~Slab() {
        for (auto& block : blocks_) KREL_UNPOISON(block.get(), kSlotsPerBlock * kSlot);
    }

private:
    struct Free {
        Free* next;
    };
    // Slots back to back: a pass reads timers in the order they were made.
    static constexpr size_t kSlot = sizeof(Timer);
    static_assert(kSlot % alignof(Timer) == 0 && kSlot >= sizeof(Free));
    static constexpr size_t kSlotsPerBlock = 4096;
    size_t refs_ = 1;
    size_t used_ = 0;
    Free* free_ = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

TimerMgr::SlabRef::SlabRef(const SlabRef& o) : slab_(o.slab_) {
    if (slab_) slab_->Retain();
}

TimerMgr::SlabRef& TimerMgr::SlabRef::operator=(const SlabRef& o) {
    if (o.slab_) o.slab_->Retain();
    if (slab_) slab_->Release();
    slab_ = o.slab_;
    return *this;
}

TimerMgr::SlabRef& TimerMgr::SlabRef::operator=(SlabRef&& o) noexcept {
    if (this != &o) {
        if (slab_) slab_->Release();
        slab_ = o.slab_;
        o.slab_ = nullptr;
    }
    return *this;
}

TimerMgr::SlabRef::~SlabRef() {
    if (slab_) slab_->Release();
}

TimerMgr::Slab* TimerMgr::SlabRef::Get() {
    if (!slab_) slab_ = new Slab;
    return slab_;
}

// Ends a slab timer and hands its slot back; keeps the slab alive while
// the timer's shared count lives.
struct TimerMgr::SlabDelete {
    Slab* slab;
    explicit SlabDelete(Slab* s) : slab(s) { slab->Retain(); }
    SlabDelete(const SlabDelete& o) : slab(o.slab) { slab->Retain(); }
    SlabDelete& operator=(const SlabDelete&) = delete;
    ~SlabDelete() { slab->Release(); }
    void operator()(Timer* timer) const {
        timer->~Timer();
        slab->Give(timer);
    }
};

TimerMgr::TimerPtr TimerMgr::Make(float trigger, float hold, float interval) {
    Slab* slab = slab_.Get();
    // A plain timer cannot throw while built; the shared count's own
    // allocation may, and then the deleter runs.
    TimerPtr timer(new (slab->Take()) Timer(trigger, hold, interval), SlabDelete(slab));
    Append(timer);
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

void TimerMgr::Append(TimerPtr timer) {
    raw_.push_back(timer.get());
    m_kTimers.push_back(std::move(timer));
}

void TimerMgr::EraseAt(size_t i) {
    m_kTimers.erase(m_kTimers.begin() + std::ptrdiff_t(i));
    raw_.erase(raw_.begin() + std::ptrdiff_t(i));
}

void TimerMgr::AddTimer(TimerPtr timer) {
    if (timer) Append(std::move(timer));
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
    // Over the bare addresses (half the bytes of the shared list), held in
    // locals that are re-read only after a timer called out: a tick that
    // only accumulates changes no list.
    Timer* const* timers = raw_.data();
    size_t count = raw_.size();
    bool marks = !removed_.empty();
    auto reread = [&] {
        timers = raw_.data();
        count = raw_.size();
        marks = !removed_.empty();
    };
    for (size_t i = 0; i < count; ++i) {
        if (marks && Removed(i)) continue;
        Timer* timer = timers[i];
        if (!timer) {
            engine::Log::Error("Update kTimer == null");
            reread();  // a log listener may call back
            continue;
        }
        if (timer->IsFinish()) {
            MarkRemoved(i);
            marks = true;
            continue;
        }
        // Entries only leave at the sweep, so the timer outlives its tick.
        if (timer->Tick(deltaTime)) reread();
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
        if (out != i) {
            m_kTimers[out] = std::move(m_kTimers[i]);
            raw_[out] = raw_[i];
        }
        ++out;
    }
    m_kTimers.resize(out);
    raw_.resize(out);
    removed_.clear();
}

void TimerMgr::Clear() {
    if (passDepth_ == 0) {
        m_kTimers.clear();
        raw_.clear();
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
            EraseAt(i);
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
                    EraseAt(j);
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

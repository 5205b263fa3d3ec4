#include "engine/core/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {

class RoutineScheduler {
public:
    static RoutineScheduler& Instance() {
        static RoutineScheduler* s = new RoutineScheduler();
        return *s;
    }

    void Add(WaitKind kind, RoutineCore* core) {
        core->AddRef();
        switch (kind) {
            case WaitKind::NextFrame: g_nextFrameWaits.push_back(core); break;
            case WaitKind::Seconds: seconds_.push_back(core); break;
            case WaitKind::SecondsRealtime: realtime_.push_back(core); break;
            case WaitKind::FixedUpdate: fixed_.push_back(core); break;
            case WaitKind::EndOfFrame: endOfFrame_.push_back(core); break;
            case WaitKind::Until:
            case WaitKind::While: conditions_.push_back(core); break;
            case WaitKind::None: core->Release(); break;
        }
    }

    // Resumes the cores of `list` that are ready; keeps the others in order,
    // ahead of the waits registered while resuming.
    template <class Ready>
    void Process(std::vector<RoutineCore*>& list, Ready ready) {
        if (list.empty()) return;
        scratch_.swap(list);
        CallbackScope scope;
        for (RoutineCore* core : scratch_) {
            if (core->finished()) {
                core->Release();
                continue;
            }
            int r = ready(core);
            if (r == 0) {
                kept_.push_back(core);
                continue;
            }
            if (r > 0) core->Resume();
            core->Release();
        }
        scratch_.clear();
        if (!kept_.empty()) {
            kept_.insert(kept_.end(), list.begin(), list.end());
            list.swap(kept_);
            kept_.clear();
        }
    }

    void RunFrameWaits() {
        const int64_t frame = Time::frameCount();
        const double t = FrameTime();
        const double ut = FrameUnscaledTime();
        RunNextFrame(frame);
        Process(seconds_, [&](RoutineCore* c) {
            return (int64_t(c->waitMark) < frame && t - c->waitStart >= c->waitFor) ? 1 : 0;
        });
        Process(realtime_, [&](RoutineCore* c) {
            return (int64_t(c->waitMark) < frame && ut - c->waitStart >= c->waitFor) ? 1 : 0;
        });
        Process(conditions_, [&](RoutineCore* c) {
            if (int64_t(c->waitMark) >= frame) return 0;
            return TestCondition(c);
        });
    }

    void RunNextFrame(int64_t frame) {
        auto& list = g_nextFrameWaits;
        if (list.empty()) return;
        scratch_.swap(list);
        CallbackScope scope;
        for (RoutineCore* core : scratch_) {
            if (!core->finished()) {
                if (int64_t(core->waitMark) >= frame) [[unlikely]] {
                    kept_.push_back(core);
                    continue;
                }
                core->Resume();
            }
            core->Release();
        }
        scratch_.clear();
        if (!kept_.empty()) {
            kept_.insert(kept_.end(), list.begin(), list.end());
            list.swap(kept_);
            kept_.clear();
        }
    }

    void RunFixedWaits() {
        ++fixedSteps_;
        Process(fixed_, [&](RoutineCore* c) { return c->waitMark < fixedSteps_ ? 1 : 0; });
    }

    void RunEndOfFrame() {
        const int64_t frame = Time::frameCount();
        Process(endOfFrame_, [&](RoutineCore* c) { return int64_t(c->waitMark) <= frame ? 1 : 0; });
    }

    // 1 ready, 0 not yet, -1 the condition threw (the routine ends).
    static int TestCondition(RoutineCore* c) {
        if (!c->condition || !*c->condition) return 1;
        try {
            bool v = (*c->condition)();
            return (c->wait == WaitKind::Until ? v : !v) ? 1 : 0;
        } catch (...) {
            LogRoutineException(c, std::current_exception());
            c->Stop();
            return -1;
        }
    }

    uint64_t fixedSteps() const { return fixedSteps_; }

    void Reset() {
        for (auto* list : {&g_nextFrameWaits, &seconds_, &realtime_, &fixed_, &endOfFrame_, &conditions_}) {
            std::vector<RoutineCore*> copy;
            copy.swap(*list);
            for (auto* c : copy) c->Release();
        }
        fixedSteps_ = 0;
    }

private:
    std::vector<RoutineCore*> seconds_, realtime_, fixed_, endOfFrame_, conditions_;
    std::vector<RoutineCore*> scratch_, kept_;
    uint64_t fixedSteps_ = 0;
};

void RoutineCore::Resume() {
    if (finished() || !leaf) return;
    running = true;
    wait = WaitKind::None;
    {
        CallbackScope scope;
        leaf.resume();  // exceptions stop inside the promise
    }
    running = false;
    if (finished()) Finish();
}

bool RoutineCore::Ready() const {
    switch (wait) {
        case WaitKind::Seconds: return FrameTime() - waitStart >= waitFor;
        case WaitKind::SecondsRealtime: return FrameUnscaledTime() - waitStart >= waitFor;
        case WaitKind::Until:
        case WaitKind::While: return RoutineScheduler::TestCondition(const_cast<RoutineCore*>(this)) > 0;
        default: return true;
    }
}

void RoutineCore::Stop() {
    if (finished()) return;
    stopped = true;
    if (!running) Finish();
}

void RoutineCore::Finish() {
    condition = nullptr;
    wait = WaitKind::None;
    if (root) {
        auto r = root;
        root = {};
        leaf = {};
        r.destroy();
    }
    if (Behaviour* h = host) {
        host = nullptr;
        auto& list = h->routines_;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            Release();  // the host's reference; may free this
        }
    }
}

void Suspend(RoutineCore* core, std::coroutine_handle<> h, WaitKind kind, double seconds,
             const std::function<bool()>* condition) {
    if (!core) {
        Log::Error("a routine waited outside of any runner; it will not resume");
        return;
    }
    core->leaf = h;
    core->wait = kind;
    core->waitFor = seconds;
    core->condition = condition;
    auto& sched = RoutineScheduler::Instance();
    core->waitMark = kind == WaitKind::FixedUpdate ? sched.fixedSteps() : uint64_t(Time::frameCount());
    core->waitStart = kind == WaitKind::SecondsRealtime ? FrameUnscaledTime() : FrameTime();
    if (core->scheduled && !core->stopped) sched.Add(kind, core);
}

void LogRoutineException(RoutineCore* core, std::exception_ptr e) {
    const LogContext* ctx = (core && core->host) ? static_cast<const LogContext*>(core->host) : nullptr;
    Log::Exception(e, ctx);
}

void RunRoutineFrameWaits() { RoutineScheduler::Instance().RunFrameWaits(); }
void RunRoutineFixedWaits() { RoutineScheduler::Instance().RunFixedWaits(); }
void RunRoutineEndOfFrame() { RoutineScheduler::Instance().RunEndOfFrame(); }
void ResetRoutines() { RoutineScheduler::Instance().Reset(); }

}  // namespace detail
}  // namespace engine

#include "engine/core/Routine.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {

namespace {
// Where this frame's own next-frame waits begin in the list (see AddNextFrameWait).
int64_t g_nextFreshFrame = -1;
size_t g_nextFresh = 0;
// The routine the next-frame list is resuming: it counts as running.
RoutineCore* g_resuming = nullptr;
}  // namespace

void RunNextFrameWaits();

class RoutineScheduler {
public:
    static RoutineScheduler& Instance() {
        static RoutineScheduler* s = new RoutineScheduler();
        return *s;
    }

    void Add(WaitKind kind, RoutineCore* core) {
        if (kind == WaitKind::NextFrame) {
            AddNextFrameWait(core);
            return;
        }
        core->AddRef();
        switch (kind) {
            case WaitKind::NextFrame: break;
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
        RunNextFrameWaits();
        Process(seconds_, [&](RoutineCore* c) {
            return (int64_t(c->waitMark()) < frame && t - c->waitStart >= c->waitFor) ? 1 : 0;
        });
        Process(realtime_, [&](RoutineCore* c) {
            return (int64_t(c->waitMark()) < frame && ut - c->waitStart >= c->waitFor) ? 1 : 0;
        });
        Process(conditions_, [&](RoutineCore* c) {
            if (int64_t(c->waitMark()) >= frame) return 0;
            return TestCondition(c);
        });
    }

    void RunFixedWaits() {
        ++fixedSteps_;
        Process(fixed_, [&](RoutineCore* c) { return c->waitMark() < fixedSteps_ ? 1 : 0; });
    }

    void RunEndOfFrame() {
        const int64_t frame = Time::frameCount();
        Process(endOfFrame_, [&](RoutineCore* c) { return int64_t(c->waitMark()) <= frame ? 1 : 0; });
    }

    // 1 ready, 0 not yet, -1 the condition threw (the routine ends).
    static int TestCondition(RoutineCore* c) {
        if (!c->condition || !*c->condition) return 1;
        try {
            bool v = (*c->condition)();
            return (c->wait() == WaitKind::Until ? v : !v) ? 1 : 0;
        } catch (...) {
            LogRoutineException(c, std::current_exception());
            c->Stop();
            return -1;
        }
    }

    uint64_t fixedSteps() const { return fixedSteps_; }

    void Reset() {
        {
            std::vector<RoutineCore*> copy;
            copy.swap(g_nextFrameWaits);
            for (auto* c : copy) c->flags_ &= uint8_t(~RoutineCore::kInNextFrame);
            for (auto* c : copy) c->Release();
            g_nextFreshFrame = -1;
            g_nextFresh = 0;
        }
        for (auto* list : {&seconds_, &realtime_, &fixed_, &endOfFrame_, &conditions_}) {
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
    flags_ |= kRunning;
    waitState_ = 0;
    {
        CallbackScope scope;
        leaf.resume();  // exceptions stop inside the promise
    }
    flags_ &= uint8_t(~kRunning);
    if (finished()) Finish();
}

bool RoutineCore::Ready() const {
    switch (wait()) {
        case WaitKind::Seconds: return FrameTime() - waitStart >= waitFor;
        case WaitKind::SecondsRealtime: return FrameUnscaledTime() - waitStart >= waitFor;
        case WaitKind::Until:
        case WaitKind::While: return RoutineScheduler::TestCondition(const_cast<RoutineCore*>(this)) > 0;
        default: return true;
    }
}

void RoutineCore::Stop() {
    if (finished()) return;
    flags_ |= kStopped;
    if (!(flags_ & kRunning) && this != g_resuming) Finish();
}

void RoutineCore::Finish() {
    condition = nullptr;
    waitState_ = 0;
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

namespace {
// Room in front of each frame for its spare core, keeping the frame aligned.
constexpr std::size_t kCoreRoom =
    (sizeof(RoutineCore) + __STDCPP_DEFAULT_NEW_ALIGNMENT__ - 1) / __STDCPP_DEFAULT_NEW_ALIGNMENT__ *
    __STDCPP_DEFAULT_NEW_ALIGNMENT__;

RoutineCore* CoreInFrontOf(void* frame) {
    return std::launder(reinterpret_cast<RoutineCore*>(static_cast<char*>(frame) - kCoreRoom));
}

// The frame operator new allocated last on this thread, until its promise
// claims it: an elided frame's promise finds no match and gets no core.
thread_local void* t_unclaimedFrame = nullptr;
}  // namespace

void RoutineCore::Free() {
    if (!(flags_ & kEmbedded)) {
        delete this;
        return;
    }
    if (flags_ & kFrameAlive) return;  // freed with its frame
    this->~RoutineCore();
    ::operator delete(static_cast<void*>(this));
}

RoutineCore* RoutineCore::Adopt(std::coroutine_handle<> h, PromiseBase& promise) {
    RoutineCore* core = promise.SpareCore(h.address());
    if (!core) core = new RoutineCore();
    core->refs_ = 1;
    core->leaf = h;
    promise.core = core;
    return core;
}

void* PromiseBase::operator new(std::size_t size) {
    void* block = ::operator new(kCoreRoom + size);
    auto* core = new (block) RoutineCore();
    core->flags_ = RoutineCore::kEmbedded | RoutineCore::kFrameAlive;
    void* frame = static_cast<char*>(block) + kCoreRoom;
    t_unclaimedFrame = frame;
    return frame;
}

void PromiseBase::operator delete(void* frame, std::size_t) noexcept {
    RoutineCore* core = CoreInFrontOf(frame);
    core->flags_ &= uint8_t(~RoutineCore::kFrameAlive);
    if (core->refs_ == 0) core->Free();  // else the last reference frees it
}

void PromiseBase::BindFrame(void* frame) noexcept {
    framed = t_unclaimedFrame == frame;
    t_unclaimedFrame = nullptr;
}

RoutineCore* PromiseBase::SpareCore(void* frame) const { return framed ? CoreInFrontOf(frame) : nullptr; }

void AddNextFrameWait(RoutineCore* core) {
    if (core->inNextFrameList() || !core->scheduled() || core->stopped()) return;
    // Waits begun in this frame before the list runs wait for the next one;
    // they are appended after every older entry.
    if (g_nextFreshFrame != g_routineFrame) {
        g_nextFreshFrame = g_routineFrame;
        g_nextFresh = g_nextFrameWaits.size();
    }
    core->flags_ |= RoutineCore::kInNextFrame;
    core->AddRef();
    g_nextFrameWaits.push_back(core);
}

// Resumes the next-frame waits in place: a routine that waits for the next
// frame again keeps its slot, so the common case writes nothing to the list
// and takes no reference.
void RunNextFrameWaits() {
    auto& list = g_nextFrameWaits;
    const int64_t frame = g_routineFrame;
    const size_t n = g_nextFreshFrame == frame ? g_nextFresh : list.size();
    // Whatever is appended from here on waits for a later frame.
    g_nextFreshFrame = frame;
    g_nextFresh = 0;
    if (n == 0) return;
    const uint64_t rearmed = RoutineCore::PackWait(WaitKind::NextFrame, uint64_t(frame));
    CallbackScope scope;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        RoutineCore* c = list[i];  // by index: resuming may append
        if (!c->finished()) [[likely]] {
            g_resuming = c;
            c->leaf.resume();  // exceptions stop inside the promise
            if (!c->finished() && c->waitState_ == rearmed) [[likely]] {
                if (kept != i) list[kept] = c;
                ++kept;
                continue;
            }
            g_resuming = nullptr;
            if (c->finished()) c->Finish();
        }
        c->flags_ &= uint8_t(~RoutineCore::kInNextFrame);
        c->Release();
    }
    g_resuming = nullptr;
    if (kept != n) list.erase(list.begin() + ptrdiff_t(kept), list.begin() + ptrdiff_t(n));
}

void Suspend(RoutineCore* core, std::coroutine_handle<> h, WaitKind kind, double seconds,
             const std::function<bool()>* condition) {
    if (!core) {
        Log::Error("a routine waited outside of any runner; it will not resume");
        return;
    }
    core->leaf = h;
    core->waitFor = seconds;
    core->condition = condition;
    auto& sched = RoutineScheduler::Instance();
    core->SetWait(kind, kind == WaitKind::FixedUpdate ? sched.fixedSteps() : uint64_t(Time::frameCount()));
    core->waitStart = kind == WaitKind::SecondsRealtime ? FrameUnscaledTime() : FrameTime();
    if (core->scheduled() && !core->stopped()) sched.Add(kind, core);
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

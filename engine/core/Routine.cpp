#include "engine/core/Routine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {

static bool Elapsed(double elapsed, const RoutineCold& w) {
    return w.singlePrecision ? float(elapsed) >= float(w.waitFor) : elapsed >= w.waitFor;
}

namespace {
// Marks the chain being resumed by the next-frame run as stopped from inside.
char g_stoppedMark;
RoutineCore* StoppedWhileResuming() { return reinterpret_cast<RoutineCore*>(&g_stoppedMark); }

// The waits the next-frame run is resuming.
constinit NextFrameList g_runningWaits;
// Where this frame's own next-frame waits begin in the list (see AddNextFrameWait).
int64_t g_nextFreshFrame = -1;
size_t g_nextFresh = 0;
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
            const RoutineCold& w = c->cold();
            return (int64_t(c->waitMark()) < frame && Elapsed(t - w.waitStart, w)) ? 1 : 0;
        });
        Process(realtime_, [&](RoutineCore* c) {
            const RoutineCold& w = c->cold();
            return (int64_t(c->waitMark()) < frame && Elapsed(ut - w.waitStart, w)) ? 1 : 0;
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
        const std::function<bool()>* condition = c->cold().condition;
        if (!condition || !*condition) return 1;
        try {
            bool v = (*condition)();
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
            std::vector<NextFrameWait> copy(g_nextFrameWaits.begin(), g_nextFrameWaits.end());
            g_nextFrameWaits.clear();
            for (auto& w : copy) w.core->flags_ &= uint8_t(~RoutineCore::kInNextFrame);
            for (auto& w : copy) w.core->Release();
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
    cold_->waitState = 0;
    {
        CallbackScope scope;
        leaf.resume();  // exceptions stop inside the promise
    }
    flags_ &= uint8_t(~kRunning);
    if (finished()) Finish();
}

bool RoutineCore::Ready() const {
    switch (wait()) {
        case WaitKind::Seconds: return Elapsed(FrameTime() - cold_->waitStart, *cold_);
        case WaitKind::SecondsRealtime: return Elapsed(FrameUnscaledTime() - cold_->waitStart, *cold_);
        case WaitKind::Until:
        case WaitKind::While: return RoutineScheduler::TestCondition(const_cast<RoutineCore*>(this)) > 0;
        default: return true;
    }
}

void RoutineCore::Stop() {
    if (finished()) return;
    flags_ |= kStopped;
    if (this == g_nextFrameResuming.load(std::memory_order_relaxed)) {
        // Stopped from inside while the next-frame run resumes it: the run
        // ends it once it suspends, and it must not wait again.
        g_nextFrameResuming.store(StoppedWhileResuming(), std::memory_order_relaxed);
        return;
    }
    if (!(flags_ & kRunning)) Finish();
}

void RoutineCore::Finish() {
    if (!cold_) return;  // never adopted
    RoutineCold& c = *cold_;
    c.condition = nullptr;
    c.waitState = 0;
    if (c.root) {
        auto r = c.root;
        c.root = {};
        leaf = {};
        r.destroy();
    }
    if (Behaviour* h = c.host) {
        c.host = nullptr;
        auto& list = h->routines_;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            Release();  // the host's reference; may free this
        }
    }
}

namespace {
// Cold parts come from a pool so that they do not sit between frames on the
// heap. Frames may be made and freed on any thread.
class ColdPool {
public:
    static ColdPool& Instance() {
        static ColdPool* p = new ColdPool();  // frames may outlive static destruction
        return *p;
    }
    RoutineCold* Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_) Grow();
        RoutineCold* c = free_;
        free_ = c->nextFree;
        *c = RoutineCold{};
        return c;
    }
    void Give(RoutineCold* c) {
        std::lock_guard<std::mutex> lock(mutex_);
        c->nextFree = free_;
        free_ = c;
    }

private:
    void Grow() {
        constexpr size_t kChunk = 256;
        chunks_.push_back(std::make_unique<RoutineCold[]>(kChunk));
        RoutineCold* chunk = chunks_.back().get();
        for (size_t i = kChunk; i-- > 0;) {
            chunk[i].nextFree = free_;
            free_ = &chunk[i];
        }
    }
    std::mutex mutex_;
    std::vector<std::unique_ptr<RoutineCold[]>> chunks_;
    RoutineCold* free_ = nullptr;
};

// The core sits right behind the frame, where the frame's hot end already is.
constexpr std::size_t kFrameUnit = alignof(RoutineCore);
constexpr std::size_t kMaxFrameUnits = UINT16_MAX;

constexpr std::size_t FrameRoom(std::size_t size) { return (size + kFrameUnit - 1) / kFrameUnit; }

RoutineCore* CoreBehind(void* frame, std::size_t units) {
    return std::launder(reinterpret_cast<RoutineCore*>(static_cast<char*>(frame) + units * kFrameUnit));
}

// The frame operator new allocated last on this thread, until its promise
// claims it: an elided frame's promise finds no match and gets no core.
thread_local void* t_unclaimedFrame = nullptr;
thread_local RoutineCore* t_unclaimedCore = nullptr;
}  // namespace

void RoutineCore::Free() {
    if (cold_) {
        ColdPool::Instance().Give(cold_);
        cold_ = nullptr;
    }
    if (!(flags_ & kEmbedded)) {
        delete this;
        return;
    }
    if (flags_ & kFrameAlive) return;  // freed with its frame
    void* block = reinterpret_cast<char*>(this) - std::size_t(frameUnits_) * kFrameUnit;
    this->~RoutineCore();
    ::operator delete(block);
}

RoutineCore* RoutineCore::Adopt(std::coroutine_handle<> h, PromiseBase& promise) {
    RoutineCore* core = promise.core;
    if (!core || core->adopted()) core = new RoutineCore();  // elided, or already another chain's
    core->refs_ = 1;
    core->flags_ |= kAdopted;
    core->leaf = h;
    core->cold_ = ColdPool::Instance().Take();
    promise.core = core;
    return core;
}

void* PromiseBase::operator new(std::size_t size) {
    const std::size_t units = FrameRoom(size);
    if (units > kMaxFrameUnits) {
        t_unclaimedFrame = nullptr;
        return ::operator new(size);  // no spare core: Adopt makes one
    }
    void* frame = ::operator new(units * kFrameUnit + sizeof(RoutineCore));
    auto* core = new (CoreBehind(frame, units)) RoutineCore();
    core->flags_ = RoutineCore::kEmbedded | RoutineCore::kFrameAlive;
    core->frameUnits_ = uint16_t(units);
    t_unclaimedFrame = frame;
    t_unclaimedCore = core;
    return frame;
}

void PromiseBase::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t units = FrameRoom(size);
    if (units > kMaxFrameUnits) {
        ::operator delete(frame);
        return;
    }
    RoutineCore* core = CoreBehind(frame, units);
    core->flags_ &= uint8_t(~RoutineCore::kFrameAlive);
    if (core->refs_ == 0) core->Free();  // else the last reference frees it
}

void PromiseBase::BindFrame(void* frame) noexcept {
    core = t_unclaimedFrame == frame ? t_unclaimedCore : nullptr;
    t_unclaimedFrame = nullptr;
}

void NextFrameList::PushGrowing(RoutineCore* core, std::coroutine_handle<> leaf) {
    const std::size_t n = size();
    const std::size_t capacity = n < 64 ? 64 : n * 2;
    auto* grown = static_cast<NextFrameWait*>(::operator new(capacity * sizeof(NextFrameWait)));
    if (n) std::memcpy(static_cast<void*>(grown), begin_, n * sizeof(NextFrameWait));
    ::operator delete(begin_);
    begin_ = grown;
    end_ = grown + n;
    cap_ = grown + capacity;
    *end_++ = {core, leaf};
}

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
    g_nextFrameWaits.Push(core, core->leaf);
}

void SuspendNextFrameSlow(RoutineCore* core, std::coroutine_handle<> h) {
    if (!core || !core->adopted()) {
        Suspend(core, h, WaitKind::NextFrame);
        return;
    }
    core->leaf = h;
    core->SetWait(WaitKind::NextFrame, uint64_t(g_routineFrame));
    AddNextFrameWait(core);
}

// Resumes the next-frame waits. A routine that waits for the next frame again
// appends itself to the next list in its awaiter (SuspendNextFrame) and keeps
// its reference; the run only handles the rest.
void RunNextFrameWaits() {
    auto& next = g_nextFrameWaits;
    const int64_t frame = g_routineFrame;
    const size_t n = g_nextFreshFrame == frame ? g_nextFresh : next.size();
    // Whatever is appended from here on waits for a later frame.
    g_nextFreshFrame = frame;
    g_nextFresh = 0;
    if (n == 0) return;
    auto& run = g_runningWaits;
    run.swap(next);
    next.clear();
    if (n < run.size()) {
        // Begun earlier in this frame: they wait for the next run.
        for (const NextFrameWait* w = run.begin() + n; w != run.end(); ++w) next.Push(w->core, w->leaf);
        run.Truncate(n);
    }
    CallbackScope scope;
    for (const NextFrameWait& w : run) {  // nothing appends to `run`
        RoutineCore* c = w.core;
        if (!c->finished()) [[likely]] {
            g_nextFrameResuming.store(c, std::memory_order_relaxed);
            w.leaf.resume();  // exceptions stop inside the promise
            if (!g_nextFrameResuming.load(std::memory_order_relaxed)) [[likely]]
                continue;  // waits for the next frame again
            // Ended, stopped from inside, or waiting for something else.
            g_nextFrameResuming.store(&g_noneResuming, std::memory_order_relaxed);
            if (c->finished()) c->Finish();
        }
        c->flags_ &= uint8_t(~RoutineCore::kInNextFrame);
        c->Release();
    }
    g_nextFrameResuming.store(&g_noneResuming, std::memory_order_relaxed);
    run.clear();
}

void Suspend(RoutineCore* core, std::coroutine_handle<> h, WaitKind kind, double seconds,
             const std::function<bool()>* condition, bool singlePrecision) {
    if (!core || !core->adopted()) {
        Log::Error("a routine waited outside of any runner; it will not resume");
        return;
    }
    core->leaf = h;
    RoutineCold& cold = core->cold();
    if (kind == WaitKind::Seconds || kind == WaitKind::SecondsRealtime)
        seconds = CheckedDelay(seconds, kind == WaitKind::Seconds ? "WaitForSeconds" : "WaitForSecondsRealtime");
    cold.waitFor = seconds;
    cold.singlePrecision = singlePrecision;
    cold.condition = condition;
    auto& sched = RoutineScheduler::Instance();
    core->SetWait(kind, kind == WaitKind::FixedUpdate ? sched.fixedSteps() : uint64_t(Time::frameCount()));
    cold.waitStart = kind == WaitKind::SecondsRealtime ? FrameUnscaledTime() : FrameTime();
    if (core->scheduled() && !core->stopped()) sched.Add(kind, core);
}

void LogRoutineException(RoutineCore* core, std::exception_ptr e) {
    Behaviour* host = core ? core->host() : nullptr;
    const LogContext* ctx = host ? static_cast<const LogContext*>(host) : nullptr;
    Log::Exception(e, ctx);
}

void RunRoutineFrameWaits() { RoutineScheduler::Instance().RunFrameWaits(); }
void RunRoutineFixedWaits() { RoutineScheduler::Instance().RunFixedWaits(); }
void RunRoutineEndOfFrame() { RoutineScheduler::Instance().RunEndOfFrame(); }
void ResetRoutines() { RoutineScheduler::Instance().Reset(); }

}  // namespace detail
}  // namespace engine

#pragma once
// Routines: C++20 coroutines driven by the frame loop.
//
//   Routine Blink(Behaviour* self) {
//       co_await WaitForSeconds{0.5f};
//       int n = co_await CountSomething();   // Task<int>, run nested to its end
//   }
//   behaviour->StartCoroutine(Blink(behaviour));
//
// A started routine runs at once up to its first wait. A wait of d seconds
// begun in frame k resumes in the first later frame whose time since the
// wait began is at least d. Scaled waits follow Time::timeScale; real-time
// waits follow the loop's unscaled time. WaitUntil/WaitWhile test their
// condition first and do not suspend when it already holds; afterwards it is
// tested once per frame. A routine that throws ends; the exception is logged
// with the host as context, and a routine awaiting it ends and logs too.
//
// Without a host a Task can be driven by hand: each MoveNext() resumes it once
// its pending wait is satisfied (next-frame, fixed and end-of-frame waits are
// satisfied by the call itself) and answers whether it is still running.
#include <atomic>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
template <class T = void>
class Task;
using Routine = Task<void>;

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, FixedUpdate, EndOfFrame, Until, While };

struct PromiseBase;

// What only starting, stopping and waits other than the next frame read: kept
// out of line (pooled) so that the resume path touches the frame and the few
// bytes of its core only.
struct RoutineCold {
    Behaviour* host = nullptr;
    std::coroutine_handle<> root;  // owned when started on a host
    const std::function<bool()>* condition = nullptr;
    double waitStart = 0;
    double waitFor = 0;
    bool singlePrecision = false;  // waitFor came as a float: compare as floats
    uint64_t waitState = 0;  // the pending wait and its frame or fixed-step mark
    RoutineCold* nextFree = nullptr;
};

// The state of one started (or hand-driven) routine chain. It normally lives
// right behind the root frame, in the frame's own allocation, and outlives the
// frame while handles or wait lists still refer to it.
class RoutineCore {
public:
    enum Flag : uint8_t {
        kDone = 1,
        kStopped = 2,
        kRunning = 4,      // inside Resume()
        kScheduled = 8,    // started on a host; clear: driven by hand
        kInNextFrame = 16, // holds a reference from the next-frame list
        kEmbedded = 32,    // lives behind a frame
        kFrameAlive = 64,  // (embedded) that frame is not destroyed yet
        kAdopted = 128,    // runs a chain (started or driven by hand)
    };

    RoutineCore() = default;
    RoutineCore(const RoutineCore&) = delete;
    RoutineCore& operator=(const RoutineCore&) = delete;

    // The core for a chain rooted at `h` (its frame's own when it has one),
    // holding one reference; sets the promise's core and the leaf.
    static RoutineCore* Adopt(std::coroutine_handle<> h, PromiseBase& promise);

    void AddRef() { ++refs_; }
    void Release() {
        if (--refs_ == 0) Free();
    }

    // Resumes the innermost suspended routine of the chain.
    void Resume();
    // Hand-driven: whether the pending wait is satisfied now.
    bool Ready() const;
    void Stop();
    bool finished() const { return flags_ & (kDone | kStopped); }
    bool done() const { return flags_ & kDone; }
    bool stopped() const { return flags_ & kStopped; }
    bool scheduled() const { return flags_ & kScheduled; }
    bool adopted() const { return flags_ & kAdopted; }
    bool inNextFrameList() const { return flags_ & kInNextFrame; }
    void MarkScheduled() { flags_ |= kScheduled; }
    void MarkStopped() { flags_ |= kStopped; }
    void MarkDone() {
        flags_ |= kDone;
        if (cold_) cold_->waitState = 0;
    }

    // The pending wait and the frame or fixed-step number when it began.
    static constexpr uint64_t PackWait(WaitKind kind, uint64_t mark) { return (mark << 8) | uint64_t(kind); }
    WaitKind wait() const { return WaitKind(waitState() & 0xff); }
    uint64_t waitMark() const { return waitState() >> 8; }
    void SetWait(WaitKind kind, uint64_t mark) { cold_->waitState = PackWait(kind, mark); }
    uint64_t waitState() const { return cold_ ? cold_->waitState : 0; }

    Behaviour* host() const { return cold_ ? cold_->host : nullptr; }
    // Set once adopted.
    RoutineCold& cold() { return *cold_; }
    const RoutineCold& cold() const { return *cold_; }

    std::coroutine_handle<> leaf;  // where to resume

private:
    friend class RoutineScheduler;
    friend struct PromiseBase;
    friend void AddNextFrameWait(RoutineCore* core);
    friend void SuspendNextFrameSlow(RoutineCore* core, std::coroutine_handle<> h);
    friend void RunNextFrameWaits();
    void Finish();
    void Free();

    RoutineCold* cold_ = nullptr;
    int32_t refs_ = 0;
    uint8_t flags_ = 0;
    uint16_t frameUnits_ = 0;  // (embedded) the size of the frame in front, in 8-byte units
};

// The frame number routines compare against.
inline int64_t g_routineFrame = 0;
// A next-frame wait carries the frame to resume next to its core, so that
// the two loads do not wait on each other.
struct NextFrameWait {
    RoutineCore* core;
    std::coroutine_handle<> leaf;
};
// A list of next-frame waits whose append is a few instructions inline: the
// growth is out of line so that routine bodies stay lean. Main thread only;
// never freed, so that it is safe at any point of shutdown.
class NextFrameList {
public:
    void Push(RoutineCore* core, std::coroutine_handle<> leaf) {
        if (end_ != cap_) [[likely]] {
            *end_++ = {core, leaf};
            return;
        }
        PushGrowing(core, leaf);
    }
    void PushGrowing(RoutineCore* core, std::coroutine_handle<> leaf);
    NextFrameWait* begin() const { return begin_; }
    NextFrameWait* end() const { return end_; }
    std::size_t size() const { return std::size_t(end_ - begin_); }
    bool empty() const { return end_ == begin_; }
    void clear() { end_ = begin_; }
    void Truncate(std::size_t n) { end_ = begin_ + n; }
    void swap(NextFrameList& o) noexcept {
        std::swap(begin_, o.begin_);
        std::swap(end_, o.end_);
        std::swap(cap_, o.cap_);
    }

private:
    NextFrameWait* begin_ = nullptr;
    NextFrameWait* end_ = nullptr;
    NextFrameWait* cap_ = nullptr;
};
// The waits for the next run of the list. The run takes the list over, so
// whatever waits while it runs lands here for the run after.
inline constinit NextFrameList g_nextFrameWaits;
// The chain the next-frame run is resuming now (it counts as running); the
// awaiter clears it when the chain waits for the next frame again. Otherwise
// it points at a core no routine has, so that the awaiter needs no null test.
// Relaxed atomic: only the main thread writes it, and a routine driven by
// hand on another thread reads it without a race (it never matches there).
inline constinit RoutineCore g_noneResuming;
inline constinit std::atomic<RoutineCore*> g_nextFrameResuming{&g_noneResuming};
void AddNextFrameWait(RoutineCore* core);
void SuspendNextFrameSlow(RoutineCore* core, std::coroutine_handle<> h);

// Frame-loop entry points.
void RunRoutineFrameWaits();
void RunRoutineFixedWaits();
void RunRoutineEndOfFrame();
void ResetRoutines();

// `singlePrecision`: the duration was given as a float; it is compared as one,
// so that WaitForSeconds(0.1f) at frames of 0.1 s ends after one frame.
void Suspend(RoutineCore* core, std::coroutine_handle<> h, WaitKind kind, double seconds = 0,
             const std::function<bool()>* condition = nullptr, bool singlePrecision = false);
void LogRoutineException(RoutineCore* core, std::exception_ptr e);

inline void SuspendNextFrame(RoutineCore* core, std::coroutine_handle<> h) {
    if (core == g_nextFrameResuming.load(std::memory_order_relaxed)) [[likely]] {
        // Waits again: its list reference moves along with it.
        g_nextFrameResuming.store(nullptr, std::memory_order_relaxed);
        g_nextFrameWaits.Push(core, h);
        return;
    }
    SuspendNextFrameSlow(core, h);
}

struct PromiseBase {
    // The chain's core once it runs; before that the spare core behind this
    // frame (null when the allocation was elided).
    RoutineCore* core = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    // Frames are allocated with room for a core behind them.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation) {
                if (p.core) p.core->leaf = p.continuation;
                return p.continuation;
            }
            if (p.core) p.core->MarkDone();
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() {
        error = std::current_exception();
        LogRoutineException(core, error);
    }

protected:
    // Called by the promise's constructor with its own frame's address:
    // finds the spare core when operator new above made this frame.
    void BindFrame(void* frame) noexcept;
};

template <class T>
struct Promise : PromiseBase {
    Promise() noexcept { BindFrame(std::coroutine_handle<Promise>::from_promise(*this).address()); }
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Promise() noexcept { BindFrame(std::coroutine_handle<Promise>::from_promise(*this).address()); }
    Task<void> get_return_object();
    void return_void() {}
};

}  // namespace detail

// A started routine, as StartCoroutine answers it. Empty when nothing started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(detail::RoutineCore* core) : core_(core) {
        if (core_) core_->AddRef();
    }
    RoutineHandle(const RoutineHandle& o) : RoutineHandle(o.core_) {}
    RoutineHandle(RoutineHandle&& o) noexcept : core_(std::exchange(o.core_, nullptr)) {}
    RoutineHandle& operator=(RoutineHandle o) noexcept {
        std::swap(core_, o.core_);
        return *this;
    }
    ~RoutineHandle() {
        if (core_) core_->Release();
    }
    explicit operator bool() const { return core_ != nullptr; }
    bool IsRunning() const { return core_ && !core_->finished(); }
    bool IsDone() const { return !IsRunning(); }
    void Stop() {
        if (core_) core_->Stop();
    }
    bool operator==(const RoutineHandle& o) const { return core_ == o.core_; }
    detail::RoutineCore* core() const { return core_; }

private:
    detail::RoutineCore* core_ = nullptr;
};
using Coroutine = RoutineHandle;

// Awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::SuspendNextFrame(h.promise().core, h);
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().core, h, detail::WaitKind::Seconds, seconds, nullptr, true);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().core, h, detail::WaitKind::SecondsRealtime, seconds, nullptr, true);
    }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().core, h, detail::WaitKind::FixedUpdate);
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().core, h, detail::WaitKind::EndOfFrame);
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().core, h, detail::WaitKind::Until, 0, &condition);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || !condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().core, h, detail::WaitKind::While, 0, &condition);
    }
    void await_resume() const noexcept {}
};

// Waits until a started routine has ended.
struct WaitForRoutine {
    RoutineHandle handle;
    std::function<bool()> condition;
    bool await_ready() const { return !handle.IsRunning(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        condition = [c = handle] { return !c.IsRunning(); };
        detail::Suspend(h.promise().core, h, detail::WaitKind::Until, 0, &condition);
    }
    void await_resume() const noexcept {}
};
inline WaitForRoutine operator co_await(RoutineHandle handle) { return WaitForRoutine{std::move(handle), {}}; }

// A routine with a result; `Routine` is Task<void>.
template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})), manual_(std::exchange(o.manual_, nullptr)) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Clear();
            h_ = std::exchange(o.h_, {});
            manual_ = std::exchange(o.manual_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Clear(); }

    bool valid() const { return static_cast<bool>(h_); }
    // Hand-driven step; false once the routine has ended (or was empty).
    bool MoveNext() {
        if (!h_) return false;
        if (!manual_) {
            if (RoutineCoreOf(h_)) throw std::logic_error("a started routine cannot be driven by hand");
            manual_ = detail::RoutineCore::Adopt(h_, h_.promise());
        }
        if (manual_->finished()) return false;
        if (manual_->Ready()) manual_->Resume();
        return !manual_->finished();
    }
    bool IsDone() const { return !h_ || h_.done(); }
    bool ended() const { return IsDone(); }
    std::exception_ptr exception() const { return h_ ? h_.promise().error : nullptr; }
    // The result of a routine that ran to its end (hand-driven).
    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    U& Result() {
        if (!h_ || !h_.promise().value) throw std::logic_error("the routine has no result");
        return *h_.promise().value;
    }

    // Nested: run to its end inside the awaiting routine.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
            auto& cp = child.promise();
            cp.core = parent.promise().core;
            cp.continuation = parent;
            if (cp.core) cp.core->leaf = child;
            return child;
        }
        T await_resume() {
            if (!child) {
                if constexpr (std::is_void_v<T>) return;
                else throw std::logic_error("awaited an empty routine");
            } else {
                auto& cp = child.promise();
                if (cp.error) std::rethrow_exception(cp.error);
                if constexpr (!std::is_void_v<T>) {
                    if (!cp.value) throw std::logic_error("the routine ended without a result");
                    return std::move(*cp.value);
                }
            }
        }
    };
    Awaiter operator co_await() && {
        if (manual_) throw std::logic_error("a routine driven by hand cannot be awaited");
        return Awaiter{h_};
    }
    Awaiter operator co_await() & {
        if (manual_) throw std::logic_error("a routine driven by hand cannot be awaited");
        return Awaiter{h_};
    }

    // Gives up the frame (StartCoroutine takes it over).
    Handle Detach() { return std::exchange(h_, {}); }
    bool drivenByHand() const { return manual_ != nullptr; }

private:
    void Clear() {
        if (h_) h_.destroy();
        h_ = {};
        if (manual_) {
            manual_->leaf = {};
            manual_->MarkStopped();
            manual_->Release();
            manual_ = nullptr;
        }
    }
    static detail::RoutineCore* RoutineCoreOf(Handle h) {
        detail::RoutineCore* c = h.promise().core;
        return c && c->adopted() ? c : nullptr;
    }
    Handle h_;
    detail::RoutineCore* manual_ = nullptr;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace engine

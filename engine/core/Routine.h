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
#include <coroutine>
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

class RoutineCore {
public:
    void AddRef() { ++refs_; }
    void Release() {
        if (--refs_ == 0) delete this;
    }

    // Resumes the innermost suspended routine of the chain.
    void Resume();
    // Hand-driven: whether the pending wait is satisfied now.
    bool Ready() const;
    void Stop();
    bool finished() const { return done || stopped; }

    std::coroutine_handle<> root;  // owned when started on a host
    std::coroutine_handle<> leaf;  // where to resume
    Behaviour* host = nullptr;
    bool scheduled = false;  // false: driven by hand
    bool done = false;
    bool stopped = false;
    bool running = false;
    WaitKind wait = WaitKind::None;
    double waitStart = 0;
    double waitFor = 0;
    uint64_t waitMark = 0;  // frame or fixed-step number when the wait began
    const std::function<bool()>* condition = nullptr;

private:
    friend class RoutineScheduler;
    void Finish();
    int32_t refs_ = 1;
};

// The frame number routines compare against, and the next-frame waits: kept
// inline because resuming many routines every frame is the common case.
inline int64_t g_routineFrame = 0;
inline std::vector<RoutineCore*> g_nextFrameWaits;
inline void SuspendNextFrame(RoutineCore* core, std::coroutine_handle<> h);

// Frame-loop entry points.
void RunRoutineFrameWaits();
void RunRoutineFixedWaits();
void RunRoutineEndOfFrame();
void ResetRoutines();

void Suspend(RoutineCore* core, std::coroutine_handle<> h, WaitKind kind, double seconds = 0,
             const std::function<bool()>* condition = nullptr);
void LogRoutineException(RoutineCore* core, std::exception_ptr e);

inline void SuspendNextFrame(RoutineCore* core, std::coroutine_handle<> h) {
    if (!core) {
        Suspend(core, h, WaitKind::NextFrame);
        return;
    }
    core->leaf = h;
    core->wait = WaitKind::NextFrame;
    core->waitMark = uint64_t(g_routineFrame);
    if (core->scheduled && !core->stopped) {
        core->AddRef();
        g_nextFrameWaits.push_back(core);
    }
}

struct PromiseBase {
    RoutineCore* core = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation) {
                if (p.core) p.core->leaf = p.continuation;
                return p.continuation;
            }
            if (p.core) {
                p.core->done = true;
                p.core->wait = WaitKind::None;
            }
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
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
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
        detail::Suspend(h.promise().core, h, detail::WaitKind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().core, h, detail::WaitKind::SecondsRealtime, seconds);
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
            if (h_.promise().core) throw std::logic_error("a started routine cannot be driven by hand");
            manual_ = new detail::RoutineCore();
            manual_->leaf = h_;
            h_.promise().core = manual_;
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
            manual_->stopped = true;
            manual_->Release();
            manual_ = nullptr;
        }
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

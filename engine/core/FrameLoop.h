#pragma once
// The frame loop. One Step(dt) runs one frame in this order: input hook,
// main-thread queue, pending Start callbacks, fixed steps (from scaled time;
// FixedUpdate, then fixed-step waits, per step), Update, delayed calls,
// routines waiting for the next frame / for time / for a condition,
// animations, LateUpdate, rendering hook, end-of-frame waits, deferred destruction.
//
// Under a VirtualClock (tests, --fast) Step(dt) advances the clock by dt.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class GameObject;
class Object;

namespace detail {
// One delayed call (Behaviour::Invoke). Shared between the loop's list and its
// host's own, so that cancelling touches only the host's calls.
struct InvokeEntry {
    Ref<Behaviour> host;
    std::string name;
    double due = 0;
    double rate = -1;  // < 0: once
    // Delays come as floats: due times compare within their precision, so that
    // a 0.1 s call at frames of 0.1 s is not a frame late.
    double slack = 0;
    std::function<void()> fn;
    int64_t frame = 0;  // runs only in later frames
    bool cancelled = false;
};
}  // namespace detail

struct RunOptions {
    int64_t frames = 0;   // 0: no frame limit
    double seconds = 0;   // 0: no time limit (virtual seconds when fast)
    bool fast = false;    // back to back on a VirtualClock installed for the run
    int targetFrameRate = 0;  // 0: Time::targetFrameRate(), else 60
};

class FrameLoop {
public:
    static FrameLoop& Instance();

    void Step(double dt);
    void StepFrames(int count, double dt);
    // Steps frames of dt 0 (virtual time stands still) until `condition`
    // holds or `realTimeoutSeconds` of real time pass; false on timeout.
    bool StepUntil(const std::function<bool()>& condition, double realTimeoutSeconds);
    // Runs frames until a limit is reached or a quit was requested; answers
    // the number of frames run. Ends with ApplicationQuit().
    int64_t Run(const RunOptions& options);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Broadcast to every active and enabled behaviour, then to the hooks.
    void ApplicationPause(bool paused);
    void ApplicationQuit();

    // Destroys every scene and object and clears all state, hooks included.
    // Code that hooks in lazily compares resetGeneration() to hook again.
    void Reset();
    uint64_t resetGeneration() const { return resetGeneration_; }
    bool inFrame() const { return inFrame_; }

    // Hooks.
    Event<> onInput;
    Event<> onEarlyUpdate;    // after the main-thread queue, before fixed steps
    Event<> onFixedUpdate;    // each fixed step, after FixedUpdate callbacks
    Event<> onUpdate;         // after Update callbacks
    Event<> onAnimate;        // after routines' frame waits, before LateUpdate
    Event<> onLateUpdate;     // after LateUpdate callbacks
    Event<> onRender;
    Event<> onEndOfFrame;     // after end-of-frame waits, before destruction
    Event<bool> onApplicationPause;
    Event<> onApplicationQuit;

    // Runs an engine callback: an exception is logged with `context` and ends
    // only that callback.
    template <class F>
    static void Guarded(const LogContext* context, F&& f) {
        detail::CallbackScope scope;
        try {
            f();
        } catch (const std::exception& e) {
            Log::Exception(e, context);
        } catch (...) {
            Log::Exception(std::current_exception(), context);
        }
    }

private:
    // Bookkeeping for objects and behaviours (they are the only callers).
    friend class Behaviour;
    friend class GameObject;
    friend class Object;
    void RegisterBehaviour(Behaviour* b);
    // Queues an enabled behaviour for its Start, keeping creation order.
    void QueueStart(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void ScheduleDestroy(Object* obj, double delay);
    void AddInvoke(std::shared_ptr<detail::InvokeEntry> entry);
    // Hosts count the calls they cancel, so that the queue is swept only once
    // they are a good part of it.
    void NoteInvokesCancelled(size_t count) { cancelledInvokes_ += count; }
    void RunInvokes();
    void SweepInvokes();
    // Frees a destroyed object now, or at the end of the frame when engine
    // callbacks are running (code may still stand in it).
    void Bury(std::unique_ptr<Object> obj);

    FrameLoop();
    void RunStarts();
    void RunFixedSteps();
    template <int List>
    void RunList();
    // Destroys what is due; answers how many entries it took.
    size_t RunDestroys();
    bool DestroysDue() const;
    void RenumberStarts(size_t from);
    void Compact();
    void FlushGraveyard();

    // One list per frame callback (Update, LateUpdate, FixedUpdate), holding
    // only the behaviours that override it, in creation order.
    struct Slot {
        Behaviour* b;  // null when gone
        bool runnable;
    };
    void SetRunnable(int list, size_t slot, bool runnable) { lists_[list][slot].runnable = runnable; }
    std::vector<Slot> lists_[3];
    size_t holes_[3] = {0, 0, 0};
    std::vector<Behaviour*> pendingStart_;  // creation order; null when gone
    uint64_t nextStartOrder_ = 0;
    struct PendingDestroy {
        Ref<Object> obj;
        double due;
        uint64_t order;  // due destroys run in the order they were asked for
    };
    std::vector<PendingDestroy> destroysNow_;    // no delay, in order
    std::vector<PendingDestroy> destroysLater_;  // a min-heap on the due time
    uint64_t nextDestroyOrder_ = 0;
    std::vector<std::unique_ptr<Object>> graveyard_;
    // Delayed calls in a min-heap on the time they fall due (then on the
    // order they were asked for): a frame reads only the calls that are due,
    // not every pending one. Cancelled calls leave when they come up or when
    // a sweep finds them.
    struct QueuedInvoke {
        double at;       // due time less its float slack
        uint64_t order;  // calls due in one frame run in the order they were asked for
        std::shared_ptr<detail::InvokeEntry> entry;
    };
    std::vector<QueuedInvoke> invokes_;
    std::vector<QueuedInvoke> dueInvokes_;  // scratch for one frame's due calls
    uint64_t nextInvokeOrder_ = 0;
    size_t cancelledInvokes_ = 0;
    double fixedAccumulator_ = 0;
    uint64_t fixedSteps_ = 0;
    uint64_t resetGeneration_ = 0;
    bool inFrame_ = false;
    bool destroyPass_ = false;  // in RunDestroys, between callbacks
    bool quitRequested_ = false;
};

}  // namespace engine

/*
 * Runs the game frame by frame. Step fixes the order inside a frame: input, queued main-thread
 * work, starts, fixed steps, updates, delayed calls, routines, late updates, render and
 * end-of-frame events, then destroys. Behaviours sit in three slot lists and a start queue and
 * know their own index there, so leaving only blanks a slot; Compact closes the holes between
 * frames, when no loop is walking the lists. Delayed calls and delayed destroys wait in heaps with
 * the earliest at the front. Objects removed while callbacks may still be using them are parked in
 * a graveyard and freed after the frame. Run, StepFrames and StepUntil are loops around Step, and
 * Reset empties the shared state.
 */
#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"

namespace engine {

FrameLoop& FrameLoop::Instance() {
    static FrameLoop* loop = new FrameLoop();  // objects may outlive static destruction
    return *loop;
}

FrameLoop::FrameLoop() = default;

// Bit k of callbacks_ selects list k: 0 for Update, 1 for LateUpdate, 2 for FixedUpdate. A value
// of 5 therefore joins lists 0 and 2. The slot enters as not runnable, so RunList skips it until
// that flag is set.
void FrameLoop::RegisterBehaviour(Behaviour* b) {
    for (int k = 0; k < 3; ++k) {
        if (!(b->callbacks_ & (1 << k))) continue;
        b->slot_[k] = lists_[k].size();
        lists_[k].push_back({b, false});
    }
    b->startOrder_ = ++nextStartOrder_;
}

// Keeps pendingStart_ sorted by startOrder_, with holes allowed. Inserting order 3 into [1, hole,
// 4] scans back past 4 and the hole, stops at 1, steps forward over the hole and gives [1, hole,
// 3, 4].
void FrameLoop::QueueStart(Behaviour* b) {
    b->startQueued_ = true;
    // Nearly always the newest: the scan from the back stops at once.
    size_t pos = pendingStart_.size();
    while (pos > 0 && (!pendingStart_[pos - 1] || pendingStart_[pos - 1]->startOrder_ > b->startOrder_)) --pos;
    while (pos < pendingStart_.size() && !pendingStart_[pos]) ++pos;
    pendingStart_.insert(pendingStart_.begin() + std::ptrdiff_t(pos), b);
    // The insert moved every later entry up by one, so their startSlot_ must follow, or
    // UnregisterBehaviour would look in the wrong place.
    RenumberStarts(pos);
}

void FrameLoop::RenumberStarts(size_t from) {
    for (size_t i = from; i < pendingStart_.size(); ++i)
        if (Behaviour* q = pendingStart_[i]) q->startSlot_ = i;
}

// Blanks entries instead of erasing them: a RunList or RunStarts loop may be on the stack, and the
// other behaviours' stored indices must stay valid. The pointer comparison makes a second call, or
// one for a behaviour that never joined, do nothing.
void FrameLoop::UnregisterBehaviour(Behaviour* b) {
    for (int k = 0; k < 3; ++k) {
        size_t i = b->slot_[k];
        if (i != SIZE_MAX && i < lists_[k].size() && lists_[k][i].b == b) {
            lists_[k][i] = {nullptr, false};
            ++holes_[k];
        }
        b->slot_[k] = SIZE_MAX;
    }
    if (b->startSlot_ < pendingStart_.size() && pendingStart_[b->startSlot_] == b) pendingStart_[b->startSlot_] = nullptr;
    b->startSlot_ = SIZE_MAX;
}

namespace {
struct LaterFirst {
    template <class D>
    bool operator()(const D& a, const D& b) const {
        // The standard heap functions put the greatest element in front, so the comparison is
        // reversed: the earliest due time comes first, and at equal times the lowest order number.
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
};
}  // namespace

// The weak Ref allows the object to disappear before its time; RunDestroys then finds null and
// skips it. A delay of zero or less avoids the heap and goes in the first destroy round that
// follows.
void FrameLoop::ScheduleDestroy(Object* obj, double delay) {
    PendingDestroy d{Ref<Object>(obj), Time::timeAsDouble() + delay - detail::FloatSlack(delay), ++nextDestroyOrder_};
    if (delay <= 0) {
        destroysNow_.push_back(std::move(d));
    } else {
        destroysLater_.push_back(std::move(d));
        std::push_heap(destroysLater_.begin(), destroysLater_.end(), LaterFirst{});
    }
}

// Takes ownership. While a frame runs outside the destroy pass, or while a callback is active, the
// object is parked, because its own method may still be on the stack.
void FrameLoop::Bury(std::unique_ptr<Object> obj) {
    // The end-of-frame destroy pass holds no object on the stack between two
    // destroys: freeing there, while the object is still in the cache, spares
    // a second walk over cold memory at the end of the frame.
    if ((inFrame_ && !destroyPass_) || detail::g_callbackDepth > 0) graveyard_.push_back(std::move(obj));
    // else: freed here, nothing of it is on the stack
}

void FrameLoop::FlushGraveyard() {
    while (!graveyard_.empty()) {
        // A destructor may bury further objects. Swapping first lets those land in graveyard_ and
        // not in the vector being cleared, and the outer loop picks them up.
        std::vector<std::unique_ptr<Object>> batch;
        batch.swap(graveyard_);
        batch.clear();
    }
}

void FrameLoop::Compact() {
    for (int k = 0; k < 3; ++k) {
        auto& list = lists_[k];
        // Compacting waits for at least 64 holes that also make up a quarter of the list. With 300
        // slots, 64 holes are too few (256 < 300) and 75 are enough.
        if (holes_[k] < 64 || holes_[k] * 4 < list.size()) continue;
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].b) continue;
            list[out] = list[i];
            // The move keeps the calling order, but the behaviour must learn its new index before
            // anyone unregisters it.
            list[out].b->slot_[k] = out;
            ++out;
        }
        list.resize(out);
        holes_[k] = 0;
    }
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
    RenumberStarts(0);
}

namespace {
void RaiseGuarded(const Event<>& e) {
    if (e.Empty()) return;
    FrameLoop::Guarded(nullptr, [&] { e.Raise(); });
}
}  // namespace

void FrameLoop::RunStarts() {
    if (pendingStart_.empty()) return;
    const int64_t frame = Time::frameCount();
    // Index loop: Start may add components (they wait for the next frame).
    size_t n = pendingStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = pendingStart_[i];
        // A behaviour added in this frame stays queued and is tried again in the next one.
        if (!b || b->addedFrame_ >= frame || b->started_ || !b->awoken_ || !b->isActiveAndEnabled()) continue;
        // All bookkeeping is finished before Start runs. If Start destroys or unregisters its own
        // behaviour, the queue holds no entry for it any more, and started_ prevents a second
        // Start.
        pendingStart_[i] = nullptr;
        b->startSlot_ = SIZE_MAX;
        b->started_ = true;
        b->RefreshRunnable();
        Guarded(b, [b] { b->Start(); });
    }
    // Behaviours disabled meanwhile leave the queue; enabling them queues them again.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [frame](Behaviour* b) {
                                           if (b == nullptr || b->started_) return true;
                                           if (b->addedFrame_ < frame && !b->isActiveAndEnabled()) {
                                               // Clearing the flag and the slot together leaves no
                                               // stale index behind and marks the behaviour as no
                                               // longer queued.
                                               b->startQueued_ = false;
                                               b->startSlot_ = SIZE_MAX;
                                               return true;
                                           }
                                           return false;
                                       }),
                        pendingStart_.end());
    RenumberStarts(0);
}

template <int List>
void FrameLoop::RunList() {
    detail::CallbackScope scope;
    auto& list = lists_[List];
    const size_t n = list.size();  // added meanwhile: not started yet anyway
    for (size_t i = 0; i < n; ++i) {
        // A copy, because a callback that registers a behaviour can grow the list and move its
        // storage. The try block sits inside the loop so that one throwing behaviour does not stop
        // those after it.
        const Slot s = list[i];
        if (!s.runnable) continue;
        try {
            if constexpr (List == 0) s.b->Update();
            else if constexpr (List == 1) s.b->LateUpdate();
            else s.b->FixedUpdate();
        } catch (const std::exception& e) {
            // The list is read again here: a behaviour that unregistered during its own callback
            // has left a null, and the error is then logged without an object.
            Log::Exception(e, list[i].b ? s.b : nullptr);
        } catch (...) {
            Log::Exception(std::current_exception(), list[i].b ? s.b : nullptr);
        }
    }
}

void FrameLoop::RunFixedSteps() {
    // A long stall hands at most maximumDeltaTime to the fixed steps (never less
    // than one fixed step, or a long fixed step could never keep up).
    const double cap = std::max(double(Time::maximumDeltaTime()), double(Time::fixedDeltaTime()));
    // The remainder carries over between frames. With a fixed step of 0.02 and a frame of 0.05,
    // two steps run and about 0.01 stays for the next frame. With a maximum of 0.1, a stall of 3
    // seconds adds only 0.1.
    fixedAccumulator_ += std::min(double(Time::deltaTime()), cap);
    for (;;) {
        const double fd = Time::fixedDeltaTime();  // read again: callbacks may change it
        if (fixedAccumulator_ < fd) break;
        fixedAccumulator_ -= fd;
        ++fixedSteps_;
        Time::BeginFixedStep(fd);
        RunList<2>();
        RaiseGuarded(onFixedUpdate);
        detail::RunRoutineFixedWaits();
        Time::EndFixedStep();
    }
}

namespace {
struct LaterInvokeFirst {
    template <class Q>
    bool operator()(const Q& a, const Q& b) const {
        return a.at != b.at ? a.at > b.at : a.order > b.order;
    }
};

// An infinite delay has an infinite slack too: never due.
double DueKey(const detail::InvokeEntry& e) {
    // Infinity minus infinity is NaN, which would break the heap's ordering. Falling back to due
    // gives infinity, which no horizon reaches.
    const double at = e.due - e.slack;
    return std::isnan(at) ? e.due : at;
}
}  // namespace

void FrameLoop::AddInvoke(std::shared_ptr<detail::InvokeEntry> entry) {
    // The key is taken before the entry is moved into the queue.
    const double at = DueKey(*entry);
    invokes_.push_back({at, ++nextInvokeOrder_, std::move(entry)});
    std::push_heap(invokes_.begin(), invokes_.end(), LaterInvokeFirst{});
}

void FrameLoop::SweepInvokes() {
    // Erasing from the middle destroys the heap order, so the heap is rebuilt afterwards.
    std::erase_if(invokes_, [](const QueuedInvoke& q) { return q.entry->cancelled || !q.entry->host; });
    std::make_heap(invokes_.begin(), invokes_.end(), LaterInvokeFirst{});
    cancelledInvokes_ = 0;
}

void FrameLoop::RunInvokes() {
    if (invokes_.empty()) return;
    // Cancelled entries stay in the heap until they surface, or until they number more than 64 and
    // more than half of it: 65 of 129 triggers a sweep, 65 of 130 does not.
    if (cancelledInvokes_ > 64 && cancelledInvokes_ * 2 > invokes_.size()) SweepInvokes();
    const int64_t frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    // The heap's key rounds apart from the exact test below by a few ulps at
    // most: take a little more and let the test decide.
    const double horizon = now + 1e-9 * (std::abs(now) + 1);
    auto& due = dueInvokes_;
    due.clear();
    while (!invokes_.empty() && invokes_.front().at <= horizon) {
        std::pop_heap(invokes_.begin(), invokes_.end(), LaterInvokeFirst{});
        due.push_back(std::move(invokes_.back()));
        invokes_.pop_back();
    }
    if (due.empty()) return;
    // Popping yields due-time order, but calls that fall due in the same frame run in the order
    // they were added.
    if (due.size() > 1)
        std::sort(due.begin(), due.end(), [](const QueuedInvoke& a, const QueuedInvoke& b) { return a.order < b.order; });
    // Calls added by these calls go to the heap and wait for a later frame.
    for (QueuedInvoke& q : due) {
        detail::InvokeEntry& e = *q.entry;
        if (e.cancelled || !e.host) {
            e.cancelled = true;
            continue;
        }
        // An entry stamped with the current frame waits at least one more, even with no delay.
        if (e.frame >= frame || now + e.slack < e.due) continue;  // back to the heap below
        if (e.rate > 0) {
            // The next time counts from the previous due time, not from now, so repeats do not
            // drift: due 1.0 at rate 0.5, run at 1.2, is next due at 1.5. After a stall the call
            // catches up at one run per frame.
            e.due += e.rate;
            e.slack += detail::FloatSlack(e.rate);
        } else {
            // A one-shot call is marked finished before it runs, so the loop below does not queue
            // it again.
            e.cancelled = true;
        }
        Behaviour* host = e.host.Get();
        Guarded(host, [&] { e.fn(); });  // `q` keeps the entry while it runs
    }
    for (QueuedInvoke& q : due) {
        if (q.entry->cancelled || !q.entry->host) continue;
        // Repeating calls have a new due time and slack, so the heap key is computed afresh. A
        // call that cancelled itself while running was dropped by the check above.
        q.at = DueKey(*q.entry);
        invokes_.push_back(std::move(q));
        std::push_heap(invokes_.begin(), invokes_.end(), LaterInvokeFirst{});
    }
    due.clear();
}

bool FrameLoop::DestroysDue() const {
    return !destroysNow_.empty() || (!destroysLater_.empty() && destroysLater_.front().due <= Time::timeAsDouble());
}

size_t FrameLoop::RunDestroys() {
    const double now = Time::timeAsDouble();
    std::vector<PendingDestroy> due;
    // Destroys requested by callbacks during this pass go into the emptied list, and Step's next
    // round handles them.
    due.swap(destroysNow_);
    bool mixed = false;
    while (!destroysLater_.empty() && destroysLater_.front().due <= now) {
        std::pop_heap(destroysLater_.begin(), destroysLater_.end(), LaterFirst{});
        due.push_back(std::move(destroysLater_.back()));
        destroysLater_.pop_back();
        mixed = true;
    }
    // destroysNow_ is already in request order; sorting is needed only when delayed entries were
    // merged in.
    if (mixed)
        std::sort(due.begin(), due.end(), [](const PendingDestroy& a, const PendingDestroy& b) { return a.order < b.order; });
    // Tells Bury that objects may be freed immediately, provided no callback is active.
    destroyPass_ = true;
    for (auto& d : due)
        if (Object* o = d.obj.Get()) Object::DestroyImmediate(o);
    destroyPass_ = false;
    // The count includes entries whose object was already gone.
    return due.size();
}

void FrameLoop::Step(double dt) {
    detail::CheckMainThread("FrameLoop.Step");
    // Frames do not nest: the lists, the due calls and the graveyard all assume a single frame in
    // progress.
    if (inFrame_) {
        Log::Error("FrameLoop::Step called from inside a frame");
        return;
    }
    // A NaN, infinite or negative time becomes a frame of zero length.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // A virtual clock moves only when told to, so it advances before the frame's time is set up; a
    // real clock is left alone.
    if (dt > 0)
        if (auto* vc = dynamic_cast<VirtualClock*>(&Clock::Current())) vc->Advance(dt);
    inFrame_ = true;
    Time::BeginFrame(dt);
    RaiseGuarded(onInput);
    MainThreadQueue::Instance().Drain();
    RaiseGuarded(onEarlyUpdate);
    RunStarts();
    RunFixedSteps();
    RunList<0>();
    RaiseGuarded(onUpdate);
    RunInvokes();
    detail::RunRoutineFrameWaits();
    RaiseGuarded(onAnimate);
    RunList<1>();
    RaiseGuarded(onLateUpdate);
    RaiseGuarded(onRender);
    detail::RunRoutineEndOfFrame();
    RaiseGuarded(onEndOfFrame);
    // Destroy callbacks may destroy more: those go in this same pass. The
    // bound only stops callbacks that keep destroying for ever (the rest waits
    // for the next frame).
    for (int round = 0; round < 256 && DestroysDue(); ++round) RunDestroys();
    // Cleared before the two calls below, so that an object buried by a destructor is no longer
    // parked merely because a frame is running.
    inFrame_ = false;
    Compact();
    FlushGraveyard();
}

void FrameLoop::StepFrames(int count, double dt) {
    for (int i = 0; i < count; ++i) Step(dt);
}

// The timeout is real time, while the frames stepped have zero length. The condition is tested
// before the deadline, so one that already holds succeeds even with a timeout of zero. An empty
// condition steps until the timeout and returns false.
bool FrameLoop::StepUntil(const std::function<bool()>& condition, double realTimeoutSeconds) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(realTimeoutSeconds));
    for (;;) {
        if (condition && condition()) return true;
        if (steady_clock::now() >= deadline) return false;
        Step(0);
        if (condition && condition()) return true;
        // Real I/O is in flight on other threads: give them the processor.
        std::this_thread::sleep_for(microseconds(500));
    }
}

// Returns the number of frames stepped. A frame or second limit of zero or less means no limit;
// with both set, the first one reached ends the run.
int64_t FrameLoop::Run(const RunOptions& options) {
    MainThreadQueue::MarkMainThread();
    quitRequested_ = false;
    int fps = options.targetFrameRate > 0 ? options.targetFrameRate
                                          : (Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60);
    const double frameDt = 1.0 / fps;
    std::shared_ptr<Clock> previous;
    if (options.fast) {
        previous = Clock::CurrentShared();
        // Fast runs step virtual time without sleeping, starting from the current UTC time. The
        // previous clock returns only after the quit callbacks, which therefore still see the
        // virtual one.
        Clock::SetCurrent(std::make_shared<VirtualClock>(Clock::Current().UtcMillis()));
    }
    const double start = Clock::Current().MonotonicSeconds();
    double last = start;
    int64_t frames = 0;
    while (!quitRequested_) {
        if (options.frames > 0 && frames >= options.frames) break;
        if (options.seconds > 0) {
            // Fast runs count whole frames: the clock's nanoseconds would round.
            double elapsed = options.fast ? double(frames) * frameDt : Clock::Current().MonotonicSeconds() - start;
            // The tolerance absorbs rounding in the product: 0.5 seconds at 60 frames per second
            // ends after 30 frames in a fast run.
            if (elapsed >= options.seconds - 1e-9) break;
        }
        if (options.fast) {
            Step(frameDt);
        } else {
            // Pace to the target rate; dt is the real time since the last frame.
            double deadline = start + double(frames + 1) * frameDt;
            // Deadlines count from the start of the run, so oversleeping does not add up: at 50
            // frames per second the third frame is due at start + 0.06. A late loop skips sleeping
            // until it has caught up.
            double now = Clock::Current().MonotonicSeconds();
            if (deadline > now) std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now));
            now = Clock::Current().MonotonicSeconds();
            Step(now - last);
            last = now;
        }
        ++frames;
    }
    ApplicationQuit();
    if (previous) Clock::SetCurrent(previous);
    return frames;
}

void FrameLoop::ApplicationPause(bool paused) {
    // Targets are collected first because a callback may create or destroy behaviours. One
    // destroyed meanwhile yields null and is skipped; one merely disabled meanwhile is still
    // called.
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : GameObject::FindObjectsOfType<Behaviour>())
        if (b->awoken_ && b->isActiveAndEnabled()) targets.emplace_back(b);
    for (auto& r : targets)
        if (Behaviour* b = r.Get()) Guarded(b, [&] { b->OnApplicationPause(paused); });
    if (!onApplicationPause.Empty()) Guarded(nullptr, [&] { onApplicationPause.Raise(paused); });
}

void FrameLoop::ApplicationQuit() {
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : GameObject::FindObjectsOfType<Behaviour>())
        if (b->awoken_ && b->isActiveAndEnabled()) targets.emplace_back(b);
    for (auto& r : targets)
        if (Behaviour* b = r.Get()) Guarded(b, [&] { b->OnApplicationQuit(); });
    // Listeners of the event hear of the quit after the behaviours do.
    RaiseGuarded(onApplicationQuit);
}

void FrameLoop::Reset() {
    detail::CheckMainThread("FrameLoop.Reset");
    if (inFrame_) {
        Log::Error("FrameLoop::Reset called from inside a frame");
        return;
    }
    {
        detail::CallbackScope scope;  // free at the end, after every callback
        // Scenes go first: their teardown may still schedule destroys or calls, which the clearing
        // below then discards.
        SceneManager::ResetAll();
    }
    destroysNow_.clear();
    destroysLater_.clear();
    invokes_.clear();
    dueInvokes_.clear();
    cancelledInvokes_ = 0;
    detail::ResetRoutines();
    for (int k = 0; k < 3; ++k) {
        // Behaviours still registered here forget their index, so a later unregister cannot blank
        // a slot that belongs to another.
        for (auto& slot : lists_[k])
            if (slot.b) slot.b->slot_[k] = SIZE_MAX;
        lists_[k].clear();
        holes_[k] = 0;
    }
    for (Behaviour* b : pendingStart_)
        if (b) b->startSlot_ = SIZE_MAX;
    pendingStart_.clear();
    FlushGraveyard();
    fixedAccumulator_ = 0;
    fixedSteps_ = 0;
    quitRequested_ = false;
    Time::ResetAll();
    LayerMask::ResetLayers();
    MainThreadQueue::Instance().Clear();
    onInput.Clear();
    onEarlyUpdate.Clear();
    onFixedUpdate.Clear();
    onUpdate.Clear();
    onAnimate.Clear();
    onLateUpdate.Clear();
    onRender.Clear();
    onEndOfFrame.Clear();
    onApplicationPause.Clear();
    onApplicationQuit.Clear();
    // Counts completed resets; a call refused inside a frame does not reach this.
    ++resetGeneration_;
}

}  // namespace engine

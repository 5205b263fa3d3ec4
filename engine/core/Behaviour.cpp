/*
 * Drives a component's life cycle, routines and delayed calls together with the frame loop. State
 * changes funnel into RefreshRunnable, which tells the loop whether the per-frame callbacks may
 * run. User callbacks go through FrameLoop::Guarded after the flags are updated, so code that
 * re-enters from a callback sees the new state. Delayed calls are entries shared with the loop,
 * and cancelling one marks the shared entry.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/DrawChanges.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

namespace engine {

Behaviour::Behaviour() { SetObjectKind(ObjectKind::Behaviour); }

Behaviour::~Behaviour() {
    // Normally empty by now; never leave a routine pointing at freed memory.
    StopAllCoroutines();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled || IsDestroyed()) return;
    enabled_ = enabled;
    detail::NoteDrawChange();
    GameObject* go = gameObject();
    if (go && go->activeInHierarchy() && !go->destroying() && awoken_) {
        // enabledCalled_ keeps OnEnable and OnDisable paired, so neither runs twice in a row from
        // here.
        if (enabled && !enabledCalled_) CallEnable();
        else if (!enabled && enabledCalled_) CallDisable();
    }
    RefreshRunnable();
}

bool Behaviour::isActiveAndEnabled() const {
    GameObject* go = gameObject();
    return enabled_ && go && go->activeInHierarchy() && !IsDestroyed();
}

void Behaviour::RefreshRunnable() {
    GameObject* go = gameObject();
    runnable_ = started_ && enabled_ && !IsDestroyed() && go && go->activeInHierarchy() && !go->destroying();
    // SIZE_MAX marks a callback list this behaviour has no slot in.
    for (int k = 0; k < 3; ++k)
        if (slot_[k] != SIZE_MAX) FrameLoop::Instance().SetRunnable(k, slot_[k], runnable_);
}

void Behaviour::CallAwake() {
    if (awoken_) return;
    // Set before the callback, so activation from inside Awake cannot run it a second time.
    awoken_ = true;
    FrameLoop::Guarded(this, [this] { Awake(); });
}

void Behaviour::CallEnable() {
    enabledCalled_ = true;
    // Only behaviours that can start wait for it: inactive ones never cost a frame.
    if (!started_ && !startQueued_) FrameLoop::Instance().QueueStart(this);
    RefreshRunnable();
    FrameLoop::Guarded(this, [this] { OnEnable(); });
}

void Behaviour::CallDisable() {
    enabledCalled_ = false;
    RefreshRunnable();
    FrameLoop::Guarded(this, [this] { OnDisable(); });
}

void Behaviour::CallDestroy() {
    if (destroyCalled_) return;
    destroyCalled_ = true;
    RefreshRunnable();
    // An object that never woke gets no OnDestroy, which matches its missing Awake.
    if (awoken_) FrameLoop::Guarded(this, [this] { OnDestroy(); });
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!routine.valid()) return {};
    GameObject* go = gameObject();
    if (IsDestroyed() || destroyCalled_ || !go || go->destroying() || !go->activeInHierarchy()) {
        Log::Error("StartCoroutine: the routine cannot start because the object '" + name() +
                       "' is inactive or destroyed",
                   this);
        return {};
    }
    if (routine.drivenByHand()) {
        Log::Error("StartCoroutine: the routine is already driven by hand", this);
        return {};
    }
    auto h = routine.Detach();
    auto* core = detail::RoutineCore::Adopt(h, h.promise());
    core->cold().root = h;
    core->cold().host = this;
    core->MarkScheduled();
    // Registered before Resume, which runs the body to its first wait or even its end, so code in
    // the body can already stop it through this behaviour.
    routines_.push_back(core);  // holds the creation reference
    RoutineHandle handle(core);
    core->Resume();
    return handle;
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
    detail::RoutineCore* core = handle.core();
    // A handle to a routine hosted by another behaviour is ignored.
    if (!core || core->host() != this) return;
    core->Stop();
}

void Behaviour::StopAllCoroutines() {
    if (routines_.empty()) return;
    // Stopping may change routines_, so the loop walks a copy, and the extra references keep each
    // core alive until the last Stop is done.
    std::vector<detail::RoutineCore*> copy = routines_;
    for (auto* c : copy) c->AddRef();
    for (auto* c : copy) c->Stop();
    for (auto* c : copy) c->Release();
}

void Behaviour::AddInvoke(std::shared_ptr<detail::InvokeEntry> entry) {
    // Drop finished and cancelled calls whenever the list doubles: amortised O(1).
    const size_t n = invokes_.size();
    // True for powers of two from 8 up: 8 & 7 is 0, so 8 entries trigger a sweep, while 12 & 11 is
    // 8 and does not.
    if (n >= 8 && (n & (n - 1)) == 0)
        invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const auto& e) { return e->cancelled; }),
                       invokes_.end());
    invokes_.push_back(entry);
    FrameLoop::Instance().AddInvoke(std::move(entry));
}

void Behaviour::Invoke(std::string name, float delay, std::function<void()> fn) {
    if (!fn || IsDestroyed()) return;
    auto e = std::make_shared<detail::InvokeEntry>();
    e->host = Ref<Behaviour>(this);
    e->name = std::move(name);
    const double d = detail::CheckedDelay(delay, "Invoke");
    e->due = Time::timeAsDouble() + d;
    e->slack = detail::FloatSlack(d);
    e->fn = std::move(fn);
    e->frame = Time::frameCount();
    AddInvoke(std::move(e));
}

void Behaviour::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn) {
    if (!fn || IsDestroyed()) return;
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(rate > 0) || !std::isfinite(rate)) {
        Log::Error("InvokeRepeating: the repeat rate must be positive (" + name + ")", this);
        return;
    }
    delay = float(detail::CheckedDelay(delay, "InvokeRepeating"));
    double now = Time::timeAsDouble();
    auto e = std::make_shared<detail::InvokeEntry>();
    e->host = Ref<Behaviour>(this);
    e->name = std::move(name);
    e->rate = rate;
    e->fn = std::move(fn);
    e->frame = Time::frameCount();
    if (delay <= 0) {
        // First call at once, then every `rate` seconds.
        e->due = now + rate;
        e->slack = detail::FloatSlack(rate);
        e->frame = -1;
        // Copied because the next line gives the entry away. Queuing before the first call lets
        // that call cancel the repetition. At time 10 with rate 0.5, the call runs now and the
        // entry is due at 10.5.
        auto first = e->fn;
        AddInvoke(std::move(e));
        FrameLoop::Guarded(this, [&] { first(); });
        return;
    }
    e->due = now + delay;
    e->slack = detail::FloatSlack(delay);
    AddInvoke(std::move(e));
}

void Behaviour::CancelInvoke() {
    if (invokes_.empty()) return;
    size_t count = 0;
    for (auto& e : invokes_) {
        // Counts only calls not yet cancelled, so the loop is not told twice about the same one.
        count += !e->cancelled;
        // The loop holds its own pointer to the entry, so clearing the list alone would not stop
        // the call.
        e->cancelled = true;
    }
    invokes_.clear();
    FrameLoop::Instance().NoteInvokesCancelled(count);
}

void Behaviour::CancelInvoke(std::string_view name) {
    size_t count = 0;
    for (auto& e : invokes_)
        if (e->name == name) {
            count += !e->cancelled;
            e->cancelled = true;
        }
    FrameLoop::Instance().NoteInvokesCancelled(count);
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const auto& e) { return e->cancelled; }),
                   invokes_.end());
}

bool Behaviour::IsInvoking(std::string_view name) const {
    if (IsDestroyed()) return false;
    for (auto& e : invokes_)
        if (!e->cancelled && e->name == name) return true;
    return false;
}

bool Behaviour::IsInvoking() const {
    if (IsDestroyed()) return false;
    for (auto& e : invokes_)
        if (!e->cancelled) return true;
    return false;
}

}  // namespace engine

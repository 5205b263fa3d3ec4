#pragma once
// One running tween. Tweens are owned by the Tweens registry (or by the chain
// they were appended to), which ticks them once per frame after the Update
// callbacks; code keeps a shared_ptr only to configure or kill one.
// Subclasses read their start in Begin and write their value in Apply.
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenChain;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // The object the tween works on; with the registry's safe mode on, the
    // tween stops by itself once that object is destroyed, and Kill(target)
    // finds it.
    Tween& SetTarget(Object* target);
    // On unscaled time instead of scaled time.
    Tween& SetUpdate(bool unscaled) {
        unscaled_ = unscaled;
        return *this;
    }
    // Seconds before the tween starts. NaN and infinity are refused with an
    // error line (0); negative values are 0.
    Tween& SetDelay(float seconds);
    // After the end value, once. Ignored on a tween that has already ended.
    Tween& OnComplete(std::function<void()> fn);
    // After each applied value. Ignored on a tween that has already ended.
    Tween& OnUpdate(std::function<void()> fn);

    // Stops the tween; with `complete` it first jumps to its end value and
    // calls its completion. Does nothing once the tween has ended.
    void Kill(bool complete = false);

    // Not yet ended or killed.
    bool IsActive() const { return active_; }
    // Running in the registry or a chain, its delay included, until it ends or is killed.
    bool IsPlaying() const { return active_ && attached_; }
    bool IsComplete() const { return completed_; }
    // The target, or null without one or once it is destroyed.
    Object* Target() const { return target_.Get(); }
    float Duration() const { return float(duration_); }
    float Elapsed() const { return float(elapsed_); }
    Ease ease() const { return ease_; }
    bool unscaled() const { return unscaled_; }
    bool targetDestroyed() const { return hasTarget_ && target_.IsNull(); }

protected:
    // `duration` in seconds; 0 or less ends at the first advance, NaN and
    // infinity are refused with an error line (0).
    explicit Tween(float duration);
    // A tween that is over before it starts (what a refused request answers).
    struct Inert {};
    explicit Tween(Inert) : duration_(0), active_(false) {}

    // The first advance after the delay, before the first Apply.
    virtual void Begin() {}
    // `progress` is the eased time, 0..1.
    virtual void Apply(float progress) = 0;
    // Drops what the tween holds for its value (setters, getters, members):
    // scripts' functions are released as soon as a tween ends.
    virtual void ReleaseValue() {}
    // Advances by dt; false once the tween has ended.
    virtual bool Tick(double dt);
    // Jumps to the end, applies it and completes.
    virtual void CompleteNow();
    // Safe mode: whether a target it works on is gone.
    virtual bool TargetGone() const { return targetDestroyed(); }

    // The common frame of a running tween, for subclasses' own Tick: past its
    // delay and start, no update callback and not at its end. Advances and gives the
    // eased progress; false leaves everything to Tween::Tick.
    bool SteadyStep(double dt, float& progress) {
        if (!steady_ || elapsed_ + dt >= endAt_) return false;
        elapsed_ += dt;
        progress = float(elapsed_ * perSecond_);
        if (ease_ != Ease::Linear) progress = EvaluateEase(ease_, progress);
        return true;
    }
    // Seconds as a tween takes them: NaN and infinity give an error line
    // naming `what`, and they and negative values count as 0.
    static double CheckedSeconds(double seconds, const char* what);
    // Consumes the delay; false while it still runs. On true, dt holds what is
    // left of the frame for the tween itself.
    bool ConsumeDelay(double& dt);
    // Applies the end value, runs the update and the completion, and ends.
    void Finish();
    // Ends without completion and releases every callback.
    void End();
    void RunUpdate();
    bool targetAlive() const { return !target_.IsNull(); }
    const Ref<Object>& targetRef() const { return target_; }
    bool hasTarget() const { return hasTarget_; }
    // What every frame reads comes first, so that a tick touches few cache lines.
    double duration_;
    double elapsed_ = 0;
    double endAt_ = 0;      // elapsed time that counts as the end, set at the start
    double perSecond_ = 0;  // 1 / duration
    bool started_ = false;
    bool active_ = true;
    bool steady_ = false;  // running past its start, without an update callback

private:
    friend class Tweens;
    friend class TweenChain;

    bool registered_ = false;  // counted and indexed by the registry
    bool hasTarget_ = false;
    bool unscaled_ = false;
    bool chain_ = false;  // a TweenChain (ticked and checked its own way)
    Ease ease_ = Ease::Unset;
    double delay_ = 0;
    Ref<Object> target_;

protected:
    bool finishing_ = false;  // between its end value and its completion

private:
    bool completed_ = false;
    bool attached_ = false;  // taken by the registry or a chain
    TweenChain* owner_ = nullptr;
    // Most tweens have no callbacks: they are kept aside, so that the ones a
    // frame walks stay small.
    struct Callbacks {
        std::function<void()> complete;
        std::function<void()> update;
    };
    std::unique_ptr<Callbacks> calls_;
    Callbacks& calls();
};

// How a value moves from `from` to `to` at progress t.
template <class T>
T TweenLerp(const T& from, const T& to, float t) {
    return from + (to - from) * t;
}
// Rotations turn along the shortest arc.
inline Quaternion TweenLerp(const Quaternion& from, const Quaternion& to, float t) {
    return Quaternion::SlerpUnclamped(from, to, t);
}

// A value from a start to an end through a setter. The start is given, or
// read by a getter when the tween first advances after its delay.
template <class T>
class ValueTween : public Tween {
public:
    using Setter = std::function<void(const T&)>;
    using Getter = std::function<T()>;
    ValueTween(T from, T to, float duration, Setter setter)
        : Tween(duration), from_(from), to_(to), setter_(std::move(setter)) {}
    ValueTween(Getter getter, Setter setter, T to, float duration)
        : Tween(duration), from_(), to_(to), setter_(std::move(setter)), getter_(std::move(getter)) {}

protected:
    void Begin() override {
        if (getter_) from_ = getter_();
    }
    void Apply(float progress) override {
        if (setter_) setter_(TweenLerp(from_, to_, progress));
    }
    void ReleaseValue() override {
        setter_ = nullptr;
        getter_ = nullptr;
    }

private:
    T from_;
    T to_;
    Setter setter_;
    Getter getter_;
};

}  // namespace engine

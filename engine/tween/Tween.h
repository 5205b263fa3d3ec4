#pragma once
// One running tween. Tweens are owned by the Tweens registry, which ticks them
// once per frame after the Update callbacks; code keeps a shared_ptr only to
// configure or kill one. Subclasses write their value in Apply.
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // The object the tween works on; with the registry's safe mode on, the
    // tween stops by itself once that object is destroyed.
    Tween& SetTarget(Object* target) {
        target_ = target;
        hasTarget_ = target != nullptr;
        return *this;
    }
    // On unscaled time instead of scaled time.
    Tween& SetUpdate(bool unscaled) {
        unscaled_ = unscaled;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }

    // Stops the tween; with `complete` it first jumps to its end value and
    // calls its completion callback.
    void Kill(bool complete = false);

    bool IsActive() const { return active_; }
    bool IsComplete() const { return completed_; }
    float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    Ease ease() const { return ease_; }
    bool targetDestroyed() const { return hasTarget_ && target_.IsNull(); }
    bool unscaled() const { return unscaled_; }

protected:
    explicit Tween(float duration) : duration_(duration > 0 ? duration : 0) {}
    // `progress` is the eased time, 0..1 (easings may overshoot later).
    virtual void Apply(float progress) = 0;

private:
    friend class Tweens;
    // Advances by dt; false once the tween has ended.
    bool Advance(float dt);
    void Finish();

    float duration_;
    float elapsed_ = 0;
    float delay_ = 0;
    Ease ease_ = Ease::Unset;
    Ref<Object> target_;
    bool hasTarget_ = false;
    bool unscaled_ = false;
    bool active_ = true;
    bool completed_ = false;
    std::function<void()> onComplete_;
};

// A value from `from` to `to` through a setter. T needs T + T and T * float.
template <class T>
class ValueTween : public Tween {
public:
    ValueTween(T from, T to, float duration, std::function<void(const T&)> setter)
        : Tween(duration), from_(from), to_(to), setter_(std::move(setter)) {}

protected:
    void Apply(float progress) override {
        if (setter_) setter_(from_ + (to_ - from_) * progress);
    }

private:
    T from_;
    T to_;
    std::function<void(const T&)> setter_;
};

}  // namespace engine

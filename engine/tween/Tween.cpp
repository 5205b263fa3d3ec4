#include "engine/tween/Tween.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenChain.h"
#include "engine/tween/Tweens.h"

namespace engine {
// NaN goes through the engine's rule for delays (an error line, 0);
// infinity would never end, so it is refused the same way.
double Tween::CheckedSeconds(double seconds, const char* what) {
    if (std::isnan(seconds)) return detail::CheckedDelay(seconds, what);
    if (std::isinf(seconds)) {
        Log::Error(std::string(what) + ": the time must be a finite number; it counts as 0");
        return 0;
    }
    return seconds > 0 ? seconds : 0;
}

Tween::Tween(float duration) : duration_(CheckedSeconds(duration, "Tween duration")) {}

Tween& Tween::SetTarget(Object* target) {
    if (!active_) return *this;
    const detail::ObjectLife* before = hasTarget_ ? target_.LifeBlock() : nullptr;
    if (registered_ && before) Tweens::IndexRemove(this, before);
    target_ = target;
    hasTarget_ = target != nullptr;
    if (registered_ && hasTarget_) Tweens::IndexAdd(this, target_.LifeBlock());
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (!started_) delay_ = CheckedSeconds(seconds, "Tween delay");
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (active_) onComplete_ = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (active_) onUpdate_ = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!active_) return;
    // Already on its way to the end (a callback of that step kills it again).
    if (complete && finishing_) return;
    if (!complete) {
        End();
        return;
    }
    try {
        CompleteNow();
    } catch (const std::exception& e) {
        // A failing setter or completion ends its own tween only.
        Log::Exception(e);
        End();
    }
}

void Tween::CompleteNow() {
    delay_ = 0;
    if (!started_) {
        started_ = true;
        Begin();
        if (!active_) return;
    }
    elapsed_ = duration_;
    Finish();
}

bool Tween::ConsumeDelay(double& dt) {
    if (delay_ <= 0) return true;
    if (dt + detail::FloatSlack(delay_) < delay_) {
        delay_ -= dt;
        return false;
    }
    dt = dt > delay_ ? dt - delay_ : 0;
    delay_ = 0;
    return true;
}

bool Tween::Tick(double dt) {
    if (!active_) return false;
    if (!ConsumeDelay(dt)) return true;
    if (!started_) {
        started_ = true;
        Begin();
        if (!active_) return false;
    }
    elapsed_ += dt;
    // Float frame times add up a little short of the durations written as floats.
    if (elapsed_ + detail::FloatSlack(duration_) >= duration_) {
        elapsed_ = duration_;
        Finish();
        return false;
    }
    Apply(EvaluateEase(ease_, float(elapsed_ / duration_)));
    if (!active_) return false;
    RunUpdate();
    return active_;
}

void Tween::RunUpdate() {
    if (!onUpdate_) return;
    // A copy: the callback may replace it or kill the tween.
    auto fn = onUpdate_;
    fn();
}

void Tween::Finish() {
    if (finishing_) return;
    finishing_ = true;
    Apply(EvaluateEase(ease_, 1.0f));
    if (!active_) return;
    RunUpdate();
    if (!active_) return;
    completed_ = true;
    auto fn = std::move(onComplete_);
    End();
    if (fn) fn();
}

void Tween::End() {
    if (!active_) return;
    active_ = false;
    if (registered_) Tweens::Retire(this);
    onComplete_ = nullptr;
    onUpdate_ = nullptr;
    ReleaseValue();
}

}  // namespace engine

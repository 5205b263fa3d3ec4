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
    if (active_ && (fn || calls_)) calls().complete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (!active_ || (!fn && !calls_)) return *this;
    if (fn) steady_ = false;
    calls().update = std::move(fn);
    return *this;
}

Tween::Callbacks& Tween::calls() {
    if (!calls_) calls_ = std::make_unique<Callbacks>();
    return *calls_;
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
    // Safe mode; a chain's members are checked by their chain, which stops as a whole.
    if (hasTarget_ && !owner_ && target_.IsNull() && Tweens::stopWhenTargetDestroyed()) {
        End();
        return false;
    }
    if (delay_ > 0 && !ConsumeDelay(dt)) return true;
    if (!started_) {
        started_ = true;
        // Float frame times add up a little short of the durations written as floats.
        endAt_ = duration_ - detail::FloatSlack(duration_);
        perSecond_ = duration_ > 0 ? 1.0 / duration_ : 0;
        Begin();
        if (!active_) return false;
        steady_ = !(calls_ && calls_->update);
    }
    elapsed_ += dt;
    if (elapsed_ >= endAt_) {
        elapsed_ = duration_;
        Finish();
        return false;
    }
    const float t = float(elapsed_ * perSecond_);
    Apply(ease_ == Ease::Linear ? t : EvaluateEase(ease_, t));
    if (!active_) return false;
    if (calls_) RunUpdate();
    return active_;
}

void Tween::RunUpdate() {
    if (!calls_ || !calls_->update) return;
    // A copy: the callback may replace it or kill the tween.
    auto fn = calls_->update;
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
    std::function<void()> fn = calls_ ? std::move(calls_->complete) : nullptr;
    End();
    if (fn) fn();
}

void Tween::End() {
    if (!active_) return;
    active_ = false;
    steady_ = false;
    if (registered_) Tweens::Retire(this);
    // Moved out first: releasing a script's function may run a collector.
    auto calls = std::move(calls_);
    ReleaseValue();
}

}  // namespace engine

#include "engine/tween/Tweens.h"

#include <exception>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
struct State {
    std::vector<std::shared_ptr<Tween>> tweens;
    bool safeMode = true;
    Ease defaultEase = Ease::Linear;
    bool hooked = false;
    uint64_t generation = 0;
    EventHandle hook = 0;
};
State& S() {
    static State s;
    return s;
}

// The loop's reset clears its hooks; tweens of an earlier run are dropped with them.
void EnsureHooked() {
    State& s = S();
    FrameLoop& loop = FrameLoop::Instance();
    if (s.hooked && s.generation == loop.resetGeneration()) return;
    if (s.hooked) s.tweens.clear();
    s.generation = loop.resetGeneration();
    s.hook = loop.onUpdate.Add([] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    s.hooked = true;
}
}  // namespace

void Tween::Kill(bool complete) {
    if (!active_) return;
    if (complete) {
        Finish();
        return;
    }
    active_ = false;
}

void Tween::Finish() {
    active_ = false;
    completed_ = true;
    Apply(EvaluateEase(ease_, 1.0f));
    if (onComplete_) {
        auto fn = std::move(onComplete_);
        fn();
    }
}

bool Tween::Advance(float dt) {
    if (!active_) return false;
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > 0) return true;
        dt = -delay_;
        delay_ = 0;
    }
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        elapsed_ = duration_;
        Finish();
        return false;
    }
    Apply(EvaluateEase(ease_, elapsed_ / duration_));
    return true;
}

void Tweens::SetStopWhenTargetDestroyed(bool on) { S().safeMode = on; }
bool Tweens::stopWhenTargetDestroyed() { return S().safeMode; }
void Tweens::SetDefaultEase(Ease ease) { S().defaultEase = ease == Ease::Unset ? Ease::Linear : ease; }
Ease Tweens::defaultEase() { return S().defaultEase; }

void Tweens::Add(const std::shared_ptr<Tween>& tween) {
    if (!tween) return;
    EnsureHooked();
    if (tween->ease_ == Ease::Unset) tween->ease_ = S().defaultEase;
    S().tweens.push_back(tween);
}

int32_t Tweens::KillAll(bool complete) {
    auto tweens = std::move(S().tweens);
    S().tweens.clear();
    int32_t n = 0;
    for (auto& t : tweens) {
        if (!t->IsActive()) continue;
        ++n;
        t->Kill(complete);
    }
    return n;
}

int32_t Tweens::Kill(const Object* target, bool complete) {
    int32_t n = 0;
    for (auto& t : std::vector<std::shared_ptr<Tween>>(S().tweens)) {
        if (t->IsActive() && t->hasTarget_ && t->target_.Raw() == target) {
            ++n;
            t->Kill(complete);
        }
    }
    return n;
}

int32_t Tweens::TotalPlaying() {
    int32_t n = 0;
    for (auto& t : S().tweens)
        if (t->IsActive()) ++n;
    return n;
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    State& s = S();
    if (s.tweens.empty()) return;
    // Tweens started by callbacks during this tick wait for the next one.
    auto running = s.tweens;
    for (auto& t : running) {
        if (!t->IsActive()) continue;
        if (s.safeMode && t->targetDestroyed()) {
            t->Kill(false);
            continue;
        }
        try {
            t->Advance(t->unscaled() ? unscaledDeltaTime : deltaTime);
        } catch (const std::exception& e) {
            // A failing setter or callback ends its own tween only.
            Log::Exception(e);
            t->active_ = false;
        }
    }
    std::erase_if(s.tweens, [](const std::shared_ptr<Tween>& t) { return !t->IsActive(); });
}

void Tweens::ResetForTests() {
    State& s = S();
    s.tweens.clear();
    s.safeMode = true;
    s.defaultEase = Ease::Linear;
}

}  // namespace engine

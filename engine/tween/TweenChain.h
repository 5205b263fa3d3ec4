#pragma once
// Tweens, pauses and callbacks on one timeline. Its tweens run only inside
// it, in order; for the registry (kill, kill-all, counts, safe mode) the chain
// is one tween, which stops as a whole when the target of a member goes.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class TweenChain : public Tween {
public:
    TweenChain() : Tween(0.0f) { chain_ = true; }

    // After everything appended so far. A tween already running in the
    // registry leaves it for the chain; one that has ended, belongs to
    // another chain or is this chain is refused with an error line.
    TweenChain& Append(const std::shared_ptr<Tween>& tween);
    // Together with the tween appended last (at the start when none was).
    TweenChain& Join(const std::shared_ptr<Tween>& tween);
    // A pause of `seconds` after everything appended so far.
    TweenChain& AppendInterval(float seconds);
    // A call at the end of everything appended so far.
    TweenChain& AppendCallback(std::function<void()> fn);

    // Seconds from the chain's start to its end.
    float Length() const { return float(length_); }

protected:
    void Apply(float) override {}
    bool Tick(double dt) override;
    void CompleteNow() override;
    bool TargetGone() const override;
    void ReleaseValue() override;

private:
    friend class Tweens;
    struct Item {
        double at = 0;
        std::shared_ptr<Tween> tween;  // or
        std::function<void()> call;
        double fed = 0;  // chain time already handed to the tween
        bool done = false;
    };
    bool Place(const std::shared_ptr<Tween>& tween, double at, const char* what);
    // Runs the timeline up to time_; `toEnd` finishes whatever is left.
    bool Run(bool toEnd);

    std::vector<Item> items_;
    // Targets of the members, as they were when appended (the registry's index).
    std::vector<Ref<Object>> memberTargets_;
    double time_ = 0;
    double length_ = 0;
    double end_ = 0;        // where the next Append goes
    double lastStart_ = 0;  // where the last appended tween starts (for Join)
};

}  // namespace engine

#pragma once
// The registry of running tweens and its defaults. Main thread only. Tweens
// are ticked from the frame loop's update hook; a loop reset drops them all.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Tweens {
public:
    // Safe mode: a tween whose target was destroyed stops by itself (on by default).
    static void SetStopWhenTargetDestroyed(bool on);
    static bool stopWhenTargetDestroyed();
    // The ease of tweens that set none (Linear at start).
    static void SetDefaultEase(Ease ease);
    static Ease defaultEase();

    // Starts a tween of a value from `from` to `to` over `duration` seconds.
    template <class T>
    static std::shared_ptr<ValueTween<T>> To(T from, T to, float duration,
                                             std::type_identity_t<std::function<void(const T&)>> setter) {
        auto tween = std::make_shared<ValueTween<T>>(from, to, duration, std::move(setter));
        Add(tween);
        return tween;
    }
    // Takes a tween of the caller's own kind into the registry.
    static void Add(const std::shared_ptr<Tween>& tween);

    // Stops every running tween; with `complete` each first jumps to its end.
    // Answers how many were stopped.
    static int32_t KillAll(bool complete = false);
    // Stops the running tweens of one target.
    static int32_t Kill(const Object* target, bool complete = false);
    static int32_t TotalPlaying();

    // One tick on explicit deltas (the frame hook calls it with the frame's times).
    static void Update(float deltaTime, float unscaledDeltaTime);

    // Back to the defaults with no tweens (tests).
    static void ResetForTests();
};

}  // namespace engine

#pragma once
// The registry of running tweens, its defaults and the tweens it makes.
// Main thread only. Tweens are ticked from the frame loop's update hook, in
// creation order; a tween made during a tick first advances in the next
// frame. A loop reset drops them all.
//
// Requests it cannot serve (no target, getter, setter or function) log an
// error line and answer a tween that has already ended, so that calls made
// on the answer do nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenArena.h"
#include "engine/tween/TweenChain.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;

class Tweens {
public:
    // Safe mode: a tween whose target was destroyed stops by itself, without
    // its completion (on by default).
    static void SetStopWhenTargetDestroyed(bool on);
    static bool stopWhenTargetDestroyed();
    // The ease of tweens that set none (Linear at start).
    static void SetDefaultEase(Ease ease);
    static Ease defaultEase();

    // A value from `from` to `to` over `duration` seconds.
    template <class T>
    static std::shared_ptr<Tween> To(T from, T to, float duration,
                                     std::type_identity_t<std::function<void(const T&)>> setter) {
        if (!setter) return Refused("Tweens.To: no setter");
        auto tween = detail::MakeTween<ValueTween<T>>(from, to, duration, std::move(setter));
        Add(tween);
        return tween;
    }
    // A value from where the getter finds it, when the tween first advances
    // after its delay, to `to` (float, vectors, colours, rotations).
    template <class T>
    static std::shared_ptr<Tween> To(std::type_identity_t<std::function<T()>> getter,
                                     std::type_identity_t<std::function<void(const T&)>> setter, T to,
                                     float duration) {
        if (!getter || !setter) return Refused(!getter ? "Tweens.To: no getter" : "Tweens.To: no setter");
        auto tween = detail::MakeTween<ValueTween<T>>(std::move(getter), std::move(setter), to, duration);
        Add(tween);
        return tween;
    }

    // Shortcuts. Each starts from the current value when it first advances,
    // has its component as target and writes only what it tweens.
    static std::shared_ptr<Tween> Move(Transform* t, Vector3 to, float duration);       // world position
    static std::shared_ptr<Tween> LocalMove(Transform* t, Vector3 to, float duration);  // local position
    static std::shared_ptr<Tween> AnchoredMove(RectTransform* t, Vector2 to, float duration);
    static std::shared_ptr<Tween> LocalScale(Transform* t, Vector3 to, float duration);
    // World rotation, by the shortest arc.
    static std::shared_ptr<Tween> Rotate(Transform* t, Quaternion to, float duration);
    // Turns to face `point` from where the transform stands when the tween
    // starts (up is +Y); a point at that position keeps the rotation.
    static std::shared_ptr<Tween> LookAt(Transform* t, Vector3 point, float duration);
    static std::shared_ptr<Tween> ColorTo(Graphic* g, Color to, float duration);
    // Alpha only; r, g and b stay as they are at each step.
    static std::shared_ptr<Tween> Fade(Graphic* g, float to, float duration);
    // Writes `from` at once, then fades to `to`.
    static std::shared_ptr<Tween> Fade(Graphic* g, float from, float to, float duration);
    static std::shared_ptr<Tween> Fade(CanvasGroup* group, float to, float duration);

    // A tween without a value that calls fn at its end.
    static std::shared_ptr<Tween> DelayedCall(float seconds, std::function<void()> fn);
    // An empty chain, running (it ends at its first advance if nothing is added by then).
    static std::shared_ptr<TweenChain> Chain();

    // Takes a tween of the caller's own kind into the registry.
    static void Add(const std::shared_ptr<Tween>& tween);
    // What a refused request answers: logs "<what>; no tween starts" and
    // gives a tween that has already ended.
    static std::shared_ptr<Tween> Refused(const char* what);

    // Stops every running tween; with `complete` each first jumps to its end.
    // Answers how many were stopped.
    static int32_t KillAll(bool complete = false);
    // Stops the running tweens of one target (a chain once, when the target
    // is its own or a member's).
    static int32_t Kill(const Object* target, bool complete = false);
    static int32_t TotalPlaying();

    // One tick on explicit deltas (the frame hook calls it with the frame's times).
    static void Update(float deltaTime, float unscaledDeltaTime);

    // Back to the defaults with no tweens (tests).
    static void ResetForTests();

private:
    friend class Tween;
    friend class TweenChain;
    // The tween ended: it leaves the count and the index.
    static void Retire(Tween* tween);
    // A chain takes a running tween over.
    static void Detach(Tween* tween);
    // Drops ended entries from the list, unless a tick is walking it.
    static void Compact();
    static void IndexAdd(Tween* tween, const detail::ObjectLife* key);
    static void IndexRemove(Tween* tween, const detail::ObjectLife* key);
};

}  // namespace engine

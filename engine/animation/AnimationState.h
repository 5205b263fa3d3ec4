#pragma once
// One clip's state in a legacy animation component: its time, speed, weight and wrap mode.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/AnimationClip.h"
#include "engine/core/AssetHandle.h"

namespace engine {

class Animation;

namespace detail {

// What a frame reads and writes of a state, kept in its animation's contiguous array (in state order) so the
// frame's pass walks plain records instead of scattered state objects.
struct StateValues {
    enum : uint8_t {
        kEnabled = 1,
        kFading = 2,
        kFadeIn = 4,        // the fade's target: weight 1, else 0 (which stops the state)
        kFresh = 8,         // no advance since it was played or rewound: an event at its time fires
        kPingPongBack = 16,
    };
    const AnimationClip* clip = nullptr;  // kept alive by the state's handle; read only while not destroyed
    float time = 0;
    float speed = 1;
    float weight = 0;
    float fadeRate = 0;
    uint32_t playedPass = 0;  // the advance during which it was played: it begins with the next one
    uint8_t wrap = uint8_t(WrapMode::Default);  // the state's own WrapMode (all fit a byte)
    uint8_t flags = kFresh;

    WrapMode wrapMode() const { return WrapMode(wrap); }
    void SetWrapMode(WrapMode m) { wrap = uint8_t(m); }

    const AnimationClip* liveClip() const { return clip && !clip->IsDestroyed() ? clip : nullptr; }
    bool enabled() const { return flags & kEnabled; }
    // Default takes the clip's, and a clip's Default is Once.
    WrapMode EffectiveWrapMode(const AnimationClip* c) const {
        WrapMode m = wrapMode();
        if (m == WrapMode::Default && c) m = c->wrapMode();
        return m == WrapMode::Default ? WrapMode::Once : m;
    }
    void Stop() {
        flags = uint8_t((flags & ~(kEnabled | kFading | kPingPongBack)) | kFresh);
        weight = 0;
        time = 0;
    }
    // Moves a fading weight toward its target; true when the fade reached 0 and stopped the state.
    bool StepFade(float dt) {
        if (!(flags & kFading)) return false;
        const float step = fadeRate * dt;
        const float target = (flags & kFadeIn) ? 1.0f : 0.0f;
        weight = weight < target ? std::min(target, weight + step) : std::max(target, weight - step);
        if (weight != target) return false;
        flags &= uint8_t(~kFading);
        if (target != 0) return false;
        Stop();
        return true;
    }
    // What the plain advance reads of a clip; a pass with no call out in between may read it once for many
    // states of that clip.
    struct ClipFacts {
        bool plain = false;  // alive, with a length above 0
        bool hasEvents = false;
        WrapMode defaultMode = WrapMode::Once;  // what a state's Default takes from the clip
        float length = 0;
        static ClipFacts Of(const AnimationClip* c) {
            if (!c || c->IsDestroyed()) return {};
            const WrapMode m = c->wrapMode();
            return {c->length() > 0, !c->events().empty(), m == WrapMode::Default ? WrapMode::Once : m, c->length()};
        }
    };
    // One frame of a state that fires no event and needs no turn. False, with nothing changed, for any other
    // (events, ping-pong, backwards, no clip or no length): the animation's own pass takes it from there.
    bool AdvancePlain(float dt, const ClipFacts& c) {
        const float len = c.length;
        const float delta = dt * speed;
        const WrapMode own = wrapMode();
        const WrapMode mode = own == WrapMode::Default ? c.defaultMode : own;
        if (!c.plain || delta < 0 || mode == WrapMode::PingPong || (delta > 0 && c.hasEvents)) return false;
        playedPass = 0;
        if (StepFade(dt) || delta == 0) return true;
        flags &= uint8_t(~kFresh);
        float t = time + delta;
        switch (mode) {
            case WrapMode::Loop: {
                int pass = 0;
                while (t >= len && pass++ < kMaxPasses) t -= len;
                if (t >= len) t = std::fmod(t, len);
                time = t;
                break;
            }
            case WrapMode::ClampForever:
                t = std::min(t, len);
                time = std::max(t, time);
                break;
            default:  // Once
                if (t >= len) Stop();
                else time = t;
                break;
        }
        return true;
    }
    // A frame can pass a clip many times (a tiny clip, a huge frame): events fire for this many passes at most,
    // then the time just wraps.
    static constexpr int kMaxPasses = 64;
};

}  // namespace detail

class AnimationState {
public:
    AnimationState(Animation* owner, std::string name, AssetHandle<AnimationClip> clip);

    const std::string& name() const { return name_; }
    AnimationClip* clip() const { return clip_.Get(); }
    const AssetHandle<AnimationClip>& clipHandle() const { return clip_; }
    Animation* animation() const { return owner_; }

    // Playing: an enabled state advances.
    bool enabled() const;
    void SetEnabled(bool v);
    float weight() const;
    void SetWeight(float v);
    WrapMode wrapMode() const;
    void SetWrapMode(WrapMode v);
    // Default takes the clip's, and a clip's Default is Once.
    WrapMode effectiveWrapMode() const;
    float time() const;
    void SetTime(float v);
    float normalizedTime() const;
    void SetNormalizedTime(float v);
    float speed() const;
    void SetSpeed(float v);
    float length() const;
    int32_t layer() const { return layer_; }
    void SetLayer(int32_t v) { layer_ = v; }

private:
    friend class Animation;
    detail::StateValues& v() const;
    void Reset();  // stopped: not playing, time 0, no fade
    void Enable(bool v);

    Animation* owner_;
    std::string name_;
    AssetHandle<AnimationClip> clip_;
    int32_t layer_ = 0;
    size_t index_ = 0;  // place in the owner's state and value arrays
};

}  // namespace engine

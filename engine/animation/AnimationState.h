#pragma once
// One clip's state in a legacy animation component: its time, speed, weight and wrap mode.
#include <string>

#include "engine/content/AnimationClip.h"
#include "engine/core/AssetHandle.h"

namespace engine {

class Animation;

class AnimationState {
public:
    AnimationState(Animation* owner, std::string name, AssetHandle<AnimationClip> clip);

    const std::string& name() const { return name_; }
    AnimationClip* clip() const { return clip_.Get(); }
    const AssetHandle<AnimationClip>& clipHandle() const { return clip_; }
    Animation* animation() const { return owner_; }

    // Playing: an enabled state advances.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool v);
    float weight() const { return weight_; }
    void SetWeight(float v);
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode v) { wrapMode_ = v; }
    // Default takes the clip's, and a clip's Default is Once.
    WrapMode effectiveWrapMode() const;
    float time() const { return time_; }
    void SetTime(float v);
    float normalizedTime() const;
    void SetNormalizedTime(float v);
    float speed() const { return speed_; }
    void SetSpeed(float v);
    float length() const;
    int32_t layer() const { return layer_; }
    void SetLayer(int32_t v) { layer_ = v; }

private:
    friend class Animation;
    void Reset();  // stopped: not playing, time 0, no fade
    void Enable(bool v);

    Animation* owner_;
    std::string name_;
    AssetHandle<AnimationClip> clip_;
    bool enabled_ = false;
    float weight_ = 0;
    WrapMode wrapMode_ = WrapMode::Default;
    float time_ = 0;
    float speed_ = 1;
    int32_t layer_ = 0;
    // A fade moves the weight toward its target at a fixed rate; reaching 0 stops the state.
    bool fading_ = false;
    float fadeTarget_ = 0;
    float fadeRate_ = 0;
    bool fresh_ = true;        // no advance since it was played or rewound: an event at its time fires
    bool pingPongBack_ = false;
};

}  // namespace engine

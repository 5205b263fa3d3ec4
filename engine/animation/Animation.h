#pragma once
// The legacy animation component: named clip states played, cross-faded, queued and stopped by name. Clips carry
// no curves, so playing moves nothing: it times states and fires their clips' events.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationState.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class PlayMode : int32_t { StopSameLayer = 0, StopAll = 4 };
enum class QueueMode : int32_t { CompleteOthers = 0, PlayNow = 2 };

class Animation : public Behaviour {
public:
    Animation();
    ~Animation() override;

    // The template's clips, in order, become the states; `clip` is the default (the first state when unset).
    void SetClips(std::vector<AssetHandle<AnimationClip>> clips);
    AnimationClip* clip() const { return clip_.Get(); }
    const AssetHandle<AnimationClip>& clipHandle() const { return clip_; }
    void SetClip(AssetHandle<AnimationClip> c) { clip_ = std::move(c); }
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool v) { playAutomatically_ = v; }
    WrapMode wrapMode() const { return wrapMode_; }
    // Given to every state (as a template's field does).
    void SetWrapMode(WrapMode v);

    // A state named `name` for the clip; an existing state of that name takes the clip.
    void AddClip(AssetHandle<AnimationClip> clip, const std::string& name);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return int(states_.size()); }
    AnimationState* GetState(const std::string& name) const;
    AnimationState* GetStateAt(size_t i) const { return i < states_.size() ? states_[i].get() : nullptr; }

    // A copy's settings: default clip, flags and the states' clips, names, wrap modes, layers and speeds.
    void CopySettingsFrom(const Animation& original);

    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    void CrossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength = 0.3f,
                                    QueueMode queue = QueueMode::CompleteOthers,
                                    PlayMode mode = PlayMode::StopSameLayer);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    // Samples every playing state onto this object at its time (recorded, see AnimationSampler).
    void Sample();
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

    // One frame of `dt` scaled seconds (the frame loop calls it for active, enabled components).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    friend class AnimationState;
    AnimationState* DefaultState() const;
    void StopOthers(const AnimationState* keep, PlayMode mode);
    void FadeOthers(const AnimationState* keep, PlayMode mode, float fadeLength);
    void StartFade(AnimationState* s, float fadeLength, PlayMode mode);
    bool OthersPlaying(const AnimationState* s, PlayMode mode) const;
    void RunQueue();
    // False when the pass must end (this is gone, disabled, or the state was removed).
    bool FireEvents(AnimationState* s, const std::vector<AnimationEvent>& calls);
    // The states from `from` on, then the queue: the whole advance, events and all (the system's pass takes the
    // plain states before handing over here).
    void AdvanceFrom(size_t from, float dt, uint32_t pass);
    static uint32_t BeginPass();
    static uint32_t CurrentPass();

    AssetHandle<AnimationClip> clip_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;
    std::vector<std::unique_ptr<AnimationState>> states_;
    // The states' per-frame values, index for index, sit in one block of the system's contiguous pool (from
    // base_ on); the state objects keep their addresses for scripts.
    size_t base_ = 0;
    detail::StateValues& Values(size_t k) const;
    // Moves the values into a new block of the pool (the old one is given back).
    void SetValues(const std::vector<detail::StateValues>& values);
    std::vector<detail::StateValues> CopyValues() const;
    struct Queued {
        std::string name;
        float fadeLength;
        QueueMode queue;
        PlayMode mode;
    };
    std::vector<Queued> queue_;
    uint64_t version_ = 0;  // changes when a state is added or removed
    void InsertState(size_t at, const std::string& name, AssetHandle<AnimationClip> clip);
    void ClearStates();
    // States came or went: indices, the version and the system's view of the values follow.
    void StatesChanged();
    size_t listSlot_ = SIZE_MAX;
};

// Where sampling a clip onto an object goes: nothing moves, so the last samples are kept for whoever checks.
class AnimationSampler {
public:
    struct Sample {
        Ref<GameObject> target;
        const AnimationClip* clip;
        float time;
    };
    static void SampleAnimation(const AnimationClip* clip, GameObject* target, float time);
    // The latest samples, oldest first (a bounded number).
    static const std::vector<Sample>& Recorded();
    static void ResetForTests();
};

}  // namespace engine

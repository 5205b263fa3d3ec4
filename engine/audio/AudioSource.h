#pragma once
// A headless audio source: it produces no sound but keeps what a device source would report. While it plays, its
// playback time advances once a frame by the unscaled frame time x pitch; a one-shot stops at the clip's end, a
// looping one wraps. Paused sources hold their time. Only playing sources are visited each frame.
#include <cstddef>
#include <cstdint>

#include "engine/content/AudioClip.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class AudioRolloffMode : int32_t { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip* clip() const { return clip_.Get(); }
    // A new clip stops what plays.
    void SetClip(AssetHandle<AudioClip> clip);
    void SetClip(AudioClip* clip) { SetClip(AssetHandle<AudioClip>::Of(clip)); }

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // clamped to -3..3
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b);  // clamped to 0..1
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(AudioRolloffMode m) { rolloffMode_ = m; }
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d);  // at least 0
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);  // at least the minimum distance

    // From the start of the clip; without a clip nothing plays.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    float time() const { return time_; }
    void SetTime(float seconds);
    // Times the clip wrapped around while looping since the last Play.
    int32_t loopsCompleted() const { return loops_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One frame of playback (the audio system calls it).
    void Advance(float unscaledDeltaTime);

private:
    template <class F, class C>
    friend void DeclareAudioSourceFields(F&, C&);
    friend class AudioSystem;
    void Refresh();

    AssetHandle<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    float spatialBlend_ = 0;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    int32_t loops_ = 0;
    size_t slot_ = SIZE_MAX;
};

}  // namespace engine

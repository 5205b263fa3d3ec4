#pragma once
// A headless video player component: it plays nothing, but keeps the
// player's state and answers as a device player would. Preparing checks the
// source (a file path or a "file://" address) and reports one frame later,
// either prepared or an error naming the missing file; every Prepare gets its
// answer, also one for a source already prepared. While playing, the playback
// time runs on unscaled time and the frame follows it at the frame rate.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/RenderTexture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

class VideoPlayer : public Behaviour {
public:
    enum class Source { VideoClip = 0, Url = 1 };

    Source source = Source::Url;
    std::string url;
    bool playOnAwake = true;
    bool waitForFirstFrame = true;
    bool isLooping = false;
    // Draws without taking the camera's alpha (the video stays opaque).
    bool noCameraAlpha = false;
    std::shared_ptr<RenderTexture> targetTexture;

    // Raised in the frame after Prepare: prepared, or an error with its text.
    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*, const std::string&> errorReceived;

    void Prepare();
    void Play();
    void Pause();
    void Stop();
    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    // Playback position in seconds; settable (a seek), never below 0.
    double time() const { return time_; }
    void SetTime(double seconds);
    // The frame shown now: the playback time at the frame rate, truncated.
    int64_t frame() const;
    float frameRate() const { return kFrameRate; }
    static constexpr float kFrameRate = 30.0f;

    uint16_t audioTrackCount() const { return 1; }
    // Volumes per audio track (0..1, clamped); tracks beyond the last are grown.
    void SetDirectAudioVolume(uint16_t trackIndex, float volume);
    float GetDirectAudioVolume(uint16_t trackIndex) const;

    void OnEnable() override;
    void Update() override;

private:
    // The local path of the source, empty when it is not a local file.
    std::string LocalPath() const;
    bool preparing_ = false;
    std::string preparedUrl_;
    double time_ = 0;
    bool prepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool playWhenPrepared_ = false;
    int64_t prepareFrame_ = 0;
    std::vector<float> volumes_{1.0f};
};

}  // namespace engine

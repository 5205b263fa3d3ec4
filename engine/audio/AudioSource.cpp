/*
 * Tracks the playback of one clip as two flags and a position in seconds. Changes of play state
 * end in Refresh, which joins or leaves the audio system's list, and that list drives Advance.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::AudioSource() { RegisterAudioTypes(); }

AudioSource::~AudioSource() { AudioSystem::Remove(this); }

void AudioSource::SetClip(AssetHandle<AudioClip> clip) {
    if (clip.Get() != clip_.Get()) Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) { volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// A pitch that is not finite falls back to normal speed, where volume and blend fall back to 0.
void AudioSource::SetPitch(float p) { pitch_ = std::isfinite(p) ? std::clamp(p, -3.0f, 3.0f) : 1.0f; }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = std::isfinite(b) ? std::clamp(b, 0.0f, 1.0f) : 0.0f; }
void AudioSource::SetMinDistance(float d) {
    minDistance_ = std::isfinite(d) ? std::max(d, 0.0f) : 0.0f;
    // The range never inverts: a minimum of 600 lifts a maximum of 500 to 600.
    maxDistance_ = std::max(maxDistance_, minDistance_);
}
void AudioSource::SetMaxDistance(float d) { maxDistance_ = std::isfinite(d) ? std::max(d, minDistance_) : minDistance_; }

void AudioSource::Play() {
    if (!clip_) {
        Stop();
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
    loops_ = 0;
    Refresh();
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    // loops_ is left alone, so the count can still be read until the next Play.
    time_ = 0;
    Refresh();
}

void AudioSource::Pause() {
    if (!playing_) return;
    paused_ = true;
    Refresh();
}

void AudioSource::UnPause() {
    paused_ = false;
    Refresh();
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = clip_.Get();
    const float length = c ? c->length() : 0.0f;
    time_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, std::max(length, 0.0f)) : 0.0f;
}

void AudioSource::OnEnable() { Refresh(); }
// Only the list entry goes; playing_ and time_ stay, so OnEnable resumes at the held position.
void AudioSource::OnDisable() { AudioSystem::Remove(this); }
void AudioSource::OnDestroy() { AudioSystem::Remove(this); }

void AudioSource::Refresh() {
    if (isPlaying() && isActiveAndEnabled())
        AudioSystem::Add(this);
    else
        AudioSystem::Remove(this);
}

void AudioSource::Advance(float dt) {
    if (!isPlaying()) return;
    const AudioClip* c = clip_.Get();
    if (!c) {
        Stop();
        return;
    }
    const float length = c->length();
    time_ += dt * pitch_;
    // Handled apart because the wrapping below divides by the length.
    if (length <= 0 || !std::isfinite(length)) {
        if (!loop_) Stop();
        else time_ = 0;
        return;
    }
    if (time_ >= length) {
        if (!loop_) {
            Stop();
            return;
        }
        // One long frame may wrap several times: at length 2, a time of 5 adds 2 loops and leaves
        // 1.
        const float wraps = std::floor(time_ / length);
        loops_ += int32_t(wraps);
        time_ -= wraps * length;
    } else if (time_ < 0) {
        // Negative pitch plays backwards and wraps (or stops) at the start.
        if (!loop_) {
            Stop();
            return;
        }
        // fmod keeps the sign, so adding the length lands near the end: at length 2, -0.5 becomes
        // 1.5.
        time_ = std::fmod(time_, length) + length;
        ++loops_;
    }
}

}  // namespace engine

/*
 * Works as a small state machine. Prepare notes the request and its frame; Update, in a later
 * frame, checks the file and raises one of the two events; Play starts at once or waits for that
 * answer. Stop also drops a pending request, so no event follows for it.
 */
#include "engine/content/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Time.h"

namespace engine {

std::string VideoPlayer::LocalPath() const {
    if (url.starts_with("file://")) return url.substr(7);
    if (url.find("://") != std::string::npos) return {};
    return url;
}

void VideoPlayer::Prepare() {
    // A call during a pending request joins it: the start frame stays and one event answers both.
    if (preparing_) return;
    if (prepared_ && url != preparedUrl_) {
        // A new source: what was prepared no longer plays.
        prepared_ = false;
        playing_ = false;
        paused_ = false;
        time_ = 0;
    }
    preparing_ = true;
    prepareFrame_ = Time::frameCount();
}

void VideoPlayer::SetTime(double seconds) {
    time_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

// At 1.99 seconds this is 59.7, so frame 59.
int64_t VideoPlayer::frame() const { return int64_t(time_ * double(kFrameRate)); }

void VideoPlayer::Play() {
    if (!prepared_) {
        // As on devices: playing an unprepared player prepares it first.
        playWhenPrepared_ = true;
        Prepare();
        return;
    }
    playing_ = true;
    paused_ = false;
}

void VideoPlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void VideoPlayer::Stop() {
    time_ = 0;
    playing_ = false;
    paused_ = false;
    prepared_ = false;
    preparing_ = false;
    playWhenPrepared_ = false;
}

void VideoPlayer::SetDirectAudioVolume(uint16_t trackIndex, float volume) {
    // Setting track 3 first grows the list to four, with the new tracks in between at full volume.
    if (trackIndex >= volumes_.size()) volumes_.resize(size_t(trackIndex) + 1, 1.0f);
    volumes_[trackIndex] = std::clamp(volume, 0.0f, 1.0f);
}

float VideoPlayer::GetDirectAudioVolume(uint16_t trackIndex) const {
    return trackIndex < volumes_.size() ? volumes_[trackIndex] : 1.0f;
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (playing_) time_ += double(Time::unscaledDeltaTime());
    if (!preparing_ || Time::frameCount() <= prepareFrame_) return;
    // Cleared before any event is raised, so a handler can call Prepare again.
    preparing_ = false;
    const std::string path = LocalPath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        prepared_ = false;
        playing_ = false;
        playWhenPrepared_ = false;
        errorReceived.Raise(this, "Cannot read file " + url);
        return;
    }
    prepared_ = true;
    preparedUrl_ = url;
    prepareCompleted.Raise(this);
    // Read after the event, so a handler that calls Stop also cancels the waiting start.
    if (playWhenPrepared_) {
        playWhenPrepared_ = false;
        Play();
    }
}

}  // namespace engine

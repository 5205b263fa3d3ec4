/*
 * Holds the global volume and the number of enabled listeners in one shared state, which S()
 * renews when the frame loop's reset generation changes. The counted_ flag keeps repeated enable
 * or disable calls from counting a listener twice.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameLoop.h"

namespace engine {
namespace {

struct ListenerState {
    float volume = 1;
    int32_t active = 0;
    uint64_t generation = UINT64_MAX;
};

// Fresh after every loop reset, which destroys every listener without callbacks that count.
ListenerState& S() {
    static ListenerState s;
    const uint64_t g = FrameLoop::Instance().resetGeneration();
    if (s.generation != g) s = ListenerState{1, 0, g};
    return s;
}

}  // namespace

AudioListener::AudioListener() { RegisterAudioTypes(); }

float AudioListener::volume() { return S().volume; }
void AudioListener::SetVolume(float v) { S().volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
int32_t AudioListener::activeCount() { return S().active; }

void AudioListener::OnEnable() {
    if (counted_) return;
    counted_ = true;
    ++S().active;
}

void AudioListener::OnDisable() {
    if (!counted_) return;
    counted_ = false;
    ListenerState& s = S();
    // A reset may have zeroed the count while counted_ was still set, so it must not drop below 0.
    if (s.active > 0) --s.active;
}

}  // namespace engine

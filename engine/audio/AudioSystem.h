#pragma once
// Advances the playing audio sources once a frame on unscaled time, after the every-frame callbacks. Sources join
// while they play in an active object and leave when they stop, pause or are disabled.
#include <cstddef>

namespace engine {

class AudioSource;

class AudioSystem {
public:
    static void Advance(float unscaledDeltaTime);
    static void Add(AudioSource* s);
    static void Remove(AudioSource* s);
    // Sources visited by the next frame (tests).
    static size_t playingCount();
};

// Registers the audio components with the component registry (idempotent).
void RegisterAudioTypes();

}  // namespace engine

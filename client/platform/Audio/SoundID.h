#pragma once
// Carries the sound-effect id that a bound button plays when clicked.
#include <cstdint>

#include "engine/core/Behaviour.h"

class SoundID : public engine::Behaviour {
public:
    static constexpr int32_t kDefaultSoundID = 201;
    int32_t soundID = kDefaultSoundID;
};

// Registers the sound components for templates (once).
void RegisterAudioComponents();

#pragma once
// Plays its sound-effect id through the sound manager on each click of its object's button, or, without a button,
// on each value change of its toggle.
#include <cstdint>

#include "engine/core/Behaviour.h"

class PlaySoundID : public engine::Behaviour {
public:
    static constexpr int32_t kDefaultSoundID = 201;
    int32_t soundID = kDefaultSoundID;

    void Start() override;
    void OnDestroy() override;

private:
    void PlaySound();
    uint64_t listener_ = 0;
    bool onToggle_ = false;
};

#pragma once
// Volume settings of the characters' own shadow map.
#include <cstdint>

#include "engine/render/Volume.h"

class CharacterShadowSettings : public engine::VolumeComponent {
public:
    static constexpr const char* kTypeName = "CharacterShadowSettings";

    engine::VolumeParameter<int32_t> CharacterShadowmapResolution{1024};
    engine::VolumeParameter<float> ShadowRadius{5.0f};
    engine::ClampedFloatParameter ShadowStrength{0.55f, 0.0f, 1.0f};
    engine::VolumeParameter<int32_t> CharacterLayer{0};  // layer mask

    CharacterShadowSettings();

    // Values set in code are not clamped by the parameter; readers go through this.
    float Strength() const;
    bool IsActive() const { return Strength() > 0 && CharacterLayer.value != 0; }

    static void Register();
};

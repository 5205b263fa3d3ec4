/*
 * Names the four settings to the volume system and gives readers a shadow strength that stays
 * within 0 to 1.
 */
#include "client/scene/Rendering/RendererFeatures/CharacterShadow/CharacterShadowSettings.h"

#include <cmath>

CharacterShadowSettings::CharacterShadowSettings() {
    AddParameter("CharacterShadowmapResolution", CharacterShadowmapResolution);
    AddParameter("ShadowRadius", ShadowRadius);
    AddParameter("ShadowStrength", ShadowStrength);
    AddParameter("CharacterLayer", CharacterLayer);
}

float CharacterShadowSettings::Strength() const {
    const float v = ShadowStrength.value;
    // NaN fails both comparisons, so without its own test it would be returned unchanged.
    if (std::isnan(v) || v <= 0) return 0;
    return v > 1 ? 1 : v;
}

void CharacterShadowSettings::Register() { engine::VolumeManager::Register<CharacterShadowSettings>(kTypeName); }

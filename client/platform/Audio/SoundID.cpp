/*
 * Makes both sound components creatable from templates, each exposing its sound id as the one
 * template field.
 */
#include "client/platform/Audio/SoundID.h"

#include "client/platform/Audio/PlaySoundID.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterAudioComponents() {
    engine::RegisterAudioTypes();
    // Both names are registered together, so finding the first one stands for both.
    if (engine::ComponentRegistry::Instance().Find("SoundID")) return;
    engine::RegisterComponentFields<SoundID>("SoundID", [](auto& field, auto& c) { field("soundID", c.soundID); });
    engine::RegisterComponentFields<PlaySoundID>("PlaySoundID",
                                                 [](auto& field, auto& c) { field("soundID", c.soundID); });
}

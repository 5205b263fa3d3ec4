#include "client/platform/Audio/SoundID.h"

#include "engine/scene/ComponentRegistry.h"

void RegisterAudioComponents() {
    if (engine::ComponentRegistry::Instance().Find("SoundID")) return;
    engine::RegisterComponentFields<SoundID>("SoundID", [](auto& field, auto& c) { field("soundID", c.soundID); });
}

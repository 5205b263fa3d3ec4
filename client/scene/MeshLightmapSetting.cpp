#include "client/scene/MeshLightmapSetting.h"

#include "engine/core/Object.h"
#include "engine/ui/Renderers.h"

void MeshLightmapSetting::Start() {
    LoadSettings();
    // The application always plays here: the placement is set, the component is done.
    engine::Object::Destroy(this);
}

void MeshLightmapSetting::LoadSettings() {
    engine::Renderer* r = GetComponent<engine::Renderer>();
    if (!r) return;
    r->SetLightmapIndex(lightmapIndex);
    r->SetLightmapScaleOffset(lightmapScaleOffset);
}

/*
 * Pairs the far and near textures by index into one lightmap table and installs it in the render
 * settings.
 */
#include "client/scene/SerializedLightmapSetting.h"

#include <algorithm>

void SerializedLightmapSetting::LoadLightmaps() {
    // The application always plays here, so the maps are installed at once.
    engine::RenderSettings::SetLightmapsMode(mode);
    // The longer list sets the size: 3 far and 1 near maps give 3 entries, the last two without
    // lightmapDir.
    const size_t n = std::max(lightmapFar.size(), lightmapNear.size());
    std::vector<engine::LightmapData> maps(n);
    for (size_t i = 0; i < n; ++i) {
        if (i < lightmapFar.size() && lightmapFar[i]) maps[i].lightmapColor = lightmapFar[i].shared();
        if (i < lightmapNear.size() && lightmapNear[i]) maps[i].lightmapDir = lightmapNear[i].shared();
    }
    engine::RenderSettings::SetLightmaps(std::move(maps));
    engine::RenderSettings::UpdateEnvironment();
}

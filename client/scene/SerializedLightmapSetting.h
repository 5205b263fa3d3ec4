#pragma once
// Installs a scene's lightmap textures (far maps as colour, near maps as directional).
#include <vector>

#include "engine/content/Texture.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderSettings.h"

class SerializedLightmapSetting : public engine::Behaviour {
public:
    std::vector<engine::AssetHandle<engine::Texture>> lightmapFar;
    std::vector<engine::AssetHandle<engine::Texture>> lightmapNear;
    engine::LightmapsMode mode = engine::LightmapsMode::NonDirectional;
    bool isSet = false;                                   // kept for the scenes; not used
    std::vector<engine::Ref<engine::GameObject>> m_ModifyObjs;  // kept for the scenes; not used

    void LoadLightmaps();
};

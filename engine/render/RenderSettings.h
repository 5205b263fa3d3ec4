#pragma once
// Scene-wide lighting: the ambient colour, the sky material, the lightmaps and
// their mode, and requests to update the environment lighting. Also what the
// emulated graphics device reports of itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/Material.h"
#include "engine/content/Texture.h"
#include "engine/math/Color.h"

namespace engine {

struct LightmapData {
    std::shared_ptr<Texture> lightmapColor;
    std::shared_ptr<Texture> lightmapDir;
};

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

class RenderSettings {
public:
    static Color ambientLight();
    static void SetAmbientLight(Color c);
    static const std::shared_ptr<Material>& skybox();
    static void SetSkybox(std::shared_ptr<Material> m);
    static const std::vector<LightmapData>& lightmaps();
    static void SetLightmaps(std::vector<LightmapData> maps);
    static LightmapsMode lightmapsMode();
    static void SetLightmapsMode(LightmapsMode m);
    // Asks for the environment lighting to be brought up to date; counted.
    static void UpdateEnvironment();
    static int64_t environmentUpdates();
    static void ResetForTests();
};

class GraphicsPlatform {
public:
    // Depth runs from 1 near to 0 far, as on current mobile back ends.
    static constexpr bool usesReversedZBuffer() { return true; }
    // Texture rows stay bottom first.
    static constexpr bool uvStartsAtTop() { return false; }
};

}  // namespace engine

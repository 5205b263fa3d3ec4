/*
 * Keeps the scene-wide lighting values in one process-wide Settings object, which each static
 * getter and setter reaches through S(). Values are stored as given and handed back later; raising
 * the update counter is the only work done on them.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
struct Settings {
    Color ambient{0.212f, 0.227f, 0.259f, 1};
    std::shared_ptr<Material> skybox;
    std::vector<LightmapData> lightmaps;
    LightmapsMode mode = LightmapsMode::NonDirectional;
    int64_t updates = 0;
};
// Allocated on first use and never deleted, so code running during static destruction can still
// reach it.
Settings& S() {
    static Settings* s = new Settings;
    return *s;
}
}  // namespace

Color RenderSettings::ambientLight() { return S().ambient; }
void RenderSettings::SetAmbientLight(Color c) { S().ambient = c; }
const std::shared_ptr<Material>& RenderSettings::skybox() { return S().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> m) { S().skybox = std::move(m); }
const std::vector<LightmapData>& RenderSettings::lightmaps() { return S().lightmaps; }
void RenderSettings::SetLightmaps(std::vector<LightmapData> maps) { S().lightmaps = std::move(maps); }
LightmapsMode RenderSettings::lightmapsMode() { return S().mode; }
void RenderSettings::SetLightmapsMode(LightmapsMode m) { S().mode = m; }
void RenderSettings::UpdateEnvironment() { ++S().updates; }
int64_t RenderSettings::environmentUpdates() { return S().updates; }
// Assigning a fresh Settings brings back the initial values, zeroes the counter and releases the
// held skybox and lightmap references.
void RenderSettings::ResetForTests() { S() = Settings{}; }

}  // namespace engine

/*
 * OnEnable remembers the ambient light, Update overwrites it every frame, and OnDisable restores
 * it only if ResetWhenDisable is set.
 */
#include "client/scene/Effects/EnvLightingUpdater.h"

#include "engine/render/RenderSettings.h"

void EnvLightingUpdater::OnEnable() { m_OldColor = engine::RenderSettings::ambientLight(); }

void EnvLightingUpdater::Update() { engine::RenderSettings::SetAmbientLight(AmbientColor); }

void EnvLightingUpdater::OnDisable() {
    if (ResetWhenDisable) engine::RenderSettings::SetAmbientLight(m_OldColor);
}

#pragma once
// Holds the scene's ambient light at a colour of its own while enabled.
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

class EnvLightingUpdater : public engine::Behaviour {
public:
    engine::Color AmbientColor = engine::Color::white;
    bool ResetWhenDisable = false;
    engine::Color m_OldColor;  // the ambient light when enabled

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

#pragma once
// The town scene's hologram-material component. The scripts reach the one in
// the loaded town through m_instance.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class GameTownShaderControl : public engine::Behaviour {
public:
    // The current instance; null when there is none (also once it is destroyed).
    static inline engine::Ref<GameTownShaderControl> m_instance;
    void Awake() override { m_instance = this; }
};

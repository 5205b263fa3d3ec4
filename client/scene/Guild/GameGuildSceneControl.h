#pragma once
// The guild hall scene's controller. The scripts reach the one in the loaded
// hall through m_instance.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class GameGuildSceneControl : public engine::Behaviour {
public:
    // The current instance; null when there is none (also once it is destroyed).
    static inline engine::Ref<GameGuildSceneControl> m_instance;
    void Awake() override { m_instance = this; }
};

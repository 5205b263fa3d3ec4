#pragma once
// The holder of an area's effects: names them after itself and keeps each one's stop parameter up to date.
#include <memory>
#include <vector>

#include "client/scene/Effects/AreaEffectConfig.h"
#include "engine/core/Behaviour.h"

class AreaEffectConfigObj : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<AreaEffectConfig>> m_Configs;

    void Awake() override;
    void Update() override;
};

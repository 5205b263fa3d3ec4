#pragma once
// Switches the listed objects off at start.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class DisableGo : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> GameObjectList;

    void Start() override;
};

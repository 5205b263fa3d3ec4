#pragma once
// Developer tool: starts the game manager without the start-up, from a test scene.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

class TestGame : public engine::Behaviour {
public:
    void Start() override;

private:
    engine::Routine Run();
};

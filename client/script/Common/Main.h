#pragma once
// The entry component on the root object: starts the framework when it starts.
#include "engine/core/GameObject.h"

class Main : public engine::Behaviour {
public:
    // Runs the start-up at once when "GameManager" exists, else creates it with a Main.
    static void CreateGameManagerObj();
    void Start() override;
};

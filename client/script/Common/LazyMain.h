#pragma once
// A scene component that activates two configured objects 2 s after it starts.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class LazyMain : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gameManager;
    engine::Ref<engine::GameObject> skillObj;

    void Start() override;

private:
    engine::Routine ActivateLater();
};

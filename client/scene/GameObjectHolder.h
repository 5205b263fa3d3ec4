#pragma once
// Keeps a reference to one scene object for the scripts.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class GameObjectHolder : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> go;
};

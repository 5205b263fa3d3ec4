#pragma once
// Calls one script function every frame.
#include "engine/core/Behaviour.h"
#include "engine/lua/LuaFunction.h"

class UpdateBehaviour : public engine::Behaviour {
public:
    // Replaces the held function, releasing the one it replaces.
    void Register(engine::lua::LuaFunction function);
    void Unregister();
    const engine::lua::LuaFunction& action() const { return action_; }

    void Update() override;
    void OnDestroy() override { Unregister(); }

private:
    engine::lua::LuaFunction action_;
};

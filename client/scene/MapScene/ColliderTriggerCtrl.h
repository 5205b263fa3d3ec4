#pragma once
// Hands the trigger contacts of the colliders on its object to script functions. Native code fills the fields;
// the scripts do not see them.
#include "engine/core/Behaviour.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"
#include "engine/physics/Collider.h"

class ColliderTriggerCtrl : public engine::Behaviour, public engine::TriggerHandler {
public:
    // Passed first when set, as the functions' self.
    engine::lua::LuaTable Self;
    engine::lua::LuaFunction OnEnter;
    engine::lua::LuaFunction OnStay;
    engine::lua::LuaFunction OnExit;

    void OnTriggerEnter(engine::Collider* other) override { Call(OnEnter, other); }
    void OnTriggerStay(engine::Collider* other) override { Call(OnStay, other); }
    void OnTriggerExit(engine::Collider* other) override { Call(OnExit, other); }
    void OnDestroy() override;

private:
    void Call(const engine::lua::LuaFunction& fn, engine::Collider* other);
};

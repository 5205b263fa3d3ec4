#pragma once
// The characters' members in the binding table: the actor, its animation controller, the node, animation and
// voice types, and the battle stage's effects.
namespace engine::lua {
class LuaState;
}

void BindActor(engine::lua::LuaState& state);

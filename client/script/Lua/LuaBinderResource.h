#pragma once
// The resource facade, its helper, the pools and the actor component in the binding table.
namespace engine::lua {
class LuaState;
}

void BindResource(engine::lua::LuaState& state);

#pragma once
// The player and guild mirrors' script views in the binding table.
namespace engine::lua {
class LuaState;
}

void BindPlayerMirrors(engine::lua::LuaState& state);

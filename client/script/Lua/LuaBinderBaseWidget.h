#pragma once
// The pointer helpers, the particle clipping masks and the effect attachers in the binding table.
namespace engine::lua {
class LuaState;
}

void BindBaseWidgets(engine::lua::LuaState& state);

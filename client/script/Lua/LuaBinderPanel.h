#pragma once
// The panel behaviour, its delegate types and the long-press trigger in the binding table.
namespace engine::lua {
class LuaState;
}

void BindPanelBehaviour(engine::lua::LuaState& state);

#pragma once
// The battle HUD's and the dialogue stages' members in the binding table.
namespace engine::lua {
class LuaState;
}

void BindBattleHud(engine::lua::LuaState& state);

#pragma once
// Countdowns, delayed callbacks, the reward-fly player, toasts, tips, red
// markers and the small script bridges in the binding table.
namespace engine::lua {
class LuaState;
}

void BindTimerWidgets(engine::lua::LuaState& state);

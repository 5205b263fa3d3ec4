#pragma once
// The push wrapper and the share panel's component in the binding table.
namespace engine::lua {
class LuaState;
}

void BindPushAndShare(engine::lua::LuaState& state);

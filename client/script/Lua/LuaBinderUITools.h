#pragma once
// The interface tools, the sorting controller with its delegate types and the runtime atlas hook in the binding
// table.
namespace engine::lua {
class LuaState;
}

void BindInterfaceTools(engine::lua::LuaState& state);

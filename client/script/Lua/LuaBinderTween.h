#pragma once
// The tween package in the binding table: the interface-tween module, the tween
// package's modules, and the base library's delegate types that take a tween
// or a chain.
namespace engine::lua {
class LuaState;
}

void BindTweens(engine::lua::LuaState& state);

#pragma once
// Navigation in the binding table: the engine module's navigation sub-module (agents, their paths, mesh
// sampling) and the joystick package's module (its stick and its axes).
namespace engine::lua {
class LuaState;
}

void BindNavigation(engine::lua::LuaState& state);

#pragma once
namespace engine::lua {
class LuaState;
}
// Display dolls, render cameras, scene dolls, interface models and bubbles.
void BindModels(engine::lua::LuaState& state);

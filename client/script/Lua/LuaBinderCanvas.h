#pragma once
// The engine's interface canvas classes in the binding table: rect transforms, canvases, graphics, widgets,
// layout and the event system.
namespace engine::lua {
class LuaState;
}

void BindCanvas(engine::lua::LuaState& state);

#pragma once
// The gesture front ends in the binding table: keyed taps and touch pads, and named clicks.
namespace engine::lua {
class LuaState;
}

void BindGestry(engine::lua::LuaState& state);

#pragma once
// The camera module's and the camera mixers' members in the binding table.
namespace engine::lua {
class LuaState;
}

void BindCamera(engine::lua::LuaState& state);

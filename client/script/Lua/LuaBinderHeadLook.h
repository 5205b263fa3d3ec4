#pragma once
// The head-look camera, its configurations and the map camera in the binding table.
namespace engine::lua {
class LuaState;
}

void BindHeadLook(engine::lua::LuaState& state);

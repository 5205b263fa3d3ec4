#pragma once
// The path, follow, drag and glide camera controllers in the binding table.
namespace engine::lua {
class LuaState;
}

void BindCameraPaths(engine::lua::LuaState& state);

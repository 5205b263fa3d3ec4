#pragma once
// The scene scheduler's statics in the binding table.
namespace engine::lua {
class LuaState;
}

void BindSceneScheduler(engine::lua::LuaState& state);

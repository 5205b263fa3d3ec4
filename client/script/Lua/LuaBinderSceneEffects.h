#pragma once
// The scene effects the scripts reach: the model fade and the town's hologram control.
namespace engine::lua {
class LuaState;
}

void BindSceneEffects(engine::lua::LuaState& state);

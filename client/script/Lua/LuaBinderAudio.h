#pragma once
// Sound in the binding table: the sound manager and its sound types (global module), and the engine's audio
// source, clip and listener.
namespace engine::lua {
class LuaState;
}

void BindAudio(engine::lua::LuaState& state);

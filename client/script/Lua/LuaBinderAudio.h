#pragma once
// Sound in the binding table: the sound manager and its sound types (global module), and the engine's audio
// source, clip and listener.
#include <optional>

#include "client/platform/Audio/AudioConfig.h"

namespace engine::lua {
class LuaState;
class LuaValue;
}

void BindAudio(engine::lua::LuaState& state);

// A volume control from a script table {VolumeRate = .., CtrlTime = ..}; none for nil.
std::optional<AudioConfig::VolumeCtrl> VolumeCtrlFromScript(const engine::lua::LuaValue& v);

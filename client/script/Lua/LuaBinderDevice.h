#pragma once
// The device classes in the binding table: tiers, resolution and quality,
// memory counters, the dynamic render scale and the frame-rate probe.
namespace engine::lua {
class LuaState;
}

void BindDevice(engine::lua::LuaState& state);

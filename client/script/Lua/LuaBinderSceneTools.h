#pragma once
// Material tools, property blocks, lightmap records, holders and small scene tools in the binding table.
namespace engine::lua {
class LuaState;
}

void BindSceneTools(engine::lua::LuaState& state);

#pragma once
// The script helper API's part of the binding table: LuaHelper, the player
// and guild views, the native helpers the scripts reach, and the components
// and singletons LuaHelper hands out.
namespace engine::lua {
class LuaState;
}

void BindScriptHelpers(engine::lua::LuaState& state);
// Component types of the helpers, by name, for templates and LuaHelper.GetType.
void RegisterScriptHelperComponents();

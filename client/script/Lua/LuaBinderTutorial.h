#pragma once
// The tutorial guide, its focus circle, the hollow mask and the arrow sides in the binding table.
namespace engine::lua {
class LuaState;
}

void BindTutorial(engine::lua::LuaState& state);

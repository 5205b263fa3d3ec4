#pragma once
// The model drag and creature controllers in the binding table.
namespace engine::lua {
class LuaState;
}

void BindMapScene(engine::lua::LuaState& state);

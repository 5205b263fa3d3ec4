#pragma once
// The drag controls and hand cards in the binding table, with the delegate
// types their callbacks take.
namespace engine::lua {
class LuaState;
}

void BindDragWidgets(engine::lua::LuaState& state);

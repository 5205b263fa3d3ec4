#pragma once
// The grouped, variable-size and ring lists, the circular menu, the client's
// scroll view and the virtual scroll views in the binding table.
namespace engine::lua {
class LuaState;
}

void BindScrollListsTwo(engine::lua::LuaState& state);

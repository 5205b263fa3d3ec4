#pragma once
// The cut-scene timeline's and the battle stage's members in the binding table: the timeline, its modes, the
// stage with its events, the formation table and the folder listing.
namespace engine::lua {
class LuaState;
}

void BindTimeLine(engine::lua::LuaState& state);

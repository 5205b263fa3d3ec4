#pragma once
// The render pipeline's classes in the binding table: materials, property blocks, renderers' materials and lights.
namespace engine::lua {
class LuaState;
}

void BindRender(engine::lua::LuaState& state);

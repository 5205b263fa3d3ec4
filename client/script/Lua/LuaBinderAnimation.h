#pragma once
// Animations, animators and particle systems in the binding table ("KrelEngine").
namespace engine::lua {
class LuaState;
}

void BindAnimation(engine::lua::LuaState& state);

#pragma once
// Tells a script function once, with (effect id, object), when an effect object is disabled or destroyed.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/lua/LuaFunction.h"

class NormalItemEffect : public engine::Behaviour {
public:
    int32_t _effect = 0;
    engine::lua::LuaFunction _luaFunc;

    void Setup(int32_t effect, engine::lua::LuaFunction luaFunc);

    void OnDisable() override;
    void OnDestroy() override;

private:
    void Notify();
};

// Registers the notifier for templates (once).
void RegisterNormalItemEffect();

#pragma once
// Hands an animation event's integer id to a Lua function.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"

class AnimationEventToLua : public engine::Behaviour {
public:
    engine::lua::LuaFunction animationEvent;
    engine::lua::LuaTable mSelf;

    void InitLuaSelf(engine::lua::LuaTable self) { mSelf = std::move(self); }
    // The receiver of the "TriggerAnimationEvent" animation events.
    void TriggerAnimationEvent(int32_t id);

    void OnDestroy() override;
};

// The template type and its animation-event receiver (idempotent).
void RegisterAnimationEventToLua();

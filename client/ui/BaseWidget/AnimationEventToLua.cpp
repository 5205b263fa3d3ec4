/*
 * Connects the animation system to a script callback: registration binds the event name to
 * TriggerAnimationEvent, which calls the Lua function held by the component.
 */
#include "client/ui/BaseWidget/AnimationEventToLua.h"

#include "engine/animation/AnimationEvents.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterAnimationEventToLua() {
    if (engine::ComponentRegistry::Instance().Find("AnimationEventToLua")) return;
    engine::RegisterComponent<AnimationEventToLua>("AnimationEventToLua");
    engine::AnimationEvents::Register<AnimationEventToLua>("TriggerAnimationEvent",
                                                           &AnimationEventToLua::TriggerAnimationEvent);
}

void AnimationEventToLua::TriggerAnimationEvent(int32_t id) {
    if (!animationEvent.IsAlive()) return;
    try {
        // With a live table the function gets (self, id), otherwise just the id.
        if (mSelf.IsAlive()) animationEvent.Invoke<void>(mSelf, id);
        else animationEvent.Invoke<void>(id);
    } catch (const std::exception& e) {
        // A script error is logged here and does not reach the animation code.
        engine::Log::Exception(e);
    }
}

void AnimationEventToLua::OnDestroy() {
    animationEvent = nullptr;
    mSelf = nullptr;
}

/*
 * Holds a script function until the component is disabled or destroyed, then uses it up. Setup
 * arms it, and both lifecycle calls go through Notify, so whichever comes first makes the call and
 * the other finds nothing left.
 */
#include "client/ui/BaseWidget/NormalItemEffect.h"
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"

// A function still waiting from an earlier Setup is replaced without being called.
void NormalItemEffect::Setup(int32_t effect, engine::lua::LuaFunction luaFunc) {
    _effect = effect;
    _luaFunc = std::move(luaFunc);
}

void NormalItemEffect::Notify() {
    if (!_luaFunc.IsAlive()) {
        _luaFunc = nullptr;
        return;
    }
    // Released before the call, so that it runs at most once even if the function disables us again.
    engine::lua::LuaFunction fn = std::move(_luaFunc);
    _luaFunc = nullptr;
    // A script error is logged and ends here, so it cannot break off the disabling or destroying
    // in progress.
    try {
        fn.Call(_effect, gameObject());
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

void NormalItemEffect::OnDisable() { Notify(); }
void NormalItemEffect::OnDestroy() { Notify(); }

void RegisterNormalItemEffect() {
    if (engine::ComponentRegistry::Instance().Find("NormalItemEffect")) return;
    engine::RegisterComponentFields<NormalItemEffect>("NormalItemEffect",
                                                      [](auto& field, auto& c) { field("_effect", c._effect); });
}

/*
 * Passes each lifecycle hook on with the scene object, first to the native listeners and then to
 * the matching Lua function.
 */
#include "client/script/Utility/KrelBehaviour.h"

#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"

void KrelBehaviour::OnEnable() {
    onGameObjectEnable.Raise(gameObject());
    CallLua(onGameObjectEnableLua);
}

void KrelBehaviour::OnDisable() {
    onGameObjectDisable.Raise(gameObject());
    CallLua(onGameObjectDisableLua);
}

void KrelBehaviour::OnDestroy() {
    onGameObjectDestroy.Raise(gameObject());
    CallLua(onGameObjectDestroyLua);
}

void KrelBehaviour::CallLua(const engine::lua::LuaFunction& fn) {
    // A live reference implies a live state; a closed state reads as null.
    if (!fn) return;
    // A script error is logged here, so it does not travel up into the caller of the hook.
    try {
        // With luaSelf set, the function receives it first, like a Lua method called with a colon.
        if (luaSelf)
            fn.Call(luaSelf, gameObject());
        else
            fn.Call(gameObject());
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

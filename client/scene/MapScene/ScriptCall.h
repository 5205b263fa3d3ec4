#pragma once
// Calls into the scripts' held functions for the scene controllers: an unset function is skipped, and one that
// raises is logged with its traceback and goes no further, so the controller carries on.
#include <exception>

#include "engine/core/Log.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaStack.h"

namespace map_scene {

template <class... A>
void CallScript(const engine::lua::LuaFunction& held, const A&... args) {
    if (!held) return;
    // A copy: the function may replace or drop the field that holds it while it runs.
    const engine::lua::LuaFunction fn = held;
    try {
        fn.Invoke<void>(args...);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

}  // namespace map_scene

#pragma once
// The one table of what the scripts can reach of the native side. Called
// once per Lua state, right after the native modules are opened.
namespace engine::lua {
class LuaState;
}

class LuaBinder {
public:
    // Logs "Register lua type cost time: {0}" with the elapsed seconds.
    static void Bind(engine::lua::LuaState& state);
};

#pragma once
// The one table of what the scripts can reach of the native side. Called
// once per Lua state, right after the native modules are opened.
#include <cstddef>

namespace engine::lua {
class LuaState;
}

class LuaBinder {
public:
    // Logs "Register lua type cost time: {0}" with the elapsed seconds.
    static void Bind(engine::lua::LuaState& state);

    // The table in pieces, for a state bound a piece at a time: pieces 0 to
    // PieceCount() - 1 in order make what Bind makes (Bind also pauses the
    // collector around them and logs the cost, which the caller then does).
    static size_t PieceCount();
    static void BindPiece(engine::lua::LuaState& state, size_t piece);
    static void LogCost(double seconds);
};

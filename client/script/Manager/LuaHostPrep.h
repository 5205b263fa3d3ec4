#pragma once
// A Lua state made and bound ahead, a piece at a time, for the next
// LuaManager::InitStart to take instead of making its own: the start-up
// does the pieces in frames where it waits on the network anyway, so that
// the game manager's start finds the state ready. Main thread only.
#include <cstddef>
#include <memory>

#include "engine/lua/LuaState.h"

class LuaHostPrep {
public:
    LuaHostPrep();  // becomes the current one
    ~LuaHostPrep();
    LuaHostPrep(const LuaHostPrep&) = delete;
    LuaHostPrep& operator=(const LuaHostPrep&) = delete;

    // Does the next piece (the state with its native modules, then each
    // piece of the binding table); false once there is nothing left to do.
    bool Step();
    bool Done() const;
    // The state, its remaining pieces done now, and the seconds its binding
    // took; null once taken.
    std::unique_ptr<engine::lua::LuaState> Take(double& bindSeconds);

    // The preparation that InitStart takes from, if any.
    static LuaHostPrep* Current();
    // A new state with the native modules open, not bound yet: the first
    // piece, and how InitStart starts when nothing was made ahead.
    static std::unique_ptr<engine::lua::LuaState> NewState();

private:
    std::unique_ptr<engine::lua::LuaState> state_;
    size_t next_ = 0;
    double bindSeconds_ = 0;
    bool taken_ = false;
};

/*
 * Pushes the traceback handler and the split name once, then for each call finds the function by
 * raw reads, falls back to the state's own path lookup when those miss, and runs it under the
 * handler. The stack is cut back to top_ after a call, so only the run's own slots remain.
 * Liveness is tested again after Lua has run, as a script can close the state.
 */
#include "engine/lua/LuaCallRun.h"

#include "engine/lua/LuaState.h"

namespace engine::lua {

namespace {
constexpr int kMaxParts = 8;
}

LuaCallRun::LuaCallRun(LuaState& state, std::string_view dottedName) : state_(&state), name_(dottedName) {
    if (!state.IsOpen()) return;
    L_ = state.L();
    life_ = state.life();
    base_ = lua_gettop(L_);
    if (!lua_checkstack(L_, kMaxParts + 2)) {
        L_ = nullptr;
        throw LuaException(std::string("stack overflow"));
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, life_->tracebackRef);
    handler_ = lua_gettop(L_);
    keys_ = handler_ + 1;
    int n = 1;
    // One part more than there are dots: "A.B.f" gives 3.
    for (char c : name_) n += c == '.';
    if (!name_.empty() && n <= kMaxParts) {
        size_t start = 0;
        for (int i = 0; i < n; ++i) {
            size_t dot = name_.find('.', start);
            std::string_view part = std::string_view(name_).substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            lua_pushlstring(L_, part.data(), part.size());
            start = dot + 1;
        }
        parts_ = n;
    }
    top_ = lua_gettop(L_);
}

LuaCallRun::~LuaCallRun() {
    if (Live()) lua_settop(L_, base_);
}

bool LuaCallRun::PushFunction() {
    if (parts_ > 0) {
        // Raw reads of plain tables, as a call by name makes them first.
        lua_pushvalue(L_, keys_);
        lua_rawget(L_, LUA_GLOBALSINDEX);
        int type = lua_type(L_, -1);
        bool raw = true;
        for (int i = 1; i < parts_; ++i) {
            if (type != LUA_TTABLE) {
                raw = false;
                break;
            }
            lua_pushvalue(L_, keys_ + i);
            lua_rawget(L_, -2);
            // The child takes its parent's slot, so one value at most stays above top_.
            lua_replace(L_, -2);
            type = lua_type(L_, -1);
        }
        if (raw && type == LUA_TFUNCTION) return true;
        lua_settop(L_, top_);
        // A nil may still come from an __index, but a raw value of another type settles it.
        if (raw && type != LUA_TNIL) return false;
    }
    // A miss: the full rules (metatables on the way).
    if (!state_->PushPath(name_)) return false;
    if (lua_type(L_, -1) == LUA_TFUNCTION) return true;
    lua_settop(L_, top_);
    return false;
}

void LuaCallRun::Invoke(int nargs) {
    if (lua_pcall(L_, nargs, 0, handler_) != 0) {
        if (!Live()) throw LuaException(std::string("the Lua state was closed during the call"));
        size_t len = 0;
        const char* s = lua_tolstring(L_, -1, &len);
        // Copied before the stack is cut, since Lua may free the string once it is popped.
        LuaException e(s ? std::string(s, len) : std::string("(error object is not a string)"));
        lua_settop(L_, top_);
        throw e;
    }
    if (Live()) lua_settop(L_, top_);
}

}  // namespace engine::lua

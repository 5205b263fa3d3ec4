#pragma once
// Calls of one global function by dotted name, many in a row, each with its
// arguments pushed straight from C++ values (no LuaValue in between, no
// results kept). What the calls share is set up once: the error handler, the
// interned keys of the name and the leading arguments every call takes. The
// function itself is looked up again for each call, since a script may
// replace it in between.
//
// The run keeps its slots on the state's stack until it ends; it must end in
// the native frame it began in (a local, as the calls of a packet handler).
#include <memory>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "engine/lua/LuaException.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"

namespace engine::lua {

class LuaState;

class LuaCallRun {
public:
    LuaCallRun(LuaState& state, std::string_view dottedName);
    ~LuaCallRun();
    LuaCallRun(const LuaCallRun&) = delete;
    LuaCallRun& operator=(const LuaCallRun&) = delete;

    // False once the state was closed or disposed: nothing more can be called.
    bool Live() const { return L_ && life_ && life_->alive && life_->L == L_; }

    // A leading argument of every later call.
    template <class T>
    void Fix(const T& value) {
        if (!Live()) return;
        lua_settop(L_, top_);
        if (!lua_checkstack(L_, 2)) throw LuaException(std::string("stack overflow"));
        lua::Push(L_, value);
        ++fixed_;
        top_ = lua_gettop(L_);
    }
    // Drops the fixed arguments (after one of them failed to push).
    void Unfix() {
        if (Live()) lua_settop(L_, top_ - fixed_);
        top_ -= fixed_;
        fixed_ = 0;
    }

    // One call with the fixed arguments and then these. False when there is
    // no such function (or the state is gone); a Lua error throws
    // LuaException with the stack back as the run keeps it.
    template <class... A>
    bool Call(const A&... args) {
        if (!Live()) return false;
        lua_settop(L_, top_);
        if (!lua_checkstack(L_, fixed_ + int(sizeof...(A)) + 4)) throw LuaException(std::string("stack overflow"));
        if (!PushFunction()) return false;
        for (int i = 0; i < fixed_; ++i) lua_pushvalue(L_, top_ - fixed_ + 1 + i);
        (lua::Push(L_, args), ...);
        Invoke(fixed_ + int(sizeof...(A)));
        return true;
    }

private:
    // Pushes the function; false (nothing pushed) when it is not one.
    bool PushFunction();
    void Invoke(int nargs);

    LuaState* state_ = nullptr;
    lua_State* L_ = nullptr;
    std::shared_ptr<detail::StateLife> life_;
    std::string name_;
    int base_ = 0;     // the stack as the run found it
    int handler_ = 0;  // the error handler's slot
    int keys_ = 0;     // the first key's slot; the keys follow it
    int parts_ = 0;    // 0: the name is looked up the slow way each time
    int fixed_ = 0;
    int top_ = 0;      // the run's own slots end here
};

}  // namespace engine::lua

#pragma once
// A counted reference to a Lua function. Calls are protected and run with a
// traceback handler; a Lua error reaches the caller as LuaException. The
// typed call templates are defined in LuaStack.h.
#include <span>
#include <vector>

#include "engine/lua/LuaRef.h"

namespace engine::lua {

class LuaValue;

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    LuaFunction(std::nullptr_t) {}
    // The function at `idx` (a new registry reference); null for nil.
    // Throws std::invalid_argument for any other value.
    static LuaFunction FromStack(lua_State* L, int idx);

    // With typed arguments, every result converted.
    template <class... A>
    std::vector<LuaValue> Call(const A&... args) const;
    // One result converted to R (nil/none reads as R's empty value); void: none.
    template <class R, class... A>
    R Invoke(const A&... args) const;
    // With an argument array.
    std::vector<LuaValue> CallWith(std::span<const LuaValue> args) const;

    // The raw path for hot callers: BeginPCall pushes the traceback handler
    // and the function and answers the base; push arguments, then PCall
    // (throws LuaException, the stack back at base); read results from
    // base + 2 on; EndPCall drops them.
    int BeginPCall() const;
    void PCall(int base, int nargs) const;
    void EndPCall(int base) const;

private:
    friend class LuaRef;
    explicit LuaFunction(std::shared_ptr<detail::RefCore> core) : LuaRef(std::move(core)) {}
    lua_State* Checked() const;
};

}  // namespace engine::lua

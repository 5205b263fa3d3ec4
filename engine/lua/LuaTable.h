#pragma once
// A counted reference to a Lua table: field get and set, length and integer
// index. Reads go through __index tables and functions (protected); writes
// are raw. The typed templates are defined in LuaStack.h.
#include <string>
#include <string_view>

#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaRef.h"

namespace engine::lua {

class LuaValue;

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    LuaTable(std::nullptr_t) {}
    // The table at `idx`; null for nil; std::invalid_argument otherwise.
    static LuaTable FromStack(lua_State* L, int idx);
    // A new empty table in L's state.
    static LuaTable Create(lua_State* L);

    template <class T = LuaValue>
    T Get(std::string_view key) const;
    template <class T = LuaValue>
    T Get(int index) const;
    template <class T>
    void Set(std::string_view key, const T& value) const;
    template <class T>
    void Set(int index, const T& value) const;
    // The function in field `key`, or null.
    LuaFunction GetFunction(std::string_view key) const;
    // The border of the array part (the # operator without metamethods).
    size_t Length() const;
    // Calls field `func` with this table first (a method call).
    template <class... A>
    std::vector<LuaValue> CallMethod(std::string_view func, const A&... args) const;

private:
    friend class LuaRef;
    explicit LuaTable(std::shared_ptr<detail::RefCore> core) : LuaRef(std::move(core)) {}
    lua_State* Checked() const;
};

}  // namespace engine::lua

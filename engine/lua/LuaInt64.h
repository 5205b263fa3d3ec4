#pragma once
// The boxed 64-bit integer of the script side: a userdata with arithmetic
// (+ - * / % and unary minus, wrapping), comparison (== < <= between boxes),
// tostring and concatenation, and the table `int64` with
//   int64.new(v)        -- from a number (truncated), a decimal or 0x text, or a box
//   int64.tonumber(v)   -- to a double (exact up to 2^53)
//   int64.tostring(v)   -- decimal text
//   int64.equals(a, b), int64.compare(a, b) -- also between a box and a number
// Lua 5.1 compares a box with a plain number as unequal; scripts use
// int64.equals or int64.compare for mixed comparisons.
#include <cstdint>
#include <optional>
#include <string_view>

#include <lua.hpp>

namespace engine::lua {

class LuaInt64 {
public:
    static void Open(lua_State* L);  // sets the global `int64` and the metatable
    static void Push(lua_State* L, int64_t v);
    static bool IsBox(lua_State* L, int idx);
    // A box's value, or a number truncated toward zero (NaN, infinities and
    // numbers out of range give nullopt), or nothing for other values.
    static std::optional<int64_t> To(lua_State* L, int idx);
    // Decimal with optional sign, or 0x hex; the whole text must be used.
    static std::optional<int64_t> Parse(std::string_view text);
    static std::optional<int64_t> FromDouble(double d);
};

}  // namespace engine::lua

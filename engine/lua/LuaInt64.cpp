/*
 * Gives scripts 64-bit integers by boxing them in userdata, since a Lua 5.1 number is a double and
 * loses exactness above 2^53. Box recognises such a userdata, and Operand builds on it to let
 * metamethods also take numbers and integer texts. Results go out through Push, which takes the
 * shared metatable from the registry, so Open must have run on the state first.
 */
#include "engine/lua/LuaInt64.h"

#include <cmath>
#include <cstring>
#include <string>

namespace engine::lua {

namespace {

constexpr uint32_t kInt64Magic = 0x3436494B;  // "KI64"
struct Int64Box {
    uint32_t magic;
    int64_t value;
};
const char kMetaKey[] = "krel.int64";

Int64Box* Box(lua_State* L, int idx) {
    // The size is tested before the magic is read, so a smaller userdata of another kind is not
    // read past its end.
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_objlen(L, idx) != sizeof(Int64Box)) return nullptr;
    auto* b = static_cast<Int64Box*>(lua_touserdata(L, idx));
    return b->magic == kInt64Magic ? b : nullptr;
}

// Operands of metamethods may be boxes, numbers or integer texts.
int64_t Operand(lua_State* L, int idx) {
    if (auto v = LuaInt64::To(L, idx)) return *v;
    if (lua_type(L, idx) == LUA_TSTRING) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        if (auto v = LuaInt64::Parse(std::string_view(s, len))) return *v;
    }
    luaL_error(L, "int64 expected, got %s", luaL_typename(L, idx));
    // Not reached, because luaL_error does not return.
    return 0;
}

// Sums, differences, products and negation are computed unsigned, where overflow wraps modulo
// 2^64; signed overflow would be undefined. INT64_MAX + 1 thus gives INT64_MIN.
uint64_t U(int64_t v) { return static_cast<uint64_t>(v); }
int64_t S(uint64_t v) { return static_cast<int64_t>(v); }

int Add(lua_State* L) { LuaInt64::Push(L, S(U(Operand(L, 1)) + U(Operand(L, 2)))); return 1; }
int Sub(lua_State* L) { LuaInt64::Push(L, S(U(Operand(L, 1)) - U(Operand(L, 2)))); return 1; }
int Mul(lua_State* L) { LuaInt64::Push(L, S(U(Operand(L, 1)) * U(Operand(L, 2)))); return 1; }
int Div(lua_State* L) {
    int64_t a = Operand(L, 1), b = Operand(L, 2);
    if (b == 0) return luaL_error(L, "int64 division by zero");
    // The true quotient, 2^63, does not fit in int64_t and the division would be undefined, so the
    // result wraps as in Unm. Other quotients truncate toward zero: -7 / 2 is -3.
    if (a == INT64_MIN && b == -1) LuaInt64::Push(L, INT64_MIN);
    else LuaInt64::Push(L, a / b);
    return 1;
}
int Mod(lua_State* L) {
    int64_t a = Operand(L, 1), b = Operand(L, 2);
    if (b == 0) return luaL_error(L, "int64 modulo by zero");
    // INT64_MIN % -1 is undefined too, and the remainder by -1 is 0 for every value. Otherwise the
    // sign follows the dividend: -7 % 3 is -1, where Lua's own % on numbers gives 2.
    if (b == -1) LuaInt64::Push(L, 0);
    else LuaInt64::Push(L, a % b);
    return 1;
}
int Unm(lua_State* L) { LuaInt64::Push(L, S(0 - U(Operand(L, 1)))); return 1; }
int Eq(lua_State* L) { lua_pushboolean(L, Operand(L, 1) == Operand(L, 2)); return 1; }
int Lt(lua_State* L) { lua_pushboolean(L, Operand(L, 1) < Operand(L, 2)); return 1; }
int Le(lua_State* L) { lua_pushboolean(L, Operand(L, 1) <= Operand(L, 2)); return 1; }
int ToString(lua_State* L) {
    std::string s = std::to_string(Operand(L, 1));
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}
int Concat(lua_State* L) {
    for (int i = 1; i <= 2; ++i) {
        // Boxes are turned into text first, because lua_concat on a box would call this metamethod
        // again.
        if (Box(L, i)) {
            std::string s = std::to_string(Box(L, i)->value);
            lua_pushlstring(L, s.data(), s.size());
        } else {
            lua_pushvalue(L, i);
        }
    }
    lua_concat(L, 2);
    return 1;
}
int New(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        LuaInt64::Push(L, 0);
        return 1;
    }
    // lua_type is used because lua_isstring is also true for numbers, which have to go through To
    // below.
    if (lua_type(L, 1) == LUA_TSTRING) {
        size_t len = 0;
        const char* s = lua_tolstring(L, 1, &len);
        auto v = LuaInt64::Parse(std::string_view(s, len));
        if (!v) return luaL_error(L, "int64.new: '%s' is not a 64-bit integer", s);
        LuaInt64::Push(L, *v);
        return 1;
    }
    auto v = LuaInt64::To(L, 1);
    if (!v) return luaL_error(L, "int64.new: number, text or int64 expected, got %s", luaL_typename(L, 1));
    LuaInt64::Push(L, *v);
    return 1;
}
int ToNumber(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(Operand(L, 1)));
    return 1;
}
int Compare(lua_State* L) {
    int64_t a = Operand(L, 1), b = Operand(L, 2);
    lua_pushinteger(L, a < b ? -1 : (a > b ? 1 : 0));
    return 1;
}

}  // namespace

std::optional<int64_t> LuaInt64::FromDouble(double d) {
    // NaN would fail both range comparisons below and reach the cast, so it is turned away here.
    if (!std::isfinite(d)) return std::nullopt;
    // Truncation is toward zero, so -2.9 becomes -2. The upper bound is tested with >= because
    // INT64_MAX has no exact double and would round up to 2^63.
    double t = std::trunc(d);
    // [-2^63, 2^63)
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return static_cast<int64_t>(t);
}

std::optional<int64_t> LuaInt64::To(lua_State* L, int idx) {
    if (Int64Box* b = Box(L, idx)) return b->value;
    if (lua_type(L, idx) == LUA_TNUMBER) return FromDouble(lua_tonumber(L, idx));
    return std::nullopt;
}

bool LuaInt64::IsBox(lua_State* L, int idx) { return Box(L, idx) != nullptr; }

std::optional<int64_t> LuaInt64::Parse(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= end) return std::nullopt;
    uint64_t value = 0;
    uint64_t limit = negative ? (uint64_t(1) << 63) : (uint64_t(1) << 63) - 1;
    // More than two characters are required, so a bare "0x" goes to the decimal loop and fails at
    // the x.
    if (end - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        // Hex is a bit pattern: up to 16 digits, any value.
        i += 2;
        // Sixteen digits of four bits fill the 64 bits exactly, so the loop cannot overflow.
        // 0xFFFFFFFFFFFFFFFF gives -1.
        if (end - i > 16) return std::nullopt;
        for (; i < end; ++i) {
            char c = text[i];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            value = value * 16 + uint64_t(d);
        }
        return negative ? S(0 - value) : S(value);
    }
    for (; i < end; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t d = uint64_t(c - '0');
        // Checks value * 10 + d against the limit without overflowing. After 922337203685477580 a
        // digit 7 passes with either sign, while 8 passes only for a negative number and yields
        // INT64_MIN.
        if (value > (limit - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return negative ? S(0 - value) : S(value);
}

void LuaInt64::Push(lua_State* L, int64_t v) {
    auto* b = static_cast<Int64Box*>(lua_newuserdata(L, sizeof(Int64Box)));
    b->magic = kInt64Magic;
    b->value = v;
    lua_getfield(L, LUA_REGISTRYINDEX, kMetaKey);
    lua_setmetatable(L, -2);
}

void LuaInt64::Open(lua_State* L) {
    static const luaL_Reg meta[] = {{"__add", Add}, {"__sub", Sub}, {"__mul", Mul}, {"__div", Div},
                                    {"__mod", Mod}, {"__unm", Unm}, {"__eq", Eq},   {"__lt", Lt},
                                    {"__le", Le},   {"__tostring", ToString},       {"__concat", Concat},
                                    {nullptr, nullptr}};
    static const luaL_Reg lib[] = {{"new", New},           {"tonumber", ToNumber}, {"tostring", ToString},
                                   {"equals", Eq},         {"compare", Compare},   {nullptr, nullptr}};
    lua_newtable(L);
    // With a null library name luaL_register fills the table on top of the stack and sets no
    // global.
    luaL_register(L, nullptr, meta);
    lua_newtable(L);  // methods: x:tostring(), x:tonumber()
    lua_pushcfunction(L, ToString);
    lua_setfield(L, -2, "tostring");
    lua_pushcfunction(L, ToNumber);
    lua_setfield(L, -2, "tonumber");
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, "int64");
    lua_setfield(L, -2, "__name");
    lua_setfield(L, LUA_REGISTRYINDEX, kMetaKey);

    lua_newtable(L);
    luaL_register(L, nullptr, lib);
    lua_setglobal(L, "int64");
}

}  // namespace engine::lua

/*
 * Carries values between the Lua stack and native LuaValue objects, and calls Lua functions from
 * native code. PushLuaValue and ToLuaValue are the two directions; value types such as Vector3
 * travel as tables marked by a metatable kept in the registry. CallWith gets the error handler and
 * the function pushed by BeginPCall, adds the arguments, runs PCall and converts the results.
 * Errors caught by lua_pcall are rethrown as LuaException, while a value table with a bad field
 * gives ArgError.
 */
#include "engine/lua/LuaStack.h"

#include <cinttypes>
#include <cstdio>

namespace engine::lua {

namespace detail {

int Traceback(lua_State* L);

// Boxes and int64 values are userdata to Lua, so they are tested before luaL_typename, which would
// call them just "userdata".
std::string TypeNameOf(lua_State* L, int idx) {
    if (ObjectBox* b = ToBox(L, idx)) return b->cls ? b->cls->name : "native object";
    if (LuaInt64::IsBox(L, idx)) return "int64";
    return luaL_typename(L, idx);
}

void ThrowArg(lua_State* L, int idx, const char* expected) {
    throw ArgError(idx, std::string(expected) + " expected, got " + TypeNameOf(L, idx));
}

namespace {
// Turns a relative index into one that stays right after further pushes: with a top of 3, -1
// becomes 3 and -3 becomes 1. Pseudo-indices such as LUA_REGISTRYINDEX are returned as they are.
int Absolute(lua_State* L, int idx) { return (idx < 0 && idx > LUA_REGISTRYINDEX) ? lua_gettop(L) + idx + 1 : idx; }

std::string MetaKey(const char* name) { return std::string("krel.vt.") + name; }

// Which value type a table's metatable marks it as.
LuaType ValueTypeOf(lua_State* L, int idx) {
    if (!lua_getmetatable(L, idx)) return LuaType::Table;
    // These keys must equal what MetaKey builds for the names passed to PushValueTable, or a
    // pushed value comes back as a plain table.
    static const std::pair<const char*, LuaType> kinds[] = {
        {"krel.vt.Vector3", LuaType::Vector3}, {"krel.vt.Vector2", LuaType::Vector2},
        {"krel.vt.Vector4", LuaType::Vector4}, {"krel.vt.Color", LuaType::Color},
        {"krel.vt.Quaternion", LuaType::Quaternion}, {"krel.vt.Rect", LuaType::Rect}};
    LuaType found = LuaType::Table;
    for (auto& [key, kind] : kinds) {
        lua_getfield(L, LUA_REGISTRYINDEX, key);
        bool same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 1);
        if (same) {
            found = kind;
            break;
        }
    }
    lua_pop(L, 1);
    return found;
}
}  // namespace

// Leaves one table on the stack. If no metatable is registered under the name, the table stays
// unmarked and ToLuaValue will read it as a LuaTable.
void PushValueTable(lua_State* L, const char* metaName, std::initializer_list<std::pair<const char*, float>> fields) {
    lua_createtable(L, 0, int(fields.size()));
    for (auto& [name, v] : fields) {
        lua_pushnumber(L, v);
        lua_setfield(L, -2, name);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, MetaKey(metaName).c_str());
    if (lua_istable(L, -1)) lua_setmetatable(L, -2);
    else lua_pop(L, 1);
}

float ValueField(lua_State* L, int idx, const char* field) {
    idx = Absolute(L, idx);
    if (!lua_istable(L, idx)) ThrowArg(L, idx, "value table");
    // Raw access: a field supplied through __index does not count, and no Lua code can run here.
    lua_pushstring(L, field);
    lua_rawget(L, idx);
    if (lua_type(L, -1) != LUA_TNUMBER) {
        lua_pop(L, 1);
        throw ArgError(idx, std::string("field '") + field + "' of a number expected");
    }
    float v = float(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return v;
}

// Tests one field only: a table with a number in firstField passes even when its other fields are
// missing, and ValueField then throws on those.
bool IsValueTable(lua_State* L, int idx, const char* firstField) {
    idx = Absolute(L, idx);
    if (!lua_istable(L, idx)) return false;
    lua_pushstring(L, firstField);
    lua_rawget(L, idx);
    bool ok = lua_type(L, -1) == LUA_TNUMBER;
    lua_pop(L, 1);
    return ok;
}

// Looks up the key on top of the stack in the value at tableIdx and leaves the result in the key's
// place, so the height is unchanged. The __index chain is followed by hand with raw reads; only an
// __index function runs Lua code, and that under lua_pcall. When the chain ends without the key,
// the result is nil.
void GetFieldProtected(lua_State* L, int tableIdx) {
    int top = lua_gettop(L);
    // With a top of 5 and a tableIdx of -2, the table is at 4, the key at 5 and the working copy
    // at 6.
    int tIdx = (tableIdx < 0 && tableIdx > LUA_REGISTRYINDEX) ? top + tableIdx + 1 : tableIdx;
    int kIdx = top;
    int cur = top + 1;
    lua_pushvalue(L, tIdx);
    // The bound ends a cyclic __index chain; after 64 steps the result is nil.
    for (int depth = 0; depth < 64; ++depth) {
        if (lua_istable(L, cur)) {
            lua_pushvalue(L, kIdx);
            lua_rawget(L, cur);
            if (!lua_isnil(L, -1)) {
                lua_replace(L, kIdx);
                lua_settop(L, kIdx);
                return;
            }
            lua_pop(L, 1);
        }
        if (!lua_getmetatable(L, cur)) break;
        lua_pushstring(L, "__index");
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1)) {
            // The handler has to sit below the called function: h holds the __index function, h +
            // 1 the handler, and above them come a second copy of the function, the current value
            // and the key.
            int h = lua_gettop(L);
            lua_pushcfunction(L, Traceback);
            lua_pushvalue(L, h);
            lua_pushvalue(L, cur);
            lua_pushvalue(L, kIdx);
            if (lua_pcall(L, 2, 1, h + 1) != 0) {
                std::string msg = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error in __index";
                lua_settop(L, top);
                throw LuaException(msg);
            }
            lua_replace(L, kIdx);
            lua_settop(L, kIdx);
            return;
        }
        if (lua_isnil(L, -1)) break;
        // The __index value takes the place of the current one and the metatable is dropped, so
        // the stack does not grow with the chain.
        lua_replace(L, cur);
        lua_settop(L, cur);
    }
    lua_pushnil(L);
    lua_replace(L, kIdx);
    lua_settop(L, kIdx);
}

void PushLuaValue(lua_State* L, const LuaValue& v) {
    switch (v.type()) {
        case LuaType::Nil: lua_pushnil(L); break;
        case LuaType::Boolean: lua_pushboolean(L, v.ToBool()); break;
        case LuaType::Number: lua_pushnumber(L, v.ToNumber()); break;
        case LuaType::Int64: LuaInt64::Push(L, v.ToInt64()); break;
        case LuaType::String: {
            const std::string& s = v.ToStringRef();
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case LuaType::Function: v.GetIf<LuaFunction>()->Push(L); break;
        case LuaType::Table: v.GetIf<LuaTable>()->Push(L); break;
        case LuaType::Object: {
            const LuaObject* o = v.ToObject();
            PushBox(L, o->ptr(), o->cls(), o->owner());
            break;
        }
        case LuaType::Vector2: Traits<Vector2>::Push(L, *v.GetIf<Vector2>()); break;
        case LuaType::Vector3: Traits<Vector3>::Push(L, *v.GetIf<Vector3>()); break;
        case LuaType::Vector4: Traits<Vector4>::Push(L, *v.GetIf<Vector4>()); break;
        case LuaType::Color: Traits<Color>::Push(L, *v.GetIf<Color>()); break;
        case LuaType::Quaternion: Traits<Quaternion>::Push(L, *v.GetIf<Quaternion>()); break;
        case LuaType::Rect: Traits<Rect>::Push(L, *v.GetIf<Rect>()); break;
        // Lua counts from 1, so element 0 goes to key 1. ToLuaValue gives such a table back as a
        // LuaTable, not as an Array.
        case LuaType::Array: {
            const auto& a = *v.ToArray();
            lua_createtable(L, int(a.size()), 0);
            for (size_t k = 0; k < a.size(); ++k) {
                PushLuaValue(L, a[k]);
                lua_rawseti(L, -2, int(k + 1));
            }
            break;
        }
        case LuaType::Other: v.ToOther().Push(L); break;
    }
}

LuaValue ToLuaValue(lua_State* L, int idx) {
    idx = Absolute(L, idx);
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL: return {};
        case LUA_TBOOLEAN: return LuaValue(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: return LuaValue(double(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return LuaValue(std::string(s, len));
        }
        case LUA_TFUNCTION: return LuaValue(LuaFunction::FromStack(L, idx));
        case LUA_TTABLE:
            // A table marked by its metatable must hold all the number fields of its type, or Get
            // throws ArgError. An unmarked table is kept by reference and its contents are not
            // copied.
            switch (ValueTypeOf(L, idx)) {
                case LuaType::Vector2: return LuaValue(Traits<Vector2>::Get(L, idx));
                case LuaType::Vector3: return LuaValue(Traits<Vector3>::Get(L, idx));
                case LuaType::Vector4: return LuaValue(Traits<Vector4>::Get(L, idx));
                case LuaType::Color: return LuaValue(Traits<Color>::Get(L, idx));
                case LuaType::Quaternion: return LuaValue(Traits<Quaternion>::Get(L, idx));
                case LuaType::Rect: return LuaValue(Traits<Rect>::Get(L, idx));
                default: return LuaValue(LuaTable::FromStack(L, idx));
            }
        case LUA_TUSERDATA: {
            if (ObjectBox* b = ToBox(L, idx)) {
                if (!b->Alive()) return {};
                return LuaValue(LuaObject(b->ptr, b->cls, b->owner));
            }
            if (auto v = LuaInt64::To(L, idx)) return LuaValue(int64_t(*v));
            return LuaValue::Other(LuaFunction::FromStack(L, idx));
        }
        // Threads and light userdata end up here. FromStack does not check for a function, so it
        // can take a registry reference to a value of another type.
        default: return LuaValue::Other(LuaFunction::FromStack(L, idx));
    }
}

}  // namespace detail

// ---- value types ----

#define KREL_VT2(T, N, A, B)                                                                               \
    void Traits<T>::Push(lua_State* L, const T& v) { detail::PushValueTable(L, N, {{#A, v.A}, {#B, v.B}}); } \
    T Traits<T>::Get(lua_State* L, int i) {                                                                \
        T v;                                                                                               \
        v.A = detail::ValueField(L, i, #A);                                                                \
        v.B = detail::ValueField(L, i, #B);                                                                \
        return v;                                                                                          \
    }
// A field argument serves both as the C++ member and, through #A, as the Lua field name, so
// renaming a member also changes what scripts see.
#define KREL_VT3(T, N, A, B, C)                                                                 \
    void Traits<T>::Push(lua_State* L, const T& v) {                                            \
        detail::PushValueTable(L, N, {{#A, v.A}, {#B, v.B}, {#C, v.C}});                        \
    }                                                                                           \
    T Traits<T>::Get(lua_State* L, int i) {                                                     \
        T v;                                                                                    \
        v.A = detail::ValueField(L, i, #A);                                                     \
        v.B = detail::ValueField(L, i, #B);                                                     \
        v.C = detail::ValueField(L, i, #C);                                                     \
        return v;                                                                               \
    }
#define KREL_VT4(T, N, A, B, C, D)                                                              \
    void Traits<T>::Push(lua_State* L, const T& v) {                                            \
        detail::PushValueTable(L, N, {{#A, v.A}, {#B, v.B}, {#C, v.C}, {#D, v.D}});             \
    }                                                                                           \
    T Traits<T>::Get(lua_State* L, int i) {                                                     \
        T v;                                                                                    \
        v.A = detail::ValueField(L, i, #A);                                                     \
        v.B = detail::ValueField(L, i, #B);                                                     \
        v.C = detail::ValueField(L, i, #C);                                                     \
        v.D = detail::ValueField(L, i, #D);                                                     \
        return v;                                                                               \
    }
KREL_VT2(Vector2, "Vector2", x, y)
KREL_VT3(Vector3, "Vector3", x, y, z)
KREL_VT4(Vector4, "Vector4", x, y, z, w)
KREL_VT4(Color, "Color", r, g, b, a)
KREL_VT4(Quaternion, "Quaternion", x, y, z, w)
KREL_VT4(Rect, "Rect", x, y, width, height)
#undef KREL_VT2
#undef KREL_VT3
#undef KREL_VT4

// ---- LuaObject / LuaValue ----

LuaObject::LuaObject(void* ptr, const ClassMeta* cls, std::shared_ptr<void> owner)
    : ptr_(ptr), cls_(cls), owner_(std::move(owner)) {
    if (ptr_ && cls_ && cls_->toObject) life_ = Ref<Object>(cls_->toObject(ptr_));
}

// A value can turn nil later, when its object dies or its function or table is released, so an
// earlier answer may no longer hold.
bool LuaValue::IsNil() const {
    if (type() == LuaType::Nil) return true;
    if (auto* o = ToObject()) return !o->IsAlive();
    if (auto* f = GetIf<LuaFunction>()) return !f->IsAlive();
    if (auto* t = GetIf<LuaTable>()) return !t->IsAlive();
    return false;
}

// Follows Lua's idea of truth: 0 and the empty string are true, while nil, false and a released
// function are not.
bool LuaValue::ToBool() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return !IsNil();
}

double LuaValue::ToNumber() const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    // A double holds 53 significant bits, so large values are rounded: 9007199254740993 becomes
    // 9007199254740992.
    if (auto* i = std::get_if<Int64Box>(&v_)) return double(i->v);
    throw std::invalid_argument("the Lua value is not a number");
}

int64_t LuaValue::ToInt64() const {
    if (auto* i = std::get_if<Int64Box>(&v_)) return i->v;
    if (auto* d = std::get_if<double>(&v_)) {
        if (auto v = LuaInt64::FromDouble(*d)) return *v;
        throw std::invalid_argument("the number does not fit a 64-bit integer");
    }
    throw std::invalid_argument("the Lua value is not a number");
}

const std::string& LuaValue::ToStringRef() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    throw std::invalid_argument("the Lua value is not a string");
}

std::string LuaValue::ToString() const {
    char buf[64];
    switch (type()) {
        case LuaType::Nil: return "nil";
        case LuaType::Boolean: return ToBool() ? "true" : "false";
        // Fourteen significant digits: 3.0 gives "3" and 1e15 gives "1e+15".
        case LuaType::Number: std::snprintf(buf, sizeof buf, "%.14g", ToNumber()); return buf;
        case LuaType::Int64: return std::to_string(ToInt64());
        case LuaType::String: return ToStringRef();
        case LuaType::Function: return "function";
        case LuaType::Table: return "table";
        case LuaType::Object: return ToObject()->IsAlive() ? ToObject()->cls()->name : "null";
        case LuaType::Array: return "array";
        default: return "value";
    }
}

// A mismatch does not throw, unlike in ToNumber: the caller gets an empty function, and CallWith
// on that throws from Checked.
LuaFunction LuaValue::ToFunction() const {
    if (auto* f = std::get_if<LuaFunction>(&v_)) return *f;
    return {};
}
LuaTable LuaValue::ToTable() const {
    if (auto* t = std::get_if<LuaTable>(&v_)) return *t;
    return {};
}
const LuaObject* LuaValue::ToObject() const { return std::get_if<LuaObject>(&v_); }
LuaRef LuaValue::ToOther() const {
    if (auto* o = std::get_if<OtherBox>(&v_)) return o->ref;
    return {};
}

bool operator==(const LuaValue& a, const LuaValue& b) {
    // Nil, a dead object and a released function or table all compare equal.
    if (a.IsNil() && b.IsNil()) return true;
    if (a.IsNumber() && b.IsNumber()) {
        if (a.type() == LuaType::Int64 && b.type() == LuaType::Int64) return a.ToInt64() == b.ToInt64();
        // A mixed pair is compared as doubles, rounding included; two Int64 values were compared
        // exactly above.
        return a.ToNumber() == b.ToNumber();
    }
    // One Lua function can be held by two registry entries, which == on LuaRef tells apart, so the
    // Lua values themselves are compared.
    if (a.type() == LuaType::Function && b.type() == LuaType::Function) return a.ToFunction().RawEquals(b.ToFunction());
    if (a.type() == LuaType::Table && b.type() == LuaType::Table) return a.ToTable().RawEquals(b.ToTable());
    return a.v_ == b.v_;
}

// ---- LuaFunction ----

LuaFunction LuaFunction::FromStack(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    return LuaFunction(LuaRef::MakeCore(L, idx));
}

lua_State* LuaFunction::Checked() const {
    if (!IsAlive()) throw LuaException(std::string("the Lua function reference has been released"));
    return core_->state->L;
}

// Puts the error handler at base + 1 and the function at base + 2. The caller then pushes its
// arguments, calls PCall with the same base and finally cuts the stack back to base.
int LuaFunction::BeginPCall() const {
    lua_State* L = Checked();
    int base = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->state->tracebackRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    return base;
}

void LuaFunction::PCall(int base, int nargs) const {
    lua_State* L = core_->state->L;
    // On success the results replace the function and its arguments, so the first one is at base +
    // 2, just above the handler.
    if (lua_pcall(L, nargs, LUA_MULTRET, base + 1) != 0) {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string msg = s ? std::string(s, len) : std::string("(error object is not a string)");
        lua_settop(L, base);
        throw LuaException(msg);
    }
}

void LuaFunction::EndPCall(int base) const {
    // Tests the state and not IsAlive: the function may have been disposed during its own call,
    // and the stack must still be cut back.
    if (core_ && core_->state && core_->state->alive) lua_settop(core_->state->L, base);
}

std::vector<LuaValue> LuaFunction::CallWith(std::span<const LuaValue> args) const {
    lua_State* L = Checked();
    int base = BeginPCall();
    detail::StackRestore restore{L, base};
    if (!lua_checkstack(L, int(args.size()) + 4)) throw LuaException(std::string("stack overflow"));
    for (const LuaValue& a : args) detail::PushLuaValue(L, a);
    PCall(base, int(args.size()));
    // The handler is the one slot above base that is not a result: with a base of 3 and three
    // results the top is 7, and n is 7 - 3 - 1 = 3.
    int n = lua_gettop(L) - base - 1;
    std::vector<LuaValue> out;
    out.reserve(size_t(n));
    for (int k = 0; k < n; ++k) out.push_back(detail::ToLuaValue(L, base + 2 + k));
    return out;
}

// ---- LuaTable ----

LuaTable LuaTable::FromStack(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    if (!lua_istable(L, idx)) throw std::invalid_argument("a table expected");
    return LuaTable(LuaRef::MakeCore(L, idx));
}

LuaTable LuaTable::Create(lua_State* L) {
    lua_newtable(L);
    LuaTable t(LuaRef::MakeCore(L, -1));
    lua_pop(L, 1);
    return t;
}

lua_State* LuaTable::Checked() const {
    if (!IsAlive()) throw LuaException(std::string("the Lua table reference has been released"));
    return core_->state->L;
}

LuaFunction LuaTable::GetFunction(std::string_view key) const {
    lua_State* L = Checked();
    detail::StackRestore restore{L, lua_gettop(L)};
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    // Keys inherited through __index are found too, and an error in an __index function reaches
    // the caller as LuaException.
    detail::GetFieldProtected(L, -2);
    // A missing key and a value of another type, even a table with __call, both give an empty
    // function.
    if (!lua_isfunction(L, -1)) return {};
    return LuaFunction::FromStack(L, -1);
}

size_t LuaTable::Length() const {
    lua_State* L = Checked();
    Push(L);
    // For a table lua_objlen runs no metamethod, so no protected call is needed.
    size_t n = lua_objlen(L, -1);
    lua_pop(L, 1);
    return n;
}

}  // namespace engine::lua

/*
 * Moves values between C++ and a Lua stack through one Traits specialization per type, chosen at
 * compile time. Native pointers go out through PushObject, which settles class and address, and
 * PushBox, which wraps them in an ObjectBox; they come back through ToBox, an Alive test and
 * CastTo. The call templates at the end share one order: take a checked state, note the stack
 * height, arm StackRestore, push, run, and convert the result while it still lies on the stack.
 * Failed conversions travel as ArgError, which LuaTable::Get and ReadResult turn into
 * LuaException.
 */
#pragma once
// How native values cross the Lua stack: Traits<T>::Push / Get / Is for every
// type that bound functions take or give, native objects as userdata of
// their registered class, and the definitions of the typed call templates of
// LuaFunction and LuaTable.
//
// Get never raises a Lua error: a value of the wrong kind throws ArgError,
// which the bound-function wrappers turn into a Lua error.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaClassMeta.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaInt64.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"

namespace engine::lua {

// A bad argument: which stack slot and what was expected there.
class ArgError : public std::runtime_error {
public:
    // The slot number stays apart from the text, so CaughtMessage can build "bad argument #2 to
    // 'Move' (...)", while ReadResult and LuaTable::Get use the text alone, since no argument is
    // at fault there.
    ArgError(int index, std::string text) : std::runtime_error(text), index_(index) {}
    int index() const { return index_; }

private:
    int index_;
};

namespace detail {

// Callers depend on noreturn: many Get functions end in this call without a return statement, and
// code behind a failed test goes straight on to use the box or the optional.
[[noreturn]] void ThrowArg(lua_State* L, int idx, const char* expected);
// A value's type for messages: class names for native objects.
std::string TypeNameOf(lua_State* L, int idx);

// Pushes a native object (null: nil) as userdata of class `cls`; objects of
// the engine that are destroyed push as nil. One userdata per live object.
void PushBox(lua_State* L, void* ptr, const ClassMeta* cls, std::shared_ptr<void> owner);
void PushLuaValue(lua_State* L, const LuaValue& v);
LuaValue ToLuaValue(lua_State* L, int idx);
// Value types: a table with their fields and the script library's metatable.
void PushValueTable(lua_State* L, const char* metaName, std::initializer_list<std::pair<const char*, float>> fields);
float ValueField(lua_State* L, int idx, const char* field);
bool IsValueTable(lua_State* L, int idx, const char* firstField);
// Replaces the key on top by table[key], following __index tables and
// calling __index functions in protected mode (an error throws LuaException
// with the stack back as it was).
void GetFieldProtected(lua_State* L, int tableIdx);

inline ObjectBox* ToBox(lua_State* L, int idx) {
    // lua_touserdata is null for everything but userdata, and lua_objlen of a
    // light userdata is 0: two API calls on the hot path of every method.
    auto* b = static_cast<ObjectBox*>(lua_touserdata(L, idx));
    // The size is compared before magic is read, because a userdata made by another library may be
    // smaller than an ObjectBox and would be read past its end.
    if (!b || lua_objlen(L, idx) != sizeof(ObjectBox)) return nullptr;
    // ObjectGc zeroes magic, so a box that was already finalized but is still reachable reads as
    // no box at all.
    return b->magic == kObjectBoxMagic ? b : nullptr;
}

template <class T>
const ClassMeta* MetaOf() {
    // The per-type slot is tried first and the registry lookup by type_info is the fallback. The
    // result is null for an unregistered class, so callers test it before they use the name.
    const ClassMeta* m = MetaSlot<T>::value;
    if (!m) m = ClassMetaRegistry::Find(typeid(T));
    return m;
}

// Chooses the class and the address together, because CastTo later starts from exactly this pair.
// A null pointer becomes nil even when its class is not registered, since that test comes first.
template <class T>
void PushObject(lua_State* L, T* p, std::shared_ptr<void> owner = nullptr) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    using U = std::remove_cv_t<T>;
    U* up = const_cast<U*>(p);
    const ClassMeta* cls = MetaOf<U>();
    void* raw = up;
    // typeid of an object gives its dynamic type only for polymorphic classes, and dynamic_cast to
    // void* does not compile for others; those keep the static class and the address as passed.
    if constexpr (std::is_polymorphic_v<U>) {
        // The most derived registered class, when it is the object's own.
        const std::type_info& dyn = typeid(*up);
        if (dyn != typeid(U)) {
            // If the dynamic class is not registered, the static class and pointer stay.
            // Registered classes that lie between the two are not searched for.
            if (const ClassMeta* d = ClassMetaRegistry::Find(dyn)) {
                cls = d;
                // This yields the start of the complete object, which can differ from the pointer
                // passed in. For a base that lies 16 bytes inside, up may be 0x1010 and raw
                // 0x1000, so pushes through different bases meet at one cache key in PushBox.
                raw = dynamic_cast<void*>(up);
            }
        }
    }
    if (!cls) throw std::invalid_argument(std::string("class ") + typeid(U).name() + " is not registered with the script layer");
    PushBox(L, raw, cls, std::move(owner));
}

// The object at idx as T*: nil and destroyed objects give null; a value of
// another kind throws.
template <class T>
T* GetObject(lua_State* L, int idx) {
    // A missing trailing argument counts as nil, so scripts may leave out pointer parameters at
    // the end.
    if (lua_isnoneornil(L, idx)) return nullptr;
    ObjectBox* b = ToBox(L, idx);
    if (!b) ThrowArg(L, idx, MetaOf<T>() ? MetaOf<T>()->name.c_str() : "native object");
    if (!b->Alive()) return nullptr;
    // Comparing type_info addresses is a shortcut for the common exact match. A mismatch is not
    // yet a failure: CastTo decides, and its null result means the box cannot be taken as T.
    void* p = (b->cls->type == &typeid(T)) ? b->ptr : CastTo(b->ptr, b->cls, typeid(T));
    if (!p) ThrowArg(L, idx, MetaOf<T>() ? MetaOf<T>()->name.c_str() : typeid(T).name());
    // The cast from void* is valid only because p already is the address of the T part; CastTo may
    // have moved it away from b->ptr.
    return static_cast<T*>(p);
}

// Accepts nil and destroyed objects as GetObject does, without throwing. Nil therefore fits a
// parameter of any native class and cannot tell two such overloads apart.
template <class T>
bool IsObject(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return true;
    ObjectBox* b = ToBox(L, idx);
    return b && (!b->Alive() || CastTo(b->ptr, b->cls, typeid(T)) != nullptr);
}

// `self` of a method: must be there and alive.
template <class T>
T* GetSelf(lua_State* L, int idx) {
    // Nil ends in the error below, unlike in GetObject, because ToBox finds no box in it.
    ObjectBox* b = ToBox(L, idx);
    if (!b) ThrowArg(L, idx, MetaOf<T>() ? MetaOf<T>()->name.c_str() : "native object");
    // A plain runtime_error and not an ArgError, so CaughtMessage passes the text on without a
    // "bad argument" prefix.
    if (!b->Alive()) throw std::runtime_error("attempt to use a destroyed " + b->cls->name);
    if (b->cls->type == &typeid(T)) [[likely]]
        return static_cast<T*>(b->ptr);
    void* p = CastTo(b->ptr, b->cls, typeid(T));
    if (!p) ThrowArg(L, idx, MetaOf<T>() ? MetaOf<T>()->name.c_str() : typeid(T).name());
    return static_cast<T*>(p);
}

}  // namespace detail

// The primary template marks a type as unsupported instead of failing to compile, which lets
// HasTraits ask about any type. The second parameter is there for the enable_if conditions of the
// specializations.
template <class T, class = void>
struct Traits {
    static constexpr bool kDefined = false;
};

template <class T>
concept HasTraits = Traits<T>::kDefined;

template <>
struct Traits<bool> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) {
        // Lua's truth rule is not applied: nil or 0 given for a bool is an error and does not turn
        // into false or true.
        if (lua_type(L, i) != LUA_TBOOLEAN) detail::ThrowArg(L, i, "boolean");
        return lua_toboolean(L, i) != 0;
    }
};

template <class T>
struct Traits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, T v) {
        // A Lua number is a double and holds whole numbers exactly only up to 2^53:
        // 9007199254740993 would arrive as 9007199254740992. Types of 8 bytes are boxed instead;
        // an unsigned value above the int64 maximum crosses as a negative one and Get casts it
        // back.
        if constexpr (sizeof(T) >= 8) LuaInt64::Push(L, static_cast<int64_t>(v));
        else lua_pushnumber(L, static_cast<lua_Number>(v));
    }
    // Looks at the kind and not at the range: 300 passes here for uint8_t, and Get then throws.
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER || LuaInt64::IsBox(L, i); }
    static T Get(lua_State* L, int i) {
        if constexpr (sizeof(T) < 8) {
            if (lua_type(L, i) == LUA_TNUMBER) [[likely]] {
                // Fractions are cut toward zero before the range test, so 255.9 fits uint8_t as
                // 255 and -0.5 becomes 0, while 256 throws. NaN fails both comparisons and throws
                // as well.
                double d = std::trunc(lua_tonumber(L, i));
                if (d >= double(std::numeric_limits<T>::min()) && d <= double(std::numeric_limits<T>::max()))
                    return static_cast<T>(d);
                detail::ThrowArg(L, i, "number in range");
            }
        }
        // Reached by 8-byte types for any value, and by smaller types when the slot holds
        // something other than a number, such as an int64 box.
        auto v = LuaInt64::To(L, i);
        if (!v) detail::ThrowArg(L, i, "integer");
        if constexpr (std::is_unsigned_v<T>) {
            // For 8-byte unsigned types a negative value is kept on purpose of the round trip: -1
            // becomes 2^64-1 in the final cast, undoing what Push did.
            if (*v < 0 && sizeof(T) < 8) detail::ThrowArg(L, i, "non-negative integer");
            if constexpr (sizeof(T) < 8) {
                if (uint64_t(*v) > uint64_t(std::numeric_limits<T>::max())) detail::ThrowArg(L, i, "integer in range");
            }
        } else if constexpr (sizeof(T) < 8) {
            // The comparison is made in 64 bits, before narrowing; a boxed 128 for int8_t is
            // refused here instead of wrapping to -128.
            if (*v < int64_t(std::numeric_limits<T>::min()) || *v > int64_t(std::numeric_limits<T>::max()))
                detail::ThrowArg(L, i, "integer in range");
        }
        return static_cast<T>(*v);
    }
};

template <class T>
struct Traits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool kDefined = true;
    // A float is widened exactly, so scripts see its true value: 0.1f shows up as about
    // 0.100000001, which is not equal to Lua's 0.1.
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER || LuaInt64::IsBox(L, i); }
    static T Get(lua_State* L, int i) {
        if (lua_type(L, i) == LUA_TNUMBER) [[likely]]
            return static_cast<T>(lua_tonumber(L, i));
        auto v = LuaInt64::To(L, i);
        if (!v) detail::ThrowArg(L, i, "number");
        // An int64 box is accepted as a number, but values beyond the precision of T are rounded.
        return static_cast<T>(*v);
    }
};

template <class T>
struct Traits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr bool kDefined = true;
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { Traits<U>::Push(L, static_cast<U>(v)); }
    static bool Is(lua_State* L, int i) { return Traits<U>::Is(L, i); }
    // The range of the underlying type is the sole check; a number that matches no enumerator is
    // cast all the same.
    static T Get(lua_State* L, int i) { return static_cast<T>(Traits<U>::Get(L, i)); }
};

// Texts: nil reads as empty text (use std::optional<std::string> to tell them
// apart); numbers read as their text, as Lua converts them.
template <>
struct Traits<std::string> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
    // Narrower than Get, which also converts numbers. A number thus does not match a text
    // parameter here and can be left to an overload that takes numbers.
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnoneornil(L, i); }
    static std::string Get(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TSTRING || t == LUA_TNUMBER) {
            size_t len = 0;
            // For a number this call rewrites the stack slot itself into a string. That is
            // harmless for values but would upset lua_next on a key, which is why MapTraits tests
            // key types first.
            const char* s = lua_tolstring(L, i, &len);
            return std::string(s, len);
        }
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        detail::ThrowArg(L, i, "string");
    }
};

template <>
struct Traits<std::string_view> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
    static bool Is(lua_State* L, int i) { return Traits<std::string>::Is(L, i); }
    // Valid while the value stays on the stack (the call's arguments do).
    static std::string_view Get(lua_State* L, int i) {
        // Numbers are refused here, unlike for std::string: 42 reads there as "42" and throws
        // here.
        int t = lua_type(L, i);
        if (t == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(L, i, &len);
            return std::string_view(s, len);
        }
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        detail::ThrowArg(L, i, "string");
    }
};

template <>
struct Traits<const char*> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const char* s) {
        // Null and nil map to each other both ways, so an absent text stays distinct from an empty
        // one. lua_pushstring stops at the first zero byte.
        if (s) lua_pushstring(L, s);
        else lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return Traits<std::string>::Is(L, i); }
    static const char* Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        // The type is tested first because lua_tostring would convert a number in place instead of
        // failing.
        if (lua_type(L, i) != LUA_TSTRING) detail::ThrowArg(L, i, "string");
        return lua_tostring(L, i);
    }
};

// Byte buffers are Lua strings (embedded zeros kept).
template <>
struct Traits<std::vector<uint8_t>> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const std::vector<uint8_t>& b) {
        lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnoneornil(L, i); }
    static std::vector<uint8_t> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (lua_type(L, i) != LUA_TSTRING) detail::ThrowArg(L, i, "string");
        size_t len = 0;
        const char* s = lua_tolstring(L, i, &len);
        return std::vector<uint8_t>(s, s + len);
    }
};

template <class T>
struct Traits<std::optional<T>> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) Traits<T>::Push(L, *v);
        else lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Traits<T>::Is(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        // Nil is settled before T is asked, so optional<bool> takes nil where plain bool throws.
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Traits<T>::Get(L, i);
    }
};

template <>
struct Traits<std::nullptr_t> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i); }
    // Does not look at the slot, so any value reads as nullptr; a caller that cares must ask Is
    // first.
    static std::nullptr_t Get(lua_State*, int) { return nullptr; }
};

template <>
struct Traits<LuaValue> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const LuaValue& v) { detail::PushLuaValue(L, v); }
    // True for a missing slot too: this type never rules a value out by its kind.
    static bool Is(lua_State*, int) { return true; }
    static LuaValue Get(lua_State* L, int i) { return detail::ToLuaValue(L, i); }
};

template <>
struct Traits<LuaFunction> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const LuaFunction& f) { f.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
    static LuaFunction Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::ThrowArg(L, i, "function");
        return LuaFunction::FromStack(L, i);
    }
};

template <>
struct Traits<LuaTable> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const LuaTable& t) { t.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    static LuaTable Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::ThrowArg(L, i, "table");
        return LuaTable::FromStack(L, i);
    }
};

template <>
struct Traits<LuaObject> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const LuaObject& o) { detail::PushBox(L, o.ptr(), o.cls(), o.owner()); }
    static bool Is(lua_State* L, int i) { return detail::ToBox(L, i) || lua_isnoneornil(L, i); }
    static LuaObject Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        detail::ObjectBox* b = detail::ToBox(L, i);
        if (!b) detail::ThrowArg(L, i, "native object");
        // A box whose object was destroyed reads as an empty LuaObject, the same as nil.
        if (!b->Alive()) return {};
        // Pointer, class and owner stay together, so a later Push hands PushBox the same three.
        return LuaObject(b->ptr, b->cls, b->owner);
    }
};

// Declares the traits of one value type; Push and Get are defined elsewhere. Is asks for the first
// field's name alone, so it gives the same answer for Vector3, Quaternion and Rect, which all
// start with x, and cannot tell them apart.
#define KREL_LUA_VALUE_TYPE(T, META, F0, F1, F2, F3, N)                                             \
    template <>                                                                                    \
    struct Traits<T> {                                                                             \
        static constexpr bool kDefined = true;                                                     \
        static void Push(lua_State* L, const T& v);                                                \
        static bool Is(lua_State* L, int i) { return detail::IsValueTable(L, i, #F0); }             \
        static T Get(lua_State* L, int i);                                                         \
    };
KREL_LUA_VALUE_TYPE(Vector2, "Vector2", x, y, , , 2)
KREL_LUA_VALUE_TYPE(Vector3, "Vector3", x, y, z, , 3)
KREL_LUA_VALUE_TYPE(Vector4, "Vector4", x, y, z, w, 4)
KREL_LUA_VALUE_TYPE(Color, "Color", r, g, b, a, 4)
KREL_LUA_VALUE_TYPE(Quaternion, "Quaternion", x, y, z, w, 4)
KREL_LUA_VALUE_TYPE(Rect, "Rect", x, y, width, height, 4)
#undef KREL_LUA_VALUE_TYPE

// Arrays are Lua tables 1..n.
template <class T>
struct Traits<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, int(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            Traits<T>::Push(L, v[k]);
            // Pops the element and stores it one higher than in C++: v[0] lands at index 1. An
            // element that pushes nil, such as a null pointer, leaves a hole, and the length Lua
            // reports may then end before it.
            lua_rawseti(L, -2, int(k + 1));
        }
    }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    static std::vector<T> Get(lua_State* L, int i) {
        std::vector<T> out;
        if (lua_isnoneornil(L, i)) return out;
        if (!lua_istable(L, i)) detail::ThrowArg(L, i, "table");
        // Turns a relative index into a fixed slot: -1 with five values on the stack becomes 5.
        // Pseudo-indices, from LUA_REGISTRYINDEX down, name no slot and are left alone.
        if (i < 0 && i > LUA_REGISTRYINDEX) i = lua_gettop(L) + i + 1;
        // The raw length, without metamethods. In a table with holes it may be any border, so
        // elements behind a nil can be left out.
        size_t n = lua_objlen(L, i);
        out.reserve(n);
        for (size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, int(k));
            try {
                out.push_back(Traits<T>::Get(L, -1));
            } catch (...) {
                // Takes the element off before the exception goes on, so the stack is level again;
                // with nested vectors each level removes its own element this way.
                lua_pop(L, 1);
                throw;
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

// Tables with text keys.
template <class M>
struct MapTraits {
    using V = typename M::mapped_type;
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const M& m) {
        lua_createtable(L, 0, int(m.size()));
        for (const auto& [k, v] : m) {
            lua_pushlstring(L, k.data(), k.size());
            Traits<V>::Push(L, v);
            // Pops key and value. A value that pushes nil creates no entry, so a null pointer in
            // the map does not appear on the Lua side.
            lua_rawset(L, -3);
        }
    }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    static M Get(lua_State* L, int i) {
        M out;
        if (lua_isnoneornil(L, i)) return out;
        if (!lua_istable(L, i)) detail::ThrowArg(L, i, "table");
        // Needed here because lua_next runs with a key on top: an index of -1 would then name the
        // key and not the table.
        if (i < 0 && i > LUA_REGISTRYINDEX) i = lua_gettop(L) + i + 1;
        lua_pushnil(L);
        while (lua_next(L, i)) {
            // Entries with other keys are skipped. The test also protects the traversal:
            // lua_tolstring would turn a numeric key into a string in place, and lua_next could
            // not find its position again.
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t len = 0;
                const char* k = lua_tolstring(L, -2, &len);
                try {
                    out.emplace(std::string(k, len), Traits<V>::Get(L, -1));
                } catch (...) {
                    // Both the value and the key that lua_next pushed must go, since no further
                    // lua_next call will take the key.
                    lua_pop(L, 2);
                    throw;
                }
            }
            // Drops the value and leaves the key, which the next lua_next call consumes. At the
            // end of the table lua_next has popped the key itself.
            lua_pop(L, 1);
        }
        return out;
    }
};
template <class V>
struct Traits<std::map<std::string, V>> : MapTraits<std::map<std::string, V>> {};
template <class V>
struct Traits<std::unordered_map<std::string, V>> : MapTraits<std::unordered_map<std::string, V>> {};

// Native objects.
template <class T>
struct Traits<T*, std::enable_if_t<std::is_class_v<T> && !HasTraits<std::remove_cv_t<T>>>> {
    // Pointers to classes with traits of their own, such as Vector3* or std::string*, are excluded
    // by the condition above and stay undefined.
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, T* p) { detail::PushObject(L, p); }
    static bool Is(lua_State* L, int i) { return detail::IsObject<std::remove_cv_t<T>>(L, i); }
    static T* Get(lua_State* L, int i) { return detail::GetObject<std::remove_cv_t<T>>(L, i); }
};

template <class T>
struct Traits<Ref<T>> {
    static constexpr bool kDefined = true;
    // Passes no owner, so for an engine object in a new box PushBox looks for one in AssetOwners.
    static void Push(lua_State* L, const Ref<T>& r) { detail::PushObject(L, r.Get()); }
    static bool Is(lua_State* L, int i) { return detail::IsObject<T>(L, i); }
    static Ref<T> Get(lua_State* L, int i) { return Ref<T>(detail::GetObject<T>(L, i)); }
};

template <class T>
struct Traits<std::shared_ptr<T>> {
    static constexpr bool kDefined = true;
    // The shared pointer goes along as the owner, which keeps the object alive for as long as the
    // box exists.
    static void Push(lua_State* L, const std::shared_ptr<T>& p) { detail::PushObject(L, p.get(), p); }
    static bool Is(lua_State* L, int i) { return detail::IsObject<T>(L, i); }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        T* p = detail::GetObject<T>(L, i);
        if (!p) return nullptr;
        // The aliasing constructor shares the count of the box's owner while pointing at p, which
        // may be a base part at another address. If the box has no owner, the result points at p
        // but shares no count.
        return std::shared_ptr<T>(detail::ToBox(L, i)->owner, p);
    }
};

// Multiple results.
template <class... A>
struct Traits<std::tuple<A...>> {
    static constexpr bool kDefined = true;
    static constexpr int kCount = sizeof...(A);
    static void Push(lua_State* L, const std::tuple<A...>& t) {
        // The fold runs left to right, so the first element is pushed first and the last ends on
        // top, the order Lua expects for several results. There is no Get: a tuple goes out but is
        // never read.
        std::apply([L](const auto&... v) { (Traits<std::decay_t<decltype(v)>>::Push(L, v), ...); }, t);
    }
    static bool Is(lua_State*, int) { return false; }
};

// Pushes any value that has traits (or a native object pointer).
template <class T>
void Push(lua_State* L, const T& v) {
    // A literal such as "hello" arrives as char[6], which would decay to char* and find no traits;
    // arrays are therefore sent to the const char* version.
    if constexpr (std::is_array_v<T>) Traits<const char*>::Push(L, v);
    else Traits<std::decay_t<T>>::Push(L, v);
}
inline void Push(lua_State* L, const char* s) { Traits<const char*>::Push(L, s); }

// Reads any value with traits; a native reference type reads as its object.
template <class T>
T Get(lua_State* L, int idx) {
    return Traits<T>::Get(L, idx);
}

// ---- calls -----------------------------------------------------------------

namespace detail {
// Keeps the stack at `top` on every way out.
struct StackRestore {
    lua_State* L;
    int top;
    // Runs after the return value has been built, so a function may convert stack values in its
    // return statement and still leave the stack level, also when an exception passes.
    ~StackRestore() { lua_settop(L, top); }
};
template <class R>
R ReadResult(lua_State* L, int base, int nres) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else {
        // A call without results is read as if it had returned nil: std::string gives empty text
        // and a pointer gives null, while bool refuses nil and ends in the exception below.
        if (nres == 0) {
            lua_pushnil(L);
            try {
                R r = Traits<R>::Get(L, -1);
                lua_pop(L, 1);
                return r;
            } catch (const ArgError&) {
                lua_pop(L, 1);
                throw LuaException(std::string("the function returned no value where one was expected"));
            }
        }
        try {
            // The slot at base + 1 is no result but what BeginPCall left below the function. With
            // base 3 the first result is in slot 5; later ones are ignored.
            return Traits<R>::Get(L, base + 2);
        } catch (const ArgError& e) {
            throw LuaException(std::string("bad result: ") + e.what());
        }
    }
}
}  // namespace detail

template <class... A>
std::vector<LuaValue> LuaFunction::Call(const A&... args) const {
    lua_State* L = Checked();
    int base = BeginPCall();
    detail::StackRestore restore{L, base};
    // Reserves room for the arguments and a few working slots; lua_checkstack returns 0 when the
    // stack cannot grow, and pushing anyway would write beyond it.
    if (!lua_checkstack(L, int(sizeof...(A)) + 4)) throw LuaException(std::string("stack overflow"));
    (lua::Push(L, args), ...);
    // The count is the number of C++ arguments, so each must push exactly one value; a tuple
    // pushes several and does not fit here.
    PCall(base, int(sizeof...(A)));
    int n = lua_gettop(L) - base - 1;
    std::vector<LuaValue> out;
    out.reserve(size_t(n));
    // Results are copied out one by one before StackRestore drops them.
    for (int k = 0; k < n; ++k) out.push_back(detail::ToLuaValue(L, base + 2 + k));
    return out;
}

// Same course as Call, but converts the first result straight to R without building a vector of
// LuaValue.
template <class R, class... A>
R LuaFunction::Invoke(const A&... args) const {
    lua_State* L = Checked();
    int base = BeginPCall();
    detail::StackRestore restore{L, base};
    if (!lua_checkstack(L, int(sizeof...(A)) + 4)) throw LuaException(std::string("stack overflow"));
    (lua::Push(L, args), ...);
    PCall(base, int(sizeof...(A)));
    return detail::ReadResult<R>(L, base, lua_gettop(L) - base - 1);
}

template <class T>
T LuaTable::Get(std::string_view key) const {
    lua_State* L = Checked();
    detail::StackRestore restore{L, lua_gettop(L)};
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    // The table lies at -2 under the key, and the value takes the key's place. Script code may run
    // here through __index.
    detail::GetFieldProtected(L, -2);
    try {
        // A missing field is nil at this point, so the outcome depends on T: text reads as empty,
        // bool throws and gets the field's name put in front.
        return Traits<T>::Get(L, -1);
    } catch (const ArgError& e) {
        throw LuaException("field '" + std::string(key) + "': " + e.what());
    }
}

template <class T>
T LuaTable::Get(int index) const {
    lua_State* L = Checked();
    detail::StackRestore restore{L, lua_gettop(L)};
    Push(L);
    lua_pushinteger(L, index);
    detail::GetFieldProtected(L, -2);
    try {
        return Traits<T>::Get(L, -1);
    } catch (const ArgError& e) {
        throw LuaException("index " + std::to_string(index) + ": " + e.what());
    }
}

template <class T>
void LuaTable::Set(std::string_view key, const T& value) const {
    lua_State* L = Checked();
    detail::StackRestore restore{L, lua_gettop(L)};
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua::Push(L, value);
    // A raw write: __newindex is not run, although Get does follow __index. A value that pushes
    // nil removes the field.
    lua_rawset(L, -3);
}

template <class T>
void LuaTable::Set(int index, const T& value) const {
    lua_State* L = Checked();
    detail::StackRestore restore{L, lua_gettop(L)};
    Push(L);
    lua::Push(L, value);
    // The index is used as given, counting from 1 as Lua does; no shift is made from C++ counting.
    lua_rawseti(L, -2, index);
}

template <class... A>
std::vector<LuaValue> LuaTable::CallMethod(std::string_view func, const A&... args) const {
    LuaFunction f = GetFunction(func);
    if (!f.IsAlive()) throw LuaException("no function '" + std::string(func) + "' in the table");
    // The table itself goes first, as self, which makes this the same as t:func(...) in a script.
    return f.Call(*this, args...);
}

}  // namespace engine::lua

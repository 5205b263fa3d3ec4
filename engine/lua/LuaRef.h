#pragma once
// Counted references from native code to Lua values held in the registry.
// Copies of a handle share one reference; AddRef/Dispose move its count, and
// the last Dispose releases the registry entry, after which every copy
// compares equal to null. A handle whose state has closed is null too. When
// the last copy goes without a Dispose the entry is released as well.
#include <cstddef>
#include <memory>

#include <lua.hpp>

namespace engine::lua {

namespace detail {
// Shared by a state and every reference into it.
struct StateLife {
    lua_State* L = nullptr;
    bool alive = true;
    int tracebackRef = LUA_NOREF;  // the error handler of protected calls
};
struct RefCore {
    std::shared_ptr<StateLife> state;
    int ref = LUA_NOREF;
    int count = 1;
    ~RefCore();
    bool Live() const { return ref != LUA_NOREF && ref != LUA_REFNIL && state && state->alive; }
    void Release();
};
}  // namespace detail

class LuaRef {
public:
    LuaRef() = default;
    LuaRef(std::nullptr_t) {}

    // Takes the value at `idx` of L into the registry (L may be a coroutine).
    static std::shared_ptr<detail::RefCore> MakeCore(lua_State* L, int idx);

    bool IsAlive() const { return core_ && core_->Live(); }
    explicit operator bool() const { return IsAlive(); }
    void AddRef() const;
    void Dispose() const;
    int RefCount() const { return IsAlive() ? core_->count : 0; }
    int RegistryRef() const { return IsAlive() ? core_->ref : LUA_NOREF; }
    // The main Lua thread of the state, or null.
    lua_State* GetLuaState() const { return IsAlive() ? core_->state->L : nullptr; }
    // Pushes the value (nil when released) onto L.
    void Push(lua_State* L) const;

    friend bool operator==(const LuaRef& a, std::nullptr_t) { return !a.IsAlive(); }
    // Same registry entry, or both released.
    friend bool operator==(const LuaRef& a, const LuaRef& b) {
        if (!a.IsAlive() || !b.IsAlive()) return a.IsAlive() == b.IsAlive();
        return a.core_ == b.core_;
    }
    // Whether both refer to the very same Lua value (by raw equality).
    bool RawEquals(const LuaRef& other) const;

protected:
    explicit LuaRef(std::shared_ptr<detail::RefCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::RefCore> core_;
};

}  // namespace engine::lua

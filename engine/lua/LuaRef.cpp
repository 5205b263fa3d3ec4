/*
 * Frees registry entries once their count runs out or their core is destroyed, and pushes or
 * compares the values behind them.
 */
#include "engine/lua/LuaRef.h"

namespace engine::lua {

namespace detail {
RefCore::~RefCore() { Release(); }

void RefCore::Release() {
    // The entry is freed only while the state is alive. Resetting ref lets the destructor call
    // Release again after a Dispose without a second luaL_unref.
    if (state && state->alive && ref != LUA_NOREF && ref != LUA_REFNIL) luaL_unref(state->L, LUA_REGISTRYINDEX, ref);
    ref = LUA_NOREF;
    count = 0;
}
}  // namespace detail

void LuaRef::AddRef() const {
    if (IsAlive()) ++core_->count;
}

void LuaRef::Dispose() const {
    if (!IsAlive()) return;
    if (--core_->count <= 0) core_->Release();
}

void LuaRef::Push(lua_State* L) const {
    if (IsAlive()) lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    else lua_pushnil(L);
}

bool LuaRef::RawEquals(const LuaRef& other) const {
    if (!IsAlive() || !other.IsAlive()) return IsAlive() == other.IsAlive();
    if (core_ == other.core_) return true;
    lua_State* L = core_->state->L;
    if (other.core_->state != core_->state) return false;
    Push(L);
    other.Push(L);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

}  // namespace engine::lua

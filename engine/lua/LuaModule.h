#pragma once
// Registration into a Lua module (a global table, or a table nested in
// one). Classes, functions (same name = overloads), enums, delegate
// factories and plain values.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/lua/LuaDelegate.h"
#include "engine/lua/LuaState.h"

namespace engine::lua {

template <class T>
class LuaClass;

class LuaModule {
public:
    LuaModule(LuaState& state, LuaTable table, std::string path)
        : state_(&state), table_(std::move(table)), path_(std::move(path)) {}

    // The sub-module `name` (created when missing).
    LuaModule Module(std::string_view name);

    template <class T, class Base = void>
    LuaClass<T> Class(std::string_view name);

    template <class F>
    LuaModule& Function(std::string_view name, F f) {
        std::string full = FullName(name);
        detail::OverloadSet& set = state_->Overloads(full);
        set.fns.push_back(detail::MakeFunction<false>(std::move(f)));
        lua_State* L = state_->L();
        table_.Push(L);
        lua_pushlstring(L, name.data(), name.size());
        state_->PushOverloads(set);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return *this;
    }

    template <class E>
    LuaModule& Enum(std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
        LuaModule e = Module(name);
        for (auto& [n, v] : values) e.Value(n, v);
        return *this;
    }

    // The factory `name(fn [, self])` of delegate type Sig, and permission
    // for Lua functions to stand for Sig wherever it is expected.
    template <class Sig>
    LuaModule& Delegate(std::string_view name);

    template <class T>
    LuaModule& Value(std::string_view name, const T& v) {
        lua_State* L = state_->L();
        table_.Push(L);
        lua_pushlstring(L, name.data(), name.size());
        lua::Push(L, v);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return *this;
    }

    const LuaTable& table() const { return table_; }
    const std::string& path() const { return path_; }
    LuaState& state() const { return *state_; }

private:
    std::string FullName(std::string_view name) const {
        return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
    }
    LuaState* state_;
    LuaTable table_;
    std::string path_;
};

namespace detail {
template <class Sig>
struct DelegateFactory;
template <class R, class... A>
struct DelegateFactory<R(A...)> {
    using Ops = DelegateOps<R, A...>;
};
}  // namespace detail

template <class Sig>
LuaModule& LuaModule::Delegate(std::string_view name) {
    using Ops = typename detail::DelegateFactory<Sig>::Ops;
    state_->MarkDelegateRegistered(Ops::Sig());
    lua_State* L = state_->L();
    table_.Push(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcfunction(L, &Ops::Factory);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return *this;
}

}  // namespace engine::lua

#include "engine/lua/LuaClass.h"

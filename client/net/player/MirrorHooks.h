#pragma once
// What the player and guild mirrors share: the call into a script hook with
// the mirror's view first, and the rule of a values sync.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <unordered_map>

#include "client/script/Utility/Util.h"
#include "engine/lua/LuaClassMeta.h"
#include "engine/lua/LuaValue.h"

namespace KrelGame::Network::Mirror {

// Calls the scripts' `module.func` with the view first, when a script host has bound the view's class (without
// one there is nothing to call).
template <class T>
void CallHook(const char* module, const char* func, T* view, std::initializer_list<engine::lua::LuaValue> rest = {}) {
    if (!engine::lua::detail::MetaSlot<T>::value) return;
    std::array<engine::lua::LuaValue, 4> args;  // the view and up to three more; no allocation per call
    size_t n = 0;
    args[n++] = engine::lua::LuaValue(view);
    for (const engine::lua::LuaValue& v : rest)
        if (n < args.size()) args[n++] = v;
    Tovrel::Util::CallMethod(module, func, std::span<const engine::lua::LuaValue>(args.data(), n));
}

// The calls of the scripts' `module.func` that one sync makes, each with the view first, sharing their setup;
// none when no script host has bound the view's class.
template <class T>
class HookCalls {
public:
    HookCalls(const char* module, const char* func, T* view) {
        if (engine::lua::detail::MetaSlot<T>::value) calls_.emplace(module, func, view);
    }
    template <class... A>
    void operator()(const A&... args) {
        if (calls_) calls_->Call(args...);
    }

private:
    std::optional<Tovrel::MethodCalls<T*>> calls_;
};

// Each entry in order: stored, then announced through `changed(key, delta, source)` when the source is 0 or more
// and the value really changed (an absent key reads as 0).
template <class Message, class Changed>
void SyncValues(std::unordered_map<uint32_t, int64_t>& values, const Message& message, Changed changed) {
    const int32_t source = message.source();
    for (const auto& v : message.values()) {
        int64_t& slot = values[v.key()];
        const int64_t old = slot;
        slot = v.value();
        if (source >= 0 && slot != old) changed(v.key(), slot - old, source);
    }
}

inline uint64_t VarKey(uint32_t group, uint32_t id) { return (uint64_t(group) << 32) | id; }

}  // namespace KrelGame::Network::Mirror

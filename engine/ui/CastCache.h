#pragma once
// Casts of components to the interfaces events and canvases look for, made
// once per concrete type (the engine's component lookups share the cache).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>

#include "engine/core/CastCache.h"

namespace engine::ui_detail {

// The event and canvas paths ask the same few types every frame: a small
// direct-mapped table per T answers those without scanning the shared list.
template <class T, class From>
T* CachedCast(From* p) {
    if (!p) return nullptr;
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // from `p` to its T part; kNone when it has none
    };
    constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
    thread_local Slot slots[16];
    const std::type_info* type = &typeid(*p);
    Slot& s = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 15];
    if (s.type != type) [[unlikely]] {
        T* r = engine::detail::CachedCast<T>(p);
        s.type = type;
        s.offset = r ? reinterpret_cast<const char*>(r) - reinterpret_cast<const char*>(p) : kNone;
        return r;
    }
    return s.offset == kNone
               ? nullptr
               : reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_cv_t<From>*>(p)) + s.offset);
}

}  // namespace engine::ui_detail

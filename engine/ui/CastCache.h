#pragma once
// Casts of components to the interfaces events and canvases look for, made
// once per concrete type: a failed cross-cast walks the whole class tree and
// compares type names, and the same few types are asked every frame.
#include <cstddef>
#include <limits>
#include <typeinfo>
#include <vector>

namespace engine::ui_detail {

template <class T, class From>
T* CachedCast(From* p) {
    if (!p) return nullptr;
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t offset;  // from `p` to its T part; kNone when it has none
    };
    constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
    thread_local std::vector<Seen> seen;
    const std::type_info* type = &typeid(*p);
    for (const Seen& s : seen)
        if (s.type == type)
            return s.offset == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(p) + s.offset);
    T* r = dynamic_cast<T*>(p);
    seen.push_back({type, r ? reinterpret_cast<char*>(r) - reinterpret_cast<char*>(p) : kNone});
    return r;
}

}  // namespace engine::ui_detail

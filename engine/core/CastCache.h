#pragma once
// Casts of components made once per concrete type: a failed cross-cast walks
// the whole class tree and compares type names, and lookups ask the same few
// types over and over. The place of a T part inside an object depends only on
// the object's concrete type, so one answer serves every object of that type.
#include <cstddef>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine::detail {

template <class T, class From>
T* CachedCast(From* p) {
    if (!p) return nullptr;
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t offset;  // from `p` to its T part; kNone when it has none
    };
    constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
    // Objects that static caches hold are destroyed after this thread's cache at exit: they cast uncached.
    struct Cache {
        std::vector<Seen> seen;
        bool alive = true;
        ~Cache() { alive = false; }
    };
    thread_local Cache cache;
    if (!cache.alive) return dynamic_cast<T*>(p);
    std::vector<Seen>& seen = cache.seen;
    const std::type_info* type = &typeid(*p);
    for (const Seen& s : seen)
        if (s.type == type)
            return s.offset == kNone ? nullptr
                                     : reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_cv_t<From>*>(p)) + s.offset);
    T* r = dynamic_cast<T*>(p);
    seen.push_back({type, r ? reinterpret_cast<const char*>(r) - reinterpret_cast<const char*>(p) : kNone});
    return r;
}

}  // namespace engine::detail

#pragma once
// What the binding layer knows of a native class beyond any one Lua state:
// its script name, its registered base and how to reach the base part of an
// instance. Kept for the whole process (Lua values taken out of a state may
// outlive it), filled on the main thread by class registration.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine::lua {

struct ClassMeta {
    std::string name;  // dotted script name, "Tovrel.GameManager"
    const std::type_info* type = nullptr;
    const std::type_info* baseType = nullptr;  // may be registered later
    void* (*toBase)(void*) = nullptr;          // this class's pointer -> base's pointer
    Object* (*toObject)(void*) = nullptr;      // engine objects only

    // The registered base, resolved on first use (bases may come later).
    const ClassMeta* Base() const;
    bool IsEngineObject() const { return toObject != nullptr; }

    mutable const ClassMeta* base_ = nullptr;
};

class ClassMetaRegistry {
public:
    static const ClassMeta* Find(const std::type_info& type);
    // Declares (or finds) the class; the first declaration's data stays.
    static ClassMeta& Declare(const std::type_info& type);
};

namespace detail {

// The payload of every native object crossing into Lua.
inline constexpr uint32_t kObjectBoxMagic = 0x4F424B52;  // "RKBO"
struct ObjectBox {
    uint32_t magic = kObjectBoxMagic;
    void* ptr = nullptr;  // as a pointer of `cls`'s own type
    const ClassMeta* cls = nullptr;
    engine::detail::ObjectLife* life = nullptr;  // engine objects: one count held
    std::shared_ptr<void> owner;                 // plain objects owned from Lua or shared

    bool Alive() const { return ptr && (!life || life->alive.load(std::memory_order_relaxed)); }
};

// Walks from the box's class to `target`; null when `target` is not one of
// its registered classes.
inline void* CastTo(void* ptr, const ClassMeta* from, const std::type_info& target) {
    for (const ClassMeta* c = from; c; c = c->Base()) {
        if (c->type == &target || *c->type == target) return ptr;
        if (!c->toBase) return nullptr;
        ptr = c->toBase(ptr);
    }
    return nullptr;
}

// Per-type cache of the meta pointer, set by registration.
template <class T>
struct MetaSlot {
    static inline const ClassMeta* value = nullptr;
};

}  // namespace detail
}  // namespace engine::lua

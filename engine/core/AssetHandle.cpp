/*
 * Maps an object's address to a weak reference to its owner and to its origin, so a raw pointer
 * can be turned back into a counted one. The references are weak, so the table keeps no asset
 * alive.
 */
#include "engine/core/AssetHandle.h"

#include <unordered_map>

namespace engine {

namespace {
struct Entry {
    std::weak_ptr<Object> owner;
    AssetOrigin origin;
};
struct Owners {
    std::unordered_map<const Object*, Entry> byObject;
    size_t pruneAt = 64;
};
Owners& S() {
    static Owners* s = new Owners();  // assets may outlive static destruction
    return *s;
}
}  // namespace

void AssetOwners::Track(const std::shared_ptr<Object>& owner, AssetOrigin origin) {
    if (!owner) return;
    auto& s = S();
    // Freed assets leave expired entries: drop them whenever the table doubles.
    if (s.byObject.size() >= s.pruneAt) {
        std::erase_if(s.byObject, [](const auto& kv) { return kv.second.owner.expired(); });
        // With 50 survivors the next sweep comes at 100 entries; with 10 it stays at 64.
        s.pruneAt = std::max<size_t>(64, s.byObject.size() * 2);
    }
    // Overwrites an expired entry when a new object reuses a freed address.
    s.byObject[owner.get()] = Entry{owner, std::move(origin)};
}

std::shared_ptr<Object> AssetOwners::Find(const Object* object) {
    auto& m = S().byObject;
    auto it = m.find(object);
    if (it == m.end()) return nullptr;
    std::shared_ptr<Object> owner = it->second.owner.lock();
    if (!owner || owner->IsDestroyed()) return nullptr;
    return owner;
}

// Unlike Find, still answers for a destroyed object while its owner lives.
const AssetOrigin* AssetOwners::OriginOf(const Object* object) {
    auto& m = S().byObject;
    auto it = m.find(object);
    if (it == m.end() || it->second.owner.expired()) return nullptr;
    return &it->second.origin;
}

void AssetOwners::ResetForTests() { S().byObject.clear(); }

}  // namespace engine

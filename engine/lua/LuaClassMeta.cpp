/*
 * Keeps one ClassMeta per native type in a process-wide map guarded by a mutex, and links a class
 * to its base lazily by looking up baseType.
 */
#include "engine/lua/LuaClassMeta.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine::lua {

namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::type_index, std::unique_ptr<ClassMeta>>& Map() {
    static std::unordered_map<std::type_index, std::unique_ptr<ClassMeta>> map;
    return map;
}
}  // namespace

const ClassMeta* ClassMeta::Base() const {
    if (!base_ && baseType) base_ = ClassMetaRegistry::Find(*baseType);
    return base_;
}

const ClassMeta* ClassMetaRegistry::Find(const std::type_info& type) {
    std::lock_guard lock(Mutex());
    auto it = Map().find(std::type_index(type));
    return it == Map().end() ? nullptr : it->second.get();
}

ClassMeta& ClassMetaRegistry::Declare(const std::type_info& type) {
    std::lock_guard lock(Mutex());
    // The map owns the entries through unique_ptr, so a rehash moves only the pointers and
    // references handed out earlier stay valid.
    auto& slot = Map()[std::type_index(type)];
    if (!slot) {
        slot = std::make_unique<ClassMeta>();
        slot->type = &type;
    }
    return *slot;
}

}  // namespace engine::lua

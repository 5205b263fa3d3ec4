/*
 * Stores component types and finds them by name, by type_index or by type_info address. The types_
 * list owns the entries, and the lookup maps hold plain pointers into it. Register keeps names and
 * types paired one to one, and the address map is a cache filled by lookups and emptied by each
 * registration.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry* registry = new ComponentRegistry();  // used by objects that outlive statics
    return *registry;
}

ComponentRegistry::ComponentRegistry() {
    // The plain transform: its local values are handled for every kind, it has no fields of its own.
    ComponentType t{"Transform", std::type_index(typeid(Transform))};
    t.isTransform = true;
    t.createTransform = [] { return std::unique_ptr<Transform>(); };  // GameObject::Create makes the plain one
    // Called on this object directly, since Instance() is still constructing its static at this
    // point.
    Register(std::move(t));
}

bool ComponentRegistry::Register(ComponentType type) {
    // The cache also remembers failed lookups, so a type that was looked up before its
    // registration would otherwise stay unknown.
    byInfo_.clear();
    if (type.name.empty()) {
        Log::Error("ComponentRegistry: a component type needs a name");
        return false;
    }
    auto byName = byName_.find(type.name);
    auto byType = byType_.find(type.type);
    if (byName != byName_.end() && byName->second->type != type.type) {
        Log::Error("ComponentRegistry: the type name '" + type.name + "' is taken by another type");
        return false;
    }
    if (byType != byType_.end() && byType->second->name != type.name) {
        Log::Error("ComponentRegistry: '" + type.name + "' is registered already as '" + byType->second->name + "'");
        return false;
    }
    // After the two checks, a known name can only belong to this same type. Overwriting the entry
    // in place keeps the map keys correct and earlier pointers to it valid.
    if (byName != byName_.end()) {
        *byName->second = std::move(type);
        return true;
    }
    // Each entry has its own allocation, so its address survives growth of the vector. The
    // argument is moved from here, hence the keys below are read from the stored entry.
    types_.push_back(std::make_unique<ComponentType>(std::move(type)));
    ComponentType* t = types_.back().get();
    byName_.emplace(t->name, t);
    byType_.emplace(t->type, t);
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
    auto it = byInfo_.find(&type);
    if (it != byInfo_.end()) return it->second;
    const ComponentType* t = Find(std::type_index(type));
    // Null results are cached too. If one type has several type_info objects, each address gets
    // its own entry, since the fallback compares by type_index.
    byInfo_.emplace(&type, t);
    return t;
}

// Names come in order of first registration, so "Transform" leads.
std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    out.reserve(types_.size());
    for (auto& t : types_) out.push_back(t->name);
    return out;
}

}  // namespace engine

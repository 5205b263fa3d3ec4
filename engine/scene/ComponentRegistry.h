#pragma once
// Every component type that templates, scenes and copies can hold, under its type name: a factory and the reader
// and writer of its serialised fields. The engine registers its own; the client registers its components at start:
//
//   RegisterComponent<PanelView>("PanelView",
//       [](PanelView& c, const FieldReader& f) { f.Read("title", c.title); f.Read("close", c.close); },
//       [](const PanelView& c, FieldWriter& f) { f.Write("title", c.title); f.Write("close", c.close); });
//
// Copies go through the same pair (writer of the original, reader of the copy), so a reference field written with
// FieldWriter is remapped to the copy when it points inside the copied tree. Derived transforms register as
// transform kinds (RegisterTransformKind); the plain Transform is the kind "Transform". Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace engine {

struct ComponentType {
    ComponentType(std::string name_, std::type_index type_) : name(std::move(name_)), type(type_) {}
    std::string name;
    std::type_index type;
    bool isTransform = false;
    bool isBehaviour = false;
    // Adds a component of this type to `go` (null when the object refuses it); unused for transform kinds.
    std::function<Component*(GameObject* go)> create;
    // A fresh transform of this kind, for GameObject::Create; unused for other components.
    std::function<std::unique_ptr<Transform>()> createTransform;
    std::function<void(Component& c, const FieldReader& fields)> read;
    std::function<void(const Component& c, FieldWriter& fields)> write;
};

class ComponentRegistry {
public:
    // Created with the engine's own types registered.
    static ComponentRegistry& Instance();

    // Adds a type; registering a type again under its name replaces its functions. A name that is taken by
    // another type, or a second name for one type, is refused with an error log (false).
    bool Register(ComponentType type);

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const ComponentType* Find(const std::type_info& type) const;
    const ComponentType* Find(const Component& c) const { return Find(typeid(c)); }
    std::vector<std::string> Names() const;

private:
    ComponentRegistry();
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    // Copies look types up per component: by type_info address first (hashing a type_index hashes its name).
    mutable std::unordered_map<const std::type_info*, const ComponentType*> byInfo_;
};

template <class T>
using FieldReadFn = std::function<void(T&, const FieldReader&)>;
template <class T>
using FieldWriteFn = std::function<void(const T&, FieldWriter&)>;

template <class T>
bool RegisterComponent(std::string name, FieldReadFn<T> reader = {}, FieldWriteFn<T> writer = {}) {
    static_assert(std::is_base_of_v<Component, T> && !std::is_base_of_v<Transform, T>,
                  "RegisterComponent takes components; transforms use RegisterTransformKind");
    ComponentType t{std::move(name), std::type_index(typeid(T))};
    t.isBehaviour = std::is_base_of_v<Behaviour, T>;
    t.create = [](GameObject* go) -> Component* { return go->AddComponent<T>(); };
    if (reader) t.read = [reader](Component& c, const FieldReader& f) { reader(static_cast<T&>(c), f); };
    if (writer) t.write = [writer](const Component& c, FieldWriter& f) { writer(static_cast<const T&>(c), f); };
    return ComponentRegistry::Instance().Register(std::move(t));
}

// Local position, rotation and scale are read and written for every kind; `reader` and `writer` handle the
// kind's own fields.
template <class T>
bool RegisterTransformKind(std::string name, FieldReadFn<T> reader = {}, FieldWriteFn<T> writer = {}) {
    static_assert(std::is_base_of_v<Transform, T>);
    ComponentType t{std::move(name), std::type_index(typeid(T))};
    t.isTransform = true;
    t.createTransform = [] { return std::unique_ptr<Transform>(new T()); };
    if (reader) t.read = [reader](Component& c, const FieldReader& f) { reader(static_cast<T&>(c), f); };
    if (writer) t.write = [writer](const Component& c, FieldWriter& f) { writer(static_cast<const T&>(c), f); };
    return ComponentRegistry::Instance().Register(std::move(t));
}

}  // namespace engine

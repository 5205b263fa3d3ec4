#pragma once
// Every component type that templates, scenes and copies can hold, under its type name: a factory and its
// serialised fields. The engine registers its own; the client registers its components at start. A type declares
// its fields once, as a list of (key, member) that reading, writing and copying all walk:
//
//   RegisterComponentFields<PanelView>("PanelView", [](auto& field, auto& c) {
//       field("title", c.title);
//       field("close", c.close);
//   });
//
// Any member FieldReader and FieldWriter handle can be a field. Instantiate copies declared fields member by
// member: a reference (Ref, or a list of them) that points inside the copied tree is remapped to the copy, any other
// value is copied as it is. The older form with a separate reader and writer (RegisterComponent) still works;
// its copies pass through the writer and the reader.
//
// Derived transforms (an interface layer's rect transform) register as transform kinds with RegisterTransformKind
// or RegisterTransformKindFields: local position, rotation and scale are handled for every kind, the kind's own
// fields come from its declaration, and GameObject::Create makes an object with that kind in place of the plain
// transform when a template or a copy asks for it. The plain Transform is the kind "Transform". Main thread only.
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

// Copies declared fields from an original to its copy (Instantiate is the one implementation).
class FieldCopier {
public:
    virtual ~FieldCopier() = default;
    // The copy's counterpart of an object inside the copied tree; the object itself otherwise (null when gone).
    virtual Object* Map(const Object* target) const = 0;

    template <class M>
    M Copy(const M& value) const {
        return value;
    }
    template <class R>
    Ref<R> Copy(const Ref<R>& value) const {
        Object* o = Map(value.Get());
        return Ref<R>(o ? dynamic_cast<R*>(o) : nullptr);
    }
    template <class R>
    std::vector<Ref<R>> Copy(const std::vector<Ref<R>>& value) const {
        std::vector<Ref<R>> out;
        out.reserve(value.size());
        for (auto& r : value) out.push_back(Copy(r));
        return out;
    }
};

namespace detail {
// The visitors a field declaration is walked with.
struct FieldReadVisitor {
    const FieldReader& reader;
    template <class M>
    void operator()(std::string_view key, M& member) const {
        reader.Read(key, member);
    }
};
struct FieldWriteVisitor {
    FieldWriter& writer;
    template <class M>
    void operator()(std::string_view key, const M& member) const {
        writer.Write(key, member);
    }
};
// Walks the original first (taking each member's address), then the copy in the same order.
struct FieldTakeVisitor {
    std::vector<const void*>& members;
    template <class M>
    void operator()(std::string_view, const M& member) const {
        members.push_back(&member);
    }
};
struct FieldPutVisitor {
    const std::vector<const void*>& members;
    const FieldCopier& copier;
    mutable size_t next = 0;
    template <class M>
    void operator()(std::string_view, M& member) const {
        member = copier.Copy(*static_cast<const M*>(members[next++]));
    }
};

}  // namespace detail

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
    // Declared fields only: copies every field of `original` onto `copy` (same type).
    std::function<void(const Component& original, Component& copy, FieldCopier& copier)> copy;
};

namespace detail {
template <class T, class Decl>
void SetFields(ComponentType& t, Decl decl) {
    t.read = [decl](Component& c, const FieldReader& f) {
        FieldReadVisitor v{f};
        decl(v, static_cast<T&>(c));
    };
    t.write = [decl](const Component& c, FieldWriter& f) {
        FieldWriteVisitor v{f};
        decl(v, const_cast<T&>(static_cast<const T&>(c)));  // the writer only reads
    };
    t.copy = [decl](const Component& original, Component& copy, FieldCopier& copier) {
        // Assignments only between the two walks: nothing can start another copy meanwhile.
        thread_local std::vector<const void*> members;
        members.clear();
        FieldTakeVisitor take{members};
        decl(take, const_cast<T&>(static_cast<const T&>(original)));
        FieldPutVisitor put{members, copier};
        decl(put, static_cast<T&>(copy));
    };
}
}  // namespace detail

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

// One declaration of the type's fields (see the top of this file).
template <class T, class Decl>
bool RegisterComponentFields(std::string name, Decl decl) {
    static_assert(std::is_base_of_v<Component, T> && !std::is_base_of_v<Transform, T>,
                  "RegisterComponentFields takes components; transforms use RegisterTransformKindFields");
    ComponentType t{std::move(name), std::type_index(typeid(T))};
    t.isBehaviour = std::is_base_of_v<Behaviour, T>;
    t.create = [](GameObject* go) -> Component* { return go->AddComponent<T>(); };
    detail::SetFields<T>(t, std::move(decl));
    return ComponentRegistry::Instance().Register(std::move(t));
}

// A derived transform kind with one declaration of its own fields.
template <class T, class Decl>
bool RegisterTransformKindFields(std::string name, Decl decl) {
    static_assert(std::is_base_of_v<Transform, T>);
    ComponentType t{std::move(name), std::type_index(typeid(T))};
    t.isTransform = true;
    t.createTransform = [] { return std::unique_ptr<Transform>(new T()); };
    detail::SetFields<T>(t, std::move(decl));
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

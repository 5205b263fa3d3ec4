#pragma once
// Registration of one native class: constructors, static and instance
// methods (overloads by count and Lua type), properties and fields (read and
// write, or read only), events, operators and nested types. Instances are
// userdata whose metatable follows the class tree; bases may be registered
// before or after their derived classes.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/lua/LuaModule.h"

namespace engine::lua {

namespace detail {
// Per-instance event access from Lua: obj.OnX:Add(fn [, self]) -> handle,
// obj.OnX:Remove(handle).
template <class... A>
struct EventAccess {
    Event<A...>* event;
    Ref<Object> life;  // the owner, when an engine object
    bool hasLife;
};
}  // namespace detail

template <class T>
class LuaClass {
public:
    LuaClass(LuaState& state, LuaState::ClassData& data, std::string fullName)
        : state_(&state), data_(&data), fullName_(std::move(fullName)), alias_(data.meta && data.meta->name != fullName_) {}

    // New(args...) and Class(args...): a new instance owned by Lua.
    template <class... A>
    LuaClass& Constructor() {
        return Factory([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
    }
    // New(...) through a factory (returning T*, Ref<T> or shared_ptr<T>).
    template <class F>
    LuaClass& Factory(F f) {
        return Static("New", std::move(f));
    }

    template <class F>
    LuaClass& Method(std::string_view name, F f) {
        detail::OverloadSet& set = SetFor(&data_->methods, ":", name);
        set.fns.push_back(detail::MakeFunction<true>(std::move(f)));
        state_->AddMember(*data_, Table::Methods, set);
        return *this;
    }

    template <class F>
    LuaClass& Static(std::string_view name, F f) {
        detail::OverloadSet& set = SetFor(&data_->classTable, ".", name);
        set.fns.push_back(detail::MakeFunction<false>(std::move(f)));
        SetIn(data_->classTable, name, set);
        return *this;
    }

    // Read only.
    template <class G>
    LuaClass& Property(std::string_view name, G getter) {
        detail::OverloadSet& set = PropertySet(&data_->getters, ":get_", name);
        set.fns.clear();
        set.fns.push_back(detail::MakeFunction<true>(std::move(getter)));
        state_->AddMember(*data_, Table::Getters, set);
        return *this;
    }
    template <class G, class S>
    LuaClass& Property(std::string_view name, G getter, S setter) {
        Property(name, std::move(getter));
        detail::OverloadSet& set = PropertySet(&data_->setters, ":set_", name);
        set.fns.clear();
        set.fns.push_back(detail::MakeFunction<true>(std::move(setter)));
        state_->AddMember(*data_, Table::Setters, set);
        return *this;
    }
    template <class V, class C>
    LuaClass& Field(std::string_view name, V C::*member) {
        return Property(
            name, [member](C* self) -> V { return self->*member; },
            [member](C* self, V v) { self->*member = std::move(v); });
    }
    template <class V, class C>
    LuaClass& ReadOnlyField(std::string_view name, V C::*member) {
        return Property(name, [member](C* self) -> V { return self->*member; });
    }

    template <class G>
    LuaClass& StaticProperty(std::string_view name, G getter) {
        detail::OverloadSet& set = PropertySet(&data_->staticGetters, ".get_", name);
        set.fns.clear();
        set.fns.push_back(detail::MakeFunction<false>(std::move(getter)));
        state_->AddMember(*data_, Table::StaticGetters, set);
        return *this;
    }
    template <class G, class S>
    LuaClass& StaticProperty(std::string_view name, G getter, S setter) {
        StaticProperty(name, std::move(getter));
        detail::OverloadSet& set = PropertySet(&data_->staticSetters, ".set_", name);
        set.fns.clear();
        set.fns.push_back(detail::MakeFunction<false>(std::move(setter)));
        state_->AddMember(*data_, Table::StaticSetters, set);
        return *this;
    }

    // obj.name:Add(fn [, self]) -> handle; obj.name:Remove(handle) -> bool;
    // obj.name:Count(). Lua handlers get the event's arguments.
    template <class... A, class C>
    LuaClass& Event(std::string_view name, engine::Event<A...> C::*member) {
        return Property(name, [member](C* self) {
            auto* ev = &(self->*member);
            return std::make_shared<detail::EventAccess<A...>>(detail::EventAccess<A...>{ev, LifeOf(self), std::is_base_of_v<Object, C>});
        });
    }

    // tostring(obj).
    template <class F>
    LuaClass& ToString(F f) {
        detail::OverloadSet& set = SetFor(&data_->toString, ":", "__tostring");
        set.fns.clear();
        set.fns.push_back(detail::MakeFunction<true>(std::move(f)));
        data_->toString = &set;
        return *this;
    }
    // a == b between two instances (bool(const T&, const T&)).
    template <class F>
    LuaClass& Equals(F f) {
        detail::OverloadSet& set = SetFor(&data_->equals, ":", "__eq");
        set.fns.clear();
        set.fns.push_back(detail::MakeFunction<true>(std::move(f)));
        data_->equals = &set;
        return *this;
    }
    // Any other metamethod ("__add", "__lt", "__len", ...).
    template <class F>
    LuaClass& MetaMethod(const char* name, F f) {
        detail::OverloadSet& set = SetFor(&data_->metatable, ":", name);
        set.fns.push_back(detail::MakeFunction<false>(std::move(f)));
        state_->AddMember(*data_, Table::Metatable, set);
        return *this;
    }

    // Drops the overloads registered so far for the static `name` (the next
    // Static of that name starts a new set).
    LuaClass& ClearStatic(std::string_view name) {
        SetFor(&data_->classTable, ".", name).fns.clear();
        return *this;
    }

    // The class table as a module, for nested types and enums.
    LuaModule Nested() {
        lua_State* L = state_->L();
        lua_rawgeti(L, LUA_REGISTRYINDEX, data_->classTable);
        LuaTable t = LuaTable::FromStack(L, -1);
        lua_pop(L, 1);
        return LuaModule(*state_, t, fullName_);
    }

private:
    using Table = LuaState::MemberTable;
    // A member's overload set. A class registered again under another name
    // (an alias) keeps sets of its own, by full name.
    // A property's getter or setter: a new set that replaces the old one.
    detail::OverloadSet& PropertySet(const void* slot, std::string_view sep, std::string_view name) {
        if (!alias_) return state_->NewOverloads(name);
        return SetFor(slot, sep, name);
    }
    detail::OverloadSet& SetFor(const void* slot, std::string_view sep, std::string_view name) {
        if (!alias_) return state_->Overloads(slot, name);
        std::string key;
        key.reserve(fullName_.size() + sep.size() + name.size());
        key.append(fullName_).append(sep).append(name);
        detail::OverloadSet& set = state_->Overloads(key);
        set.name = std::string(name);
        return set;
    }
    template <class C>
    static Ref<Object> LifeOf(C* self) {
        if constexpr (std::is_base_of_v<Object, C>) return Ref<Object>(static_cast<Object*>(self));
        else return {};
    }
    void SetIn(int tableRef, std::string_view name, detail::OverloadSet& set) {
        lua_State* L = state_->L();
        lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
        lua_pushlstring(L, name.data(), name.size());
        state_->PushOverloads(set);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }

    LuaState* state_;
    LuaState::ClassData* data_;
    std::string fullName_;
    bool alias_;
};

namespace detail {
void RegisterEventAccessClass(LuaState& state, const ClassMeta& meta);

template <class... A>
void EnsureEventAccess(LuaState& state) {
    using E = EventAccess<A...>;
    ClassMeta& meta = ClassMetaRegistry::Declare(typeid(E));
    if (meta.name.empty()) meta.name = "event";
    MetaSlot<E>::value = &meta;
    if (state.FindClass(&meta)) return;
    LuaState::ClassData& data = state.ClassFor(&meta);
    LuaClass<E> c(state, data, "event");
    c.Method("Add", [](E* e, LuaFunction fn, LuaTable self) -> int64_t {
        if (e->hasLife && e->life.IsNull()) throw std::runtime_error("the event's object has been destroyed");
        if (!fn.IsAlive()) throw std::runtime_error("a function expected");
        return int64_t(e->event->Add([fn, self](A... a) {
            if (!fn.IsAlive()) return;
            if (self.IsAlive()) fn.template Invoke<void>(self, a...);
            else fn.template Invoke<void>(a...);
        }));
    });
    c.Method("Remove", [](E* e, int64_t handle) -> bool {
        if (e->hasLife && e->life.IsNull()) return false;
        return e->event->Remove(EventHandle(handle));
    });
    c.Method("Count", [](E* e) -> int {
        if (e->hasLife && e->life.IsNull()) return 0;
        return int(e->event->Count());
    });
}
}  // namespace detail

template <class T, class Base>
LuaClass<T> LuaModule::Class(std::string_view name) {
    // Declared once per process; the slot spares the registry's lookup.
    ClassMeta& meta = detail::MetaSlot<T>::value ? const_cast<ClassMeta&>(*detail::MetaSlot<T>::value)
                                                 : ClassMetaRegistry::Declare(typeid(T));
    std::string full = path_.empty() ? std::string(name) : path_ + "." + std::string(name);
    if (meta.name.empty()) meta.name = full;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
        meta.baseType = &typeid(Base);
        meta.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    if constexpr (std::is_base_of_v<Object, T>) {
        meta.toObject = [](void* p) -> Object* { return static_cast<Object*>(static_cast<T*>(p)); };
    }
    detail::MetaSlot<T>::value = &meta;
    LuaState::ClassData& data = state_->ClassFor(&meta);
    lua_State* L = state_->L();
    table_.Push(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawgeti(L, LUA_REGISTRYINDEX, data.classTable);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return LuaClass<T>(*state_, data, full);
}

// Event access objects are pushed as their own small class.
template <class... A>
struct Traits<std::shared_ptr<detail::EventAccess<A...>>> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const std::shared_ptr<detail::EventAccess<A...>>& e) {
        detail::EnsureEventAccess<A...>(*LuaState::From(L));
        detail::PushObject(L, e.get(), e);
    }
    static bool Is(lua_State* L, int i) { return detail::IsObject<detail::EventAccess<A...>>(L, i); }
};

}  // namespace engine::lua

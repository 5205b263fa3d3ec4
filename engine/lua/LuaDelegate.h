/*
 * Carries std::function values through Lua as userdata holding a shared list of entries. Traits
 * pushes a function by wrapping it in a one-entry list and reads one by turning the list back into
 * a std::function. The + and - operators copy the left operand's list and push a new userdata, so
 * delegates that share a list do not see each other's changes. The call, operator and factory
 * bodies report failure by C++ exceptions, which Guard turns into Lua errors.
 */
#pragma once
// Delegates: std::function values crossing into Lua and back.
//   native -> Lua: a callable userdata (call it like a function; `+` combines
//     with a function or another delegate of the same kind, `-` removes).
//   Lua -> native: a delegate userdata gives its function; a plain Lua
//     function is accepted only where its delegate type was registered
//     (LuaModule::Delegate), whose factory `Name(fn [, self])` makes one
//     explicitly. With a self table the function is called as fn(self, ...).
// A multicast delegate calls its entries in order and answers the last result.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/lua/LuaCallable.h"
#include "engine/lua/LuaStack.h"

namespace engine::lua {

class LuaState;

namespace detail {

inline constexpr uint32_t kDelegateMagic = 0x4C47444B;  // "KDGL"
struct DelegateBox {
    uint32_t magic = kDelegateMagic;
    const std::type_info* sig = nullptr;
    std::shared_ptr<void> entries;  // std::vector<DelegateEntry<Sig>>
};

inline DelegateBox* ToDelegateBox(lua_State* L, int idx) {
    // lua_type tells full userdata from light userdata, and the size is tested before the magic is
    // read, so a shorter userdata of another kind is not read past its end.
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_objlen(L, idx) != sizeof(DelegateBox)) return nullptr;
    auto* b = static_cast<DelegateBox*>(lua_touserdata(L, idx));
    return b->magic == kDelegateMagic ? b : nullptr;
}

bool DelegateRegistered(lua_State* L, const std::type_info& sig);
void PushDelegateMeta(lua_State* L, const std::type_info& sig, void (*fill)(lua_State*));
int DelegateGc(lua_State* L);

template <class R, class... A>
struct DelegateOps {
    using Fn = std::function<R(A...)>;
    // Either native is set, or fn with an optional self table; InvokeEntry tries native first.
    struct Entry {
        Fn native;
        LuaFunction fn;
        LuaTable self;
    };
    using List = std::vector<Entry>;

    static const std::type_info& Sig() { return typeid(Fn); }

    static void PushList(lua_State* L, std::shared_ptr<List> list) {
        // An empty list reaches the script as nil, so taking the only entry out of a delegate with
        // - gives nil, not a callable that does nothing.
        if (!list || list->empty()) {
            lua_pushnil(L);
            return;
        }
        void* mem = lua_newuserdata(L, sizeof(DelegateBox));
        // Lua returns raw memory, so the box is constructed in place; its shared_ptr member must
        // exist before it can be assigned.
        auto* box = new (mem) DelegateBox();
        box->sig = &Sig();
        box->entries = std::move(list);
        PushDelegateMeta(L, Sig(), &Fill);
        lua_setmetatable(L, -2);
    }

    static std::shared_ptr<List> ListAt(lua_State* L, int idx) {
        DelegateBox* b = ToDelegateBox(L, idx);
        // The cast below from shared_ptr<void> checks nothing, so a delegate of another signature
        // has to be turned away here.
        if (!b || *b->sig != Sig()) return nullptr;
        return std::static_pointer_cast<List>(b->entries);
    }

    static R InvokeEntry(const Entry& e, A... a) {
        if (e.native) return e.native(a...);
        // A Lua function that is no longer alive is passed over without an error. It still answers
        // R{}, and as the last entry of a multicast that default becomes the whole result.
        if (!e.fn.IsAlive()) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        if (e.self.IsAlive()) return e.fn.template Invoke<R>(e.self, a...);
        return e.fn.template Invoke<R>(a...);
    }

    static Fn ToFunction(std::shared_ptr<const List> list) {
        if (!list || list->empty()) return {};
        // A lone native entry is handed back unwrapped, so a function that travels to Lua and back
        // gains no extra layer on each trip.
        if (list->size() == 1 && (*list)[0].native) return (*list)[0].native;
        // The closure shares the list and so keeps its entries alive as long as the std::function
        // or a copy of it exists.
        return [list](A... a) -> R {
            if constexpr (std::is_void_v<R>) {
                for (const Entry& e : *list) InvokeEntry(e, a...);
            } else {
                R last{};
                // The arguments are passed on without being moved, because the next entry needs
                // them too.
                for (const Entry& e : *list) last = InvokeEntry(e, a...);
                return last;
            }
        };
    }

    // Entries for the value at idx: a delegate of this kind or a function.
    static std::shared_ptr<List> EntriesOf(lua_State* L, int idx, int selfIdx) {
        // A delegate answers its own list, not a copy, so callers must treat the result as
        // read-only. A selfIdx of 0 means that no self table was given.
        if (auto list = ListAt(L, idx)) return list;
        if (lua_isfunction(L, idx)) {
            auto list = std::make_shared<List>();
            Entry e;
            e.fn = LuaFunction::FromStack(L, idx);
            if (selfIdx && lua_istable(L, selfIdx)) e.self = LuaTable::FromStack(L, selfIdx);
            list->push_back(std::move(e));
            return list;
        }
        return nullptr;
    }

    static int Guard(lua_State* L, int (*body)(lua_State*)) {
        std::string msg;
        try {
            return body(L);
        } catch (const LuaException& e) {
            msg = e.message();
        } catch (const std::exception& e) {
            msg = e.what();
        } catch (...) {
            msg = "unknown native exception";
        }
        // The text was copied out in the handlers, so the error is raised after they have ended
        // and the exception object is gone.
        return RaiseError(L, msg);
    }

    static int CallBody(lua_State* L) {
        auto list = ListAt(L, 1);
        if (!list) throw std::runtime_error("delegate expected");
        lua_remove(L, 1);
        // Read the arguments as the delegate's parameters.
        return CallWithArgs(L, ToFunction(list), std::index_sequence_for<A...>{});
    }
    template <size_t... I>
    static int CallWithArgs(lua_State* L, const Fn& fn, std::index_sequence<I...>) {
        // The braces fix the conversion order from left to right, and the tuple holds the
        // converted values until the call has returned.
        std::tuple<typename ArgOf<A>::Storage...> args{ArgOf<A>::template Get<false>(L, int(I) + 1)...};
        if constexpr (std::is_void_v<R>) {
            fn(ArgOf<A>::Pass(std::get<I>(args))...);
            return 0;
        } else {
            return PushResult<R>(L, fn(ArgOf<A>::Pass(std::get<I>(args))...));
        }
    }
    static int Call(lua_State* L) { return Guard(L, &CallBody); }

    static int AddBody(lua_State* L) {
        auto a = EntriesOf(L, 1, 0);
        auto b = EntriesOf(L, 2, 0);
        if (!a || !b) throw std::runtime_error("a delegate can only be combined with a function or a delegate of its kind");
        auto out = std::make_shared<List>(*a);
        // Left entries come first: [f, g] + h is called as f, g, h, and the result of h is the
        // answer.
        out->insert(out->end(), b->begin(), b->end());
        PushList(L, std::move(out));
        return 1;
    }
    static int Add(lua_State* L) { return Guard(L, &AddBody); }

    // Removes the last occurrence of each entry of the right operand.
    static int SubBody(lua_State* L) {
        auto a = ListAt(L, 1);
        auto b = EntriesOf(L, 2, 0);
        if (!a || !b) throw std::runtime_error("a delegate can only lose a function or a delegate of its kind");
        auto out = std::make_shared<List>(*a);
        for (const Entry& r : *b) {
            // The test comes before the decrement, so the unsigned index ends cleanly at 0. For
            // [f, g, f] minus f, index 2 matches first and [f, g] remains.
            for (size_t k = out->size(); k-- > 0;) {
                const Entry& e = (*out)[k];
                // Native entries have no identity to compare; Lua ones match by value.
                bool same = r.fn.IsAlive() && e.fn.RawEquals(r.fn) && e.self.RawEquals(r.self);
                // Function and self must both match, so the same function bound to another self
                // table stays in the list.
                if (same) {
                    out->erase(out->begin() + std::ptrdiff_t(k));
                    break;
                }
            }
        }
        PushList(L, std::move(out));
        return 1;
    }
    static int Sub(lua_State* L) { return Guard(L, &SubBody); }

    static int Eq(lua_State* L) {
        auto a = ListAt(L, 1);
        auto b = ListAt(L, 2);
        // Compares the shared lists by identity: two delegates made separately from one function
        // are unequal. The first test keeps two operands without a list from counting as equal.
        lua_pushboolean(L, a && a == b);
        return 1;
    }
    static int ToStr(lua_State* L) {
        lua_pushstring(L, "delegate");
        return 1;
    }
    // Expects the metatable on top of the stack; each lua_setfield pops the value it stores, so
    // the table is on top again at the end.
    static void Fill(lua_State* L) {
        lua_pushcfunction(L, &Call);
        lua_setfield(L, -2, "__call");
        lua_pushcfunction(L, &Add);
        lua_setfield(L, -2, "__add");
        lua_pushcfunction(L, &Sub);
        lua_setfield(L, -2, "__sub");
        lua_pushcfunction(L, &Eq);
        lua_setfield(L, -2, "__eq");
        lua_pushcfunction(L, &ToStr);
        lua_setfield(L, -2, "__tostring");
        lua_pushcfunction(L, &DelegateGc);
        lua_setfield(L, -2, "__gc");
    }

    // The factory function `Name(fn [, self])`.
    static int FactoryBody(lua_State* L) {
        if (!lua_isfunction(L, 1)) throw ArgError(1, std::string("function expected, got ") + luaL_typename(L, 1));
        PushList(L, EntriesOf(L, 1, lua_gettop(L) >= 2 ? 2 : 0));
        return 1;
    }
    static int Factory(lua_State* L) { return Guard(L, &FactoryBody); }
};

}  // namespace detail

template <class R, class... A>
struct Traits<std::function<R(A...)>> {
    using Ops = detail::DelegateOps<R, A...>;
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const std::function<R(A...)>& f) {
        // An empty function crosses as nil, and Get turns nil or a missing argument back into an
        // empty function.
        if (!f) {
            lua_pushnil(L);
            return;
        }
        auto list = std::make_shared<typename Ops::List>();
        list->push_back(typename Ops::Entry{f, {}, {}});
        Ops::PushList(L, std::move(list));
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i) || Ops::ListAt(L, i); }
    static std::function<R(A...)> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (auto list = Ops::ListAt(L, i)) return Ops::ToFunction(list);
        if (lua_isfunction(L, i)) {
            if (!detail::DelegateRegistered(L, Ops::Sig()))
                throw ArgError(i, "a Lua function cannot stand for this delegate type (not registered)");
            return Ops::ToFunction(Ops::EntriesOf(L, i, 0));
        }
        detail::ThrowArg(L, i, "delegate");
    }
};

}  // namespace engine::lua

#pragma once
// Native functions as Lua sees them: any C++ callable (function, lambda,
// member function) wrapped so that its arguments are read with Traits, its
// result pushed, and every C++ exception turned into a Lua error. Functions
// sharing one script name form an overload set, chosen by argument count and
// Lua types.
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lua/LuaStack.h"

namespace engine::lua::detail {

class NativeFunction {
public:
    virtual ~NativeFunction() = default;
    virtual int Call(lua_State* L) = 0;
    virtual bool Matches(lua_State* L) const = 0;
    int arity = 0;
    // The closure function of a set that holds only this function: it calls
    // it without the matching and the virtual call (upvalue 1: the set).
    lua_CFunction alone = nullptr;
};

// The functions of one set: nearly always a single one, kept in place
// (registration makes thousands of sets at start-up).
class FunctionList {
public:
    size_t size() const { return first_ ? 1 + more_.size() : 0; }
    bool empty() const { return !first_; }
    const std::unique_ptr<NativeFunction>& front() const { return first_; }
    const std::unique_ptr<NativeFunction>& operator[](size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
    void push_back(std::unique_ptr<NativeFunction> f) {
        if (!first_) first_ = std::move(f);
        else more_.push_back(std::move(f));
    }
    void clear() {
        first_.reset();
        more_.clear();
    }

private:
    std::unique_ptr<NativeFunction> first_;
    std::vector<std::unique_ptr<NativeFunction>> more_;
};

struct OverloadSet {
    std::string name;
    FunctionList fns;
    int Call(lua_State* L);
};

// The lua_CFunction of every overload set (upvalue 1: the set).
int OverloadThunk(lua_State* L);
// Raises the pending error message as a Lua error (never returns).
int RaiseError(lua_State* L, std::string& message);
// The Lua error message of the exception being handled (call in a catch).
std::string CaughtMessage(const OverloadSet& set);

template <class P>
struct ArgOf {
    using D = std::remove_cvref_t<P>;
    static constexpr bool kObjectRef = !HasTraits<D> && std::is_class_v<D>;
    using Storage = std::conditional_t<kObjectRef, D*, D>;

    template <bool Self>
    static Storage Get(lua_State* L, int idx) {
        if constexpr (kObjectRef) {
            if constexpr (Self) return GetSelf<D>(L, idx);
            D* p = GetObject<D>(L, idx);
            if (!p) ThrowArg(L, idx, MetaOf<D>() ? MetaOf<D>()->name.c_str() : "native object");
            return p;
        } else if constexpr (Self && std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>> &&
                             !HasTraits<std::remove_cv_t<std::remove_pointer_t<D>>>) {
            return GetSelf<std::remove_cv_t<std::remove_pointer_t<D>>>(L, idx);
        } else {
            return Traits<D>::Get(L, idx);
        }
    }
    template <bool Self>
    static bool Is(lua_State* L, int idx) {
        if constexpr (kObjectRef) {
            ObjectBox* b = ToBox(L, idx);
            return b && b->Alive() && CastTo(b->ptr, b->cls, typeid(D));
        } else {
            return Traits<D>::Is(L, idx);
        }
    }
    static decltype(auto) Pass(Storage& s) {
        if constexpr (kObjectRef) return static_cast<P>(*s);
        else return static_cast<std::conditional_t<std::is_lvalue_reference_v<P>, P, D&&>>(s);
    }
};

template <class R>
int PushResult(lua_State* L, R&& r) {
    using D = std::decay_t<R>;
    if constexpr (requires { Traits<D>::kCount; }) {
        Traits<D>::Push(L, r);
        return Traits<D>::kCount;
    } else if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<std::remove_reference_t<R>> && !HasTraits<D>) {
        PushObject(L, &r);  // a returned reference is the object itself
        return 1;
    } else {
        Traits<D>::Push(L, r);
        return 1;
    }
}

template <bool SelfFirst, class Fn, class R, class... P>
class FunctionImpl final : public NativeFunction {
public:
    explicit FunctionImpl(Fn fn) : fn_(std::move(fn)) {
        arity = int(sizeof...(P));
        alone = &Alone;
    }
    int Call(lua_State* L) override { return CallImpl(L, std::index_sequence_for<P...>{}); }
    bool Matches(lua_State* L) const override {
        if (lua_gettop(L) != int(sizeof...(P))) return false;
        return MatchImpl(L, std::index_sequence_for<P...>{});
    }

private:
    static int Alone(lua_State* L) {
        auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
        // A closure pushed while the set held only this function; the set may
        // have changed since.
        if (set->fns.size() != 1 || set->fns.front()->alone != &Alone) [[unlikely]]
            return OverloadThunk(L);
        std::string msg;
        try {
            return static_cast<FunctionImpl*>(set->fns.front().get())->CallImpl(L, std::index_sequence_for<P...>{});
        } catch (...) {
            msg = CaughtMessage(*set);
        }
        return RaiseError(L, msg);
    }
    template <size_t... I>
    // L goes unused for a function without parameters.
    int CallImpl([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
        std::tuple<typename ArgOf<P>::Storage...> args{ArgOf<P>::template Get<SelfFirst && I == 0>(L, int(I) + 1)...};
        if constexpr (std::is_void_v<R>) {
            fn_(ArgOf<P>::Pass(std::get<I>(args))...);
            return 0;
        } else {
            return PushResult<R>(L, fn_(ArgOf<P>::Pass(std::get<I>(args))...));
        }
    }
    template <size_t... I>
    bool MatchImpl([[maybe_unused]] lua_State* L, std::index_sequence<I...>) const {
        return (ArgOf<P>::template Is<SelfFirst && I == 0>(L, int(I) + 1) && ...);
    }
    Fn fn_;
};

// Deduces a callable's parameters.
template <class F>
struct CallableSig : CallableSig<decltype(&F::operator())> {};
template <class R, class... A>
struct CallableSig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct CallableSig<R (C::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct CallableSig<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct CallableSig<R (C::*)(A...) const noexcept> : CallableSig<R (C::*)(A...) const> {};
template <class R, class C, class... A>
struct CallableSig<R (C::*)(A...) noexcept> : CallableSig<R (C::*)(A...)> {};
template <class R, class... A>
struct CallableSig<R (*)(A...) noexcept> : CallableSig<R (*)(A...)> {};

template <bool SelfFirst, class Fn, class R, class Tuple>
struct MakeImpl;
template <bool SelfFirst, class Fn, class R, class... P>
struct MakeImpl<SelfFirst, Fn, R, std::tuple<P...>> {
    static std::unique_ptr<NativeFunction> Make(Fn fn) {
        return std::make_unique<FunctionImpl<SelfFirst, Fn, R, P...>>(std::move(fn));
    }
};

// A member function: `self` first.
template <class R, class C, class... A>
std::unique_ptr<NativeFunction> MakeMember(R (C::*m)(A...)) {
    auto fn = [m](C* self, A... a) -> R { return (self->*m)(std::forward<A>(a)...); };
    return std::make_unique<FunctionImpl<true, decltype(fn), R, C*, A...>>(std::move(fn));
}
template <class R, class C, class... A>
std::unique_ptr<NativeFunction> MakeMember(R (C::*m)(A...) const) {
    auto fn = [m](C* self, A... a) -> R { return (self->*m)(std::forward<A>(a)...); };
    return std::make_unique<FunctionImpl<true, decltype(fn), R, C*, A...>>(std::move(fn));
}
template <class R, class C, class... A>
std::unique_ptr<NativeFunction> MakeMember(R (C::*m)(A...) noexcept) {
    auto fn = [m](C* self, A... a) -> R { return (self->*m)(std::forward<A>(a)...); };
    return std::make_unique<FunctionImpl<true, decltype(fn), R, C*, A...>>(std::move(fn));
}
template <class R, class C, class... A>
std::unique_ptr<NativeFunction> MakeMember(R (C::*m)(A...) const noexcept) {
    auto fn = [m](C* self, A... a) -> R { return (self->*m)(std::forward<A>(a)...); };
    return std::make_unique<FunctionImpl<true, decltype(fn), R, C*, A...>>(std::move(fn));
}

// A plain callable: its parameters as Lua passes them.
template <bool SelfFirst, class F>
std::unique_ptr<NativeFunction> MakeFunction(F f) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        return MakeMember(f);
    } else if constexpr (std::is_function_v<std::remove_pointer_t<F>>) {
        using Sig = CallableSig<std::remove_cv_t<F>>;
        return MakeImpl<SelfFirst, F, typename Sig::Ret, typename Sig::Args>::Make(f);
    } else {
        using Sig = CallableSig<F>;
        return MakeImpl<SelfFirst, F, typename Sig::Ret, typename Sig::Args>::Make(std::move(f));
    }
}

}  // namespace engine::lua::detail

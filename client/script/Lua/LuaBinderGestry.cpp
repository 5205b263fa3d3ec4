#include "client/script/Lua/LuaBinderGestry.h"

#include <optional>
#include <string>
#include <vector>

#include "client/scene/Gestry/GYInputManager.h"
#include "client/scene/Gestry/GestryForLua.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/Camera.h"

namespace {
using engine::lua::ArgError;
using engine::lua::LuaFunction;
using engine::lua::LuaType;
using engine::lua::LuaValue;

const char* TypeName(const LuaValue& v) {
    switch (v.type()) {
        case LuaType::Nil: return "nil";
        case LuaType::Boolean: return "boolean";
        case LuaType::Number:
        case LuaType::Int64: return "number";
        case LuaType::String: return "string";
        case LuaType::Function: return "function";
        case LuaType::Table:
        case LuaType::Array: return "table";
        case LuaType::Object: return "userdata";
        case LuaType::Rect: return "Rect";
        default: return "value";
    }
}

// Arguments of a method: slot 1 is the instance, so argument k (from 0) is slot k + 2.
[[noreturn]] void Bad(size_t k, const char* name, const char* expected, const LuaValue& got) {
    throw ArgError(int(k) + 2, std::string(name) + ": " + expected + " expected, got " + TypeName(got));
}

std::string Key(const LuaValue& v, size_t k, const char* name) {
    if (!v.IsString()) Bad(k, name, "string", v);
    return v.ToStringRef();
}

LuaFunction OptionalFunction(const LuaValue& v, size_t k, const char* name) {
    if (v.IsNil()) return nullptr;
    if (v.type() != LuaType::Function) Bad(k, name, "function", v);
    return v.ToFunction();
}

// A script callback as a native one: a Lua error is logged and goes no further.
template <class... A>
auto Contained(LuaFunction fn) {
    return [fn = std::move(fn)](const A&... args) {
        try {
            fn.Call(args...);
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    };
}

std::vector<std::string> Names(const LuaValue& v, size_t k) {
    std::vector<std::string> out;
    if (v.IsNil()) return out;
    if (const LuaValue::Array* a = v.ToArray()) {
        for (const LuaValue& e : *a) {
            if (!e.IsString()) Bad(k, "execludeUINames", "table of strings", v);
            out.push_back(e.ToStringRef());
        }
        return out;
    }
    if (v.type() != LuaType::Table) Bad(k, "execludeUINames", "table", v);
    engine::lua::LuaTable t = v.ToTable();
    const size_t n = t.Length();
    for (size_t i = 1; i <= n; ++i) {
        LuaValue e = t.Get<LuaValue>(int(i));
        if (!e.IsString()) Bad(k, "execludeUINames", "table of strings", v);
        out.push_back(e.ToStringRef());
    }
    return out;
}

// AddTap(key, onTapTarget [, skipUI, layer, execludeUINames, onTapTargets, duration, deltaMovement]); a lone third
// argument may be the skip flag or a layer mask. Every argument is checked before anything is registered.
bool AddTapFromLua(GYInputManager* m, std::initializer_list<LuaValue> list) {
    const std::vector<LuaValue> a(list);
    const std::string key = Key(a[0], 0, "key");
    LuaFunction onTap = OptionalFunction(a[1], 1, "onTapTarget");
    bool skipUI = false;
    std::optional<int32_t> layer;
    std::vector<std::string> names;
    LuaFunction onTaps;
    float duration = 0.5f;
    float movement = 0.5f;
    if (a.size() == 3) {
        if (a[2].type() == LuaType::Boolean) skipUI = a[2].ToBool();
        else if (a[2].IsNumber()) layer = int32_t(a[2].ToInt64());
        else if (!a[2].IsNil()) Bad(2, "skipUI or layer", "boolean or number", a[2]);
    } else if (a.size() > 3) {
        if (a[2].type() == LuaType::Boolean) skipUI = a[2].ToBool();
        else if (!a[2].IsNil()) Bad(2, "skipUI", "boolean", a[2]);
        if (a[3].IsNumber()) layer = int32_t(a[3].ToInt64());
        else if (!a[3].IsNil()) Bad(3, "layer", "number", a[3]);
        if (a.size() > 4) names = Names(a[4], 4);
        if (a.size() > 5) onTaps = OptionalFunction(a[5], 5, "onTapTargets");
        if (a.size() > 6) {
            if (a[6].IsNumber()) duration = float(a[6].ToNumber());
            else if (!a[6].IsNil()) Bad(6, "duration", "number", a[6]);
        }
        if (a.size() > 7) {
            if (a[7].IsNumber()) movement = float(a[7].ToNumber());
            else if (!a[7].IsNil()) Bad(7, "deltaMovement", "number", a[7]);
        }
    }
    GYInputManager::TapCallback tap;
    if (onTap.IsAlive()) tap = Contained<engine::Transform*, engine::Vector3>(std::move(onTap));
    GYInputManager::TapsCallback taps;
    if (onTaps.IsAlive())
        taps = Contained<std::vector<engine::Transform*>, std::vector<engine::Vector3>>(std::move(onTaps));
    return m->AddTap(key, std::move(tap), skipUI, layer, names, std::move(taps), duration, movement);
}

bool AddTouchPadFromLua(GYInputManager* m, const LuaValue& key, const LuaValue& update, const LuaValue& finish,
                        const LuaValue* rect) {
    const std::string k = Key(key, 0, "key");
    LuaFunction onUpdate = OptionalFunction(update, 1, "onUpdate");
    LuaFunction onFinish = OptionalFunction(finish, 2, "onFinish");
    std::optional<engine::Rect> r;
    if (rect && !rect->IsNil()) {
        const engine::Rect* given = rect->GetIf<engine::Rect>();
        if (!given) Bad(3, "rect", "Rect", *rect);
        r = *given;
    }
    GYInputManager::PadUpdateCallback u;
    if (onUpdate.IsAlive()) u = Contained<engine::Vector2, engine::Vector2>(std::move(onUpdate));
    GYInputManager::PadFinishCallback f;
    if (onFinish.IsAlive()) f = Contained<>(std::move(onFinish));
    return m->AddTouchPad(k, std::move(u), std::move(f), r);
}
}  // namespace

void BindGestry(engine::lua::LuaState& state) {
    using M = GYInputManager;
    using V = LuaValue;
    using Str = const std::string&;
    // The class row is in the global piece; this adds its members.
    state.Global()
        .Class<M, engine::Behaviour>("GYInputManager")
        .StaticProperty("Inst", [] { return M::Inst(); })
        .StaticProperty("SceneCamera", [] { return M::SceneCamera(); })
        .Property("SceneCamera", [](M*) { return M::SceneCamera(); })
        .StaticProperty("UILayerId", [] { return M::UILayerId(); })
        .StaticProperty("EveryLayer", [] { return M::EveryLayer(); })
        .Static("ChangeCacheSize", [](int32_t size) { M::ChangeCacheSize(size); })
        .Method("AddTap", [](M* m, V k, V f) { return AddTapFromLua(m, {k, f}); })
        .Method("AddTap", [](M* m, V k, V f, V a) { return AddTapFromLua(m, {k, f, a}); })
        .Method("AddTap", [](M* m, V k, V f, V a, V b) { return AddTapFromLua(m, {k, f, a, b}); })
        .Method("AddTap", [](M* m, V k, V f, V a, V b, V c) { return AddTapFromLua(m, {k, f, a, b, c}); })
        .Method("AddTap", [](M* m, V k, V f, V a, V b, V c, V d) { return AddTapFromLua(m, {k, f, a, b, c, d}); })
        .Method("AddTap", [](M* m, V k, V f, V a, V b, V c, V d, V e) { return AddTapFromLua(m, {k, f, a, b, c, d, e}); })
        .Method("AddTap",
                [](M* m, V k, V f, V a, V b, V c, V d, V e, V g) { return AddTapFromLua(m, {k, f, a, b, c, d, e, g}); })
        .Method("EnableTap", [](M* m, Str key, bool on) { m->EnableTap(key, on); })
        .Method("RemoveTap", [](M* m, Str key) { m->RemoveTap(key); })
        .Method("AddTouchPad", [](M* m, V k, V u, V f) { return AddTouchPadFromLua(m, k, u, f, nullptr); })
        .Method("AddTouchPad", [](M* m, V k, V u, V f, V r) { return AddTouchPadFromLua(m, k, u, f, &r); })
        .Method("EnableTouchPad", [](M* m, Str key, bool on) { m->EnableTouchPad(key, on); })
        .Method("RemoveTouchPad", [](M* m, Str key) { m->RemoveTouchPad(key); })
        .Method("Clear", [](M* m) { m->Clear(); })
        .Method("Equals", [](M* m, V other) { return other.ToObjectAs<M>() == m; })
        .Equals([](const M& a, const M& b) { return &a == &b; });

    using G = GestryForLua;
    state.Global()
        .Class<G>("GestryForLua")
        .Constructor<>()
        .Method("SetMainCamera", [](G*, engine::GameObject* cam) { G::SetMainCamera(cam); })
        .Method("AddClick",
                [](G*, V name, V fn) {
                    const std::string n = Key(name, 0, "name");
                    if (fn.type() != LuaType::Function) Bad(1, "luaFunction", "function", fn);
                    G::AddClick(n, Contained<engine::GameObject*>(fn.ToFunction()));
                })
        .Method("RemoveClick", [](G*, Str name) { G::RemoveClick(name); });
}

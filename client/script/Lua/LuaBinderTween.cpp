#include "client/script/Lua/LuaBinderTween.h"

#include <functional>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// 32-bit colours reach the scripts as tables of four channel numbers 0..255
// (the delegates that take one are the only place they cross).
namespace engine::lua {
template <>
struct Traits<engine::Color32> {
    static constexpr bool kDefined = true;
    static void Push(lua_State* L, const engine::Color32& c) {
        lua_createtable(L, 0, 4);
        const std::pair<const char*, uint8_t> fields[] = {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
        for (auto& [name, v] : fields) {
            lua_pushnumber(L, v);
            lua_setfield(L, -2, name);
        }
    }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static engine::Color32 Get(lua_State* L, int i) {
        if (!lua_istable(L, i)) detail::ThrowArg(L, i, "Color32");
        uint8_t ch[4] = {};
        const char* names[] = {"r", "g", "b", "a"};
        for (int k = 0; k < 4; ++k) {
            lua_getfield(L, i, names[k]);
            const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
            lua_pop(L, 1);
            ch[k] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
};
}  // namespace engine::lua

namespace {

using engine::Tween;
using engine::TweenChain;
using engine::Tweens;
using engine::lua::LuaFunction;
using engine::lua::LuaModule;
using engine::lua::LuaState;
using TweenPtr = std::shared_ptr<Tween>;

// The script-side holder of the interface shortcuts.
struct UITweens {};

// A script function as a callback: held by the tween until it ends or is killed.
std::function<void()> Callback(const LuaFunction& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn] { fn.Call(); };
}

constexpr int kEaseCount = int(engine::Ease::InOutCubic) + 1;

void BindTweenClasses(LuaState& state) {
    LuaModule m = state.Module("KrelTween.Tweening");
    m.Enum<int>("Ease", {{"Unset", 0},
                         {"Linear", 1},
                         {"InSine", 2},
                         {"OutSine", 3},
                         {"InOutSine", 4},
                         {"InQuad", 5},
                         {"OutQuad", 6},
                         {"InOutQuad", 7},
                         {"InCubic", 8},
                         {"OutCubic", 9},
                         {"InOutCubic", 10}});
    // Setters answer the tween, so that scripts can chain them.
    m.Class<Tween>("Tween")
        .Method("Kill", [](Tween* t) { t->Kill(false); })
        .Method("Kill", [](Tween* t, bool complete) { t->Kill(complete); })
        .Method("IsActive", [](Tween* t) { return t->IsActive(); })
        .Method("IsPlaying", [](Tween* t) { return t->IsPlaying(); })
        .Method("IsComplete", [](Tween* t) { return t->IsComplete(); })
        .Method("SetEase", [](Tween* t, int ease) {
            if (ease >= 0 && ease < kEaseCount) t->SetEase(engine::Ease(ease));
            return t->shared_from_this();
        })
        .Method("SetDelay", [](Tween* t, float seconds) { return t->SetDelay(seconds).shared_from_this(); })
        .Method("SetUpdate", [](Tween* t, bool unscaled) { return t->SetUpdate(unscaled).shared_from_this(); })
        .Method("OnComplete", [](Tween* t, LuaFunction fn) { return t->OnComplete(Callback(fn)).shared_from_this(); })
        .Method("OnUpdate", [](Tween* t, LuaFunction fn) { return t->OnUpdate(Callback(fn)).shared_from_this(); })
        .Property("Target", [](Tween* t) { return t->Target(); });
    m.Class<TweenChain, Tween>("TweenChain")
        .Method("Append", [](TweenChain* c, TweenPtr t) {
            c->Append(t);
            return c->shared_from_this();
        })
        .Method("Join", [](TweenChain* c, TweenPtr t) {
            c->Join(t);
            return c->shared_from_this();
        })
        .Method("AppendInterval", [](TweenChain* c, float seconds) {
            c->AppendInterval(seconds);
            return c->shared_from_this();
        })
        .Method("AppendCallback", [](TweenChain* c, LuaFunction fn) {
            c->AppendCallback(Callback(fn));
            return c->shared_from_this();
        })
        .Property("Length", [](TweenChain* c) { return c->Length(); });
    using engine::Quaternion;
    using engine::Transform;
    using engine::Vector3;
    m.Class<Tweens>("Tweens")
        .Static("Move", [](Transform* t, Vector3 to, float s) { return Tweens::Move(t, to, s); })
        .Static("LocalMove", [](Transform* t, Vector3 to, float s) { return Tweens::LocalMove(t, to, s); })
        .Static("LocalScale", [](Transform* t, Vector3 to, float s) { return Tweens::LocalScale(t, to, s); })
        .Static("Rotate", [](Transform* t, Quaternion to, float s) { return Tweens::Rotate(t, to, s); })
        .Static("LookAt", [](Transform* t, Vector3 point, float s) { return Tweens::LookAt(t, point, s); })
        .Static("DelayedCall", [](float s, LuaFunction fn) { return Tweens::DelayedCall(s, Callback(fn)); })
        .Static("Chain", [] { return Tweens::Chain(); })
        .Static("Kill", [](engine::Object* target) { return Tweens::Kill(target); })
        .Static("Kill", [](engine::Object* target, bool complete) { return Tweens::Kill(target, complete); })
        .Static("KillAll", [] { return Tweens::KillAll(); })
        .Static("KillAll", [](bool complete) { return Tweens::KillAll(complete); })
        .Static("TotalPlaying", [] { return Tweens::TotalPlaying(); });
}

// The interface shortcuts, in the interface-tween module.
void BindInterfaceTweens(LuaState& state) {
    using engine::CanvasGroup;
    using engine::Graphic;
    LuaModule m = state.Module("KrelUITween");
    m.Class<UITweens>("UITweens")
        .Static("AnchoredMove", [](engine::RectTransform* t, engine::Vector2 to, float s) { return Tweens::AnchoredMove(t, to, s); })
        .Static("ColorTo", [](Graphic* g, engine::Color to, float s) { return Tweens::ColorTo(g, to, s); })
        .Static("Fade", [](Graphic* g, float to, float s) { return Tweens::Fade(g, to, s); })
        .Static("Fade", [](Graphic* g, float from, float to, float s) { return Tweens::Fade(g, from, to, s); })
        .Static("Fade", [](CanvasGroup* c, float to, float s) { return Tweens::Fade(c, to, s); });
}

void BindTweenDelegates(LuaState& state) {
    state.Module("KrelBase")
        .Delegate<void(TweenPtr, int32_t)>("Action_Tween_int")
        .Delegate<void(TweenPtr, float)>("Action_Tween_float")
        .Delegate<void(TweenPtr, engine::Vector2)>("Action_Tween_Vector2")
        .Delegate<void(TweenPtr, engine::Vector3)>("Action_Tween_Vector3")
        .Delegate<void(TweenPtr, engine::Vector4)>("Action_Tween_Vector4")
        .Delegate<void(TweenPtr, engine::Quaternion)>("Action_Tween_Quaternion")
        .Delegate<void(TweenPtr, engine::Color)>("Action_Tween_Color")
        .Delegate<void(TweenPtr, engine::Color32)>("Action_Tween_Color32")
        .Delegate<void(TweenPtr, engine::Rect)>("Action_Tween_Rect")
        .Delegate<void(std::shared_ptr<TweenChain>)>("Action_TweenChain");
}

}  // namespace

void BindTweens(LuaState& state) {
    BindInterfaceTweens(state);
    BindTweenClasses(state);
    BindTweenDelegates(state);
}

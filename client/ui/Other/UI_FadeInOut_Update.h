#pragma once
// The fade panel's component: a full-screen black image faded in to black or
// out to clear, and a callback when the time is up.
#include <functional>

#include "client/scene/Timer/TimerMgr.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/Graphic.h"

class UI_FadeInOut_Update : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    GameBase::TimerMgr m_kTimerMgr;
    engine::Ref<engine::Image> m_Image_Black;  // set in the template

    // Over `seconds`, then the Lua function (when set) and the callback (when set).
    void FadeIn(float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback);
    void FadeOut(float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback);
    void ClearTimers() { m_kTimerMgr.Clear(); }

    void Update() override;

private:
    void Fade(float seconds, float fromAlpha, float toAlpha, const engine::lua::LuaFunction& luaFunc,
              Callback callback);
};

// The template type (idempotent).
void RegisterFadeComponents();

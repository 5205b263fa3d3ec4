/*
 * Runs a fade as two separate parts of equal length: a tween that changes the image's alpha, and a
 * timer in m_kTimerMgr that calls back at the end. Both directions share Fade and differ only in
 * their start and end alpha. Update has to run for the callbacks to come, and clearing the timers
 * cancels the callbacks but not the tween.
 */
#include "client/ui/Other/UI_FadeInOut_Update.h"

#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "engine/core/Time.h"
#include "engine/math/Color.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

void RegisterFadeComponents() {
    if (engine::ComponentRegistry::Instance().Find("UI_FadeInOut_Update")) return;
    engine::RegisterComponentFields<UI_FadeInOut_Update>(
        "UI_FadeInOut_Update", [](auto& field, auto& c) { field("m_Image_Black", c.m_Image_Black); });
}

void UI_FadeInOut_Update::FadeIn(float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback) {
    Fade(seconds, 0.0f, 1.0f, luaFunc, std::move(callback));
}

void UI_FadeInOut_Update::FadeOut(float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback) {
    Fade(seconds, 1.0f, 0.0f, luaFunc, std::move(callback));
}

void UI_FadeInOut_Update::Fade(float seconds, float fromAlpha, float toAlpha, const engine::lua::LuaFunction& luaFunc,
                               Callback callback) {
    engine::Image* image = m_Image_Black.Get();
    // Without an image nothing is started, and neither callback will run.
    if (!image) return;
    // The image takes raycasts from here until the tween completes, which keeps input from what
    // lies behind it during the fade.
    image->SetRaycastTarget(true);
    // The tween's functions may run after the image is destroyed, so they check this reference
    // each time.
    engine::Ref<engine::Image> target(image);
    auto tween = engine::Tweens::To<engine::Color>(engine::Color{0, 0, 0, fromAlpha}, engine::Color{0, 0, 0, toAlpha},
                                                  seconds, [target](const engine::Color& c) {
                                                      if (engine::Image* i = target.Get()) i->SetColor(c);
                                                  });
    tween->SetTarget(image).SetDelay(0).OnComplete([target] {
        if (engine::Image* i = target.Get()) i->SetRaycastTarget(false);
    });
    // The Lua function goes first, and its exception is caught here so that the C++ callback still
    // runs. An exception from the C++ callback passes on to Update, which logs it.
    m_kTimerMgr.Wait(seconds, [luaFunc, callback = std::move(callback)] {
        if (luaFunc) {
            try {
                luaFunc.Call();
            } catch (const std::exception& e) {
                engine::Log::Exception(e);
            }
        }
        if (callback) callback();
    });
}

void UI_FadeInOut_Update::Update() {
    // A throwing handler is the caller's fault; it must not stop the other timers for good.
    try {
        m_kTimerMgr.OnUpdate(engine::Time::deltaTime());
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
}

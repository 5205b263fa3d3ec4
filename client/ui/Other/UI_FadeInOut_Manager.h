#pragma once
// The fade panel (a lazily made singleton). Requests made before its panel
// has loaded wait as pending; only the latest pending callbacks survive.
#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"

class UI_FadeInOut_Update;

class UI_FadeInOut_Manager {
public:
    using Callback = std::function<void()>;
    static constexpr const char* PanelPath = "UI_FadeInOut_Panel";

    // Makes the manager on first call and starts loading its panel.
    static UI_FadeInOut_Manager* GetInst();
    static std::shared_ptr<UI_FadeInOut_Manager> GetInstShared();
    static bool IsExist() { return m_instance != nullptr; }

    void FadeIn(float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback);
    void FadeOut(float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback);
    // Drops what is pending, closes the panel and drops the singleton.
    void CloseUI();

    UI_FadeInOut_Update* Panel() const { return m_UI_FadeInOut.Get(); }
    float PendingFadeIn() const { return m_fFadeInTime; }
    float PendingFadeOut() const { return m_fFadeOutTime; }

    static void ResetForTests() { m_instance.reset(); }

private:
    void OnPanel(UI_FadeInOut_Update* panel);
    void SetPending(float& time, float seconds, const engine::lua::LuaFunction& luaFunc, Callback callback);

    static inline std::shared_ptr<UI_FadeInOut_Manager> m_instance;
    engine::Ref<UI_FadeInOut_Update> m_UI_FadeInOut;
    float m_fFadeInTime = -1;
    float m_fFadeOutTime = -1;
    engine::lua::LuaFunction m_kLuaFunc;
    Callback m_kAction;
};

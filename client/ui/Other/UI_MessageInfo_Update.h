#pragma once
// One message tip: text, optional icons and an optional legacy animation.
// When the animation has played out the tip hides or destroys itself, as
// configured, and calls a Lua function.
#include <cstdint>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widgets.h"

enum class CompleteEventTypeEnum : int32_t { None = 0, Hide = 1, Destory = 2 };

class UI_MessageInfo_Update : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Image_BG;
    engine::Ref<engine::Label> m_Text;
    engine::Ref<engine::Animation> m_ani;
    engine::Ref<engine::Image> m_ImageIcon;
    engine::Ref<engine::Image> m_ImageTask;
    engine::Ref<engine::Image> m_ImageHead;
    engine::Ref<engine::Button> m_Button;
    CompleteEventTypeEnum m_CompleteType = CompleteEventTypeEnum::None;
    engine::lua::LuaFunction m_luaFunc;

    void SetMessageInfoText(const std::string& text);
    void SetMessageInfoIcon(const std::string& spriteName);
    void SetMessageTaskIcon(const std::string& spriteName);
    void SetMessageHeadIcon(const std::string& spriteName);
    void SetMessageButton(const std::string& /*icon*/, const engine::lua::LuaFunction& /*func*/) {}
    void SetCompleteFunc(engine::lua::LuaFunction func) { m_luaFunc = std::move(func); }
    void FinishEvent();

    void Awake() override;
    // The end check: also callable by the scripts.
    void Update() override;
    void OnDestroy() override;

private:
    // The end was reported for the text shown last: a tip left active after
    // its animation calls its function once per text, not every frame.
    bool ended_ = false;
};

// The template type (idempotent).
void RegisterUIMessageInfoUpdate();

/*
 * Declares the widgets and the two callbacks through which the panel reports to its owner. The
 * widget references must be filled before Awake, since Init attaches listeners only to those it
 * finds. The callbacks are read at click time, so they can be set or replaced after Awake.
 */
#pragma once
// The activation-code panel's component: it wires its own buttons and input
// when created, whoever instantiates the template.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widgets.h"

namespace KrelGame::StartUp {

class UI_Activation_Panel : public engine::Behaviour {
public:
    engine::Ref<engine::Label> text_title;
    engine::Ref<engine::Label> text_tips;
    engine::Ref<engine::Button> btn_confirm;
    engine::Ref<engine::Button> btn_cancel;
    engine::Ref<engine::Button> btn_cancel_bg;
    engine::Ref<engine::InputField> input;
    std::function<void()> _click_cancel;
    std::function<void(const std::string&)> _click_confirm;

    void Awake() override { Init(); }
    // Adds listeners and removes none, so it should run once per component.
    void Init();
    void ClickConfirm();
    void ClickCancel();
    void InputValueChanged(const std::string&) {}
    void OpenUI(bool open);
    void SetClickConfirm(std::function<void(const std::string&)> action) { _click_confirm = std::move(action); }
    void SetClickCancel(std::function<void()> action) { _click_cancel = std::move(action); }
    void SetTitleTips(const std::string& title, const std::string& tips);
};

}  // namespace KrelGame::StartUp

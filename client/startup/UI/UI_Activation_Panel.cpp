/*
 * Routes the activation panel's button and input events through the component to the callbacks its
 * owner has set. Cancel runs its callback and then hides the panel, while confirm only hands over
 * the text and leaves hiding to the callback. Widget references that are empty are skipped.
 */
#include "client/startup/UI/UI_Activation_Panel.h"

#include "engine/core/GameObject.h"

namespace KrelGame::StartUp {

void UI_Activation_Panel::Init() {
    // Listeners hold the component by handle: a destroyed panel's buttons do nothing.
    engine::Ref<UI_Activation_Panel> self(this);
    if (auto* b = btn_confirm.Get())
        b->onClick().AddListener([self] {
            if (auto* me = self.Get()) me->ClickConfirm();
        });
    // The cancel button and the background button share one action.
    for (auto* b : {btn_cancel.Get(), btn_cancel_bg.Get()}) {
        if (!b) continue;
        b->onClick().AddListener([self] {
            if (auto* me = self.Get()) me->ClickCancel();
        });
    }
    if (auto* f = input.Get())
        f->onValueChanged().AddListener([self](const std::string& text) {
            if (auto* me = self.Get()) me->InputValueChanged(text);
        });
}

void UI_Activation_Panel::ClickConfirm() {
    // Without an input field the callback still runs, with an empty string.
    if (_click_confirm) _click_confirm(input ? input->text() : std::string());
}

void UI_Activation_Panel::ClickCancel() {
    if (_click_cancel) _click_cancel();
    OpenUI(false);
}

void UI_Activation_Panel::OpenUI(bool open) { gameObject()->SetActive(open); }

void UI_Activation_Panel::SetTitleTips(const std::string& title, const std::string& tips) {
    if (auto* t = text_title.Get()) t->SetText(title);
    if (auto* t = text_tips.Get()) t->SetText(tips);
}

}  // namespace KrelGame::StartUp

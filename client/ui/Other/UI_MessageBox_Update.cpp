/*
 * Fills one message box and turns clicks on it into callbacks. Awake attaches the same click
 * handler to the button objects, the setters write labels and switch objects on or off, and
 * ButtonFunc finds out which button was hit by comparing object pointers. The callbacks are plain
 * members read at click time, so they can be set or replaced up to the moment of the click.
 */
#include "client/ui/Other/UI_MessageBox_Update.h"

#include "client/script/Lua/LuaBehaviour.h"
#include "client/ui/PanelManager.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterMessageBoxComponents() {
    if (engine::ComponentRegistry::Instance().Find("UI_MessageBox_Update")) return;
    // Only the object and label references are registered; the m_Action callbacks are not, so they
    // start empty and must be set in code.
    engine::RegisterComponentFields<UI_MessageBox_Update>("UI_MessageBox_Update", [](auto& field, auto& c) {
        field("node_dialog", c.node_dialog);
        field("btn_bg", c.btn_bg);
        field("btn_close", c.btn_close);
        field("btn_ok", c.btn_ok);
        field("text_btn_ok", c.text_btn_ok);
        field("btn_cancel", c.btn_cancel);
        field("text_btn_cancel", c.text_btn_cancel);
        field("text_title_obj", c.text_title_obj);
        field("text_title", c.text_title);
        field("text_content", c.text_content);
    });
}

void UI_MessageBox_Update::Awake() {
    // SetBtnShowState has no flag for the close button, so it stays hidden until other code
    // activates btn_close.
    if (engine::GameObject* close = btn_close.Get()) close->SetActive(false);
    if (engine::GameObject* title = text_title_obj.Get()) title->SetActive(false);
    for (engine::GameObject* button : {btn_ok.Get(), btn_cancel.Get(), btn_close.Get(), btn_bg.Get()}) {
        if (!button) continue;
        auto* binder = button->GetComponent<Tovrel::LuaBehaviour>();
        if (!binder) binder = button->AddComponent<Tovrel::LuaBehaviour>();
        // Captured as a Ref and resolved on click, so a click that arrives when the box is gone is
        // dropped.
        engine::Ref<UI_MessageBox_Update> self(this);
        binder->AddClick(button, [self](engine::GameObject* go) {
            if (UI_MessageBox_Update* box = self.Get()) box->ButtonFunc(go);
        });
    }
}

void UI_MessageBox_Update::SetTitleText(const std::string& text) {
    if (engine::Label* label = text_title.Get()) label->SetText(text);
    if (engine::GameObject* title = text_title_obj.Get()) title->SetActive(!text.empty());
}

void UI_MessageBox_Update::SetContentText(const std::string& text) {
    if (engine::Label* label = text_content.Get()) label->SetText(text);
}

void UI_MessageBox_Update::SetOkButtonText(const std::string& text) {
    if (engine::Label* label = text_btn_ok.Get()) label->SetText(text);
}

void UI_MessageBox_Update::SetCancelButtonText(const std::string& text) {
    if (engine::Label* label = text_btn_cancel.Get()) label->SetText(text);
}

void UI_MessageBox_Update::SetBtnShowState(bool ok, bool cancel, bool bg) {
    if (engine::GameObject* b = btn_ok.Get()) b->SetActive(ok);
    if (engine::GameObject* b = btn_cancel.Get()) b->SetActive(cancel);
    if (engine::GameObject* b = btn_bg.Get()) b->SetActive(bg);
}

void UI_MessageBox_Update::ButtonFunc(engine::GameObject* button) {
    // Without this check a null argument would equal the first unset button reference and run that
    // button's callback.
    if (!button) return;
    // A copy: the callback may close this box and show another.
    Callback fn;
    if (button == btn_ok.Get()) fn = m_ActionOk;
    else if (button == btn_cancel.Get()) fn = m_ActionCancel;
    else if (button == btn_close.Get()) fn = m_ActionClose;
    else if (button == btn_bg.Get()) fn = m_ActionBG;
    if (fn) fn();
}

// The true marks the panel as local, so ClosePanelUI destroys it without releasing a loaded
// resource.
void UI_MessageBox_Update::CloseUI() { Tovrel::PanelManager::ClosePanelUI(gameObject(), true); }

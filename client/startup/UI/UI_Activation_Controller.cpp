/*
 * Creates the activation panel on demand and then only shows or hides it. OpenUI reuses the panel
 * held by handle, or has PanelManager create the template, whose callback passes the panel to
 * Init. Init stores the handle and points the panel's two callbacks at this singleton.
 */
#include "client/startup/UI/UI_Activation_Controller.h"

#include "client/startup/UI/UI_LoginQueue_Panel_Update.h"
#include "client/ui/PanelManager.h"
#include "engine/core/GameObject.h"

namespace KrelGame::StartUp {

UI_Activation_Controller* UI_Activation_Controller::instance() {
    if (!_instance) _instance = new UI_Activation_Controller();
    return _instance;
}

void UI_Activation_Controller::SetInstance(UI_Activation_Controller* given) {
    // A stored instance is owned here: ResetForTests deletes it, so it must come from new.
    if (!_instance) _instance = given;
}

void UI_Activation_Controller::ResetForTests() {
    delete _instance;
    _instance = nullptr;
}

void UI_Activation_Controller::OpenUI(bool open) {
    if (auto* p = _panel.Get()) {
        p->OpenUI(open);
        return;
    }
    // Registration comes first so that the new panel carries the component the callback looks up.
    UI_LoginQueue_Panel_Update::RegisterComponents();
    Tovrel::PanelManager::CreatePanel(
        kTemplatePath,
        [this, open](engine::GameObject* go) {
            auto* p = go ? go->GetComponent<UI_Activation_Panel>() : nullptr;
            if (!p) return;
            Init(p);
            p->OpenUI(open);
        },
        false);
}

void UI_Activation_Controller::Init(UI_Activation_Panel* panel) {
    _panel = engine::Ref<UI_Activation_Panel>(panel);
    if (!panel) return;
    panel->_click_cancel = [this] { ClickCancel(); };
    panel->_click_confirm = [this](const std::string& text) { ClickConfirm(text); };
}

}  // namespace KrelGame::StartUp

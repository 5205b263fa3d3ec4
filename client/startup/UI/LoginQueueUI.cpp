/*
 * Shows, updates and closes the login queue panel through one instance made on first use. The
 * first show requests the panel and its callback keeps a reference, which later calls reuse. While
 * that reference is empty, updates and closes do nothing.
 */
#include "client/startup/UI/LoginQueueUI.h"

#include "client/ui/PanelManager.h"

namespace KrelGame::StartUp {

LoginQueueUI& LoginQueueUI::Instance() {
    if (!_instance) _instance = new LoginQueueUI();
    return *_instance;
}

void LoginQueueUI::ResetForTests() {
    delete _instance;
    _instance = nullptr;
}

void LoginQueueUI::ShowLoginQueueUI(const std::string& _sContentStr, UI_LoginQueue_Panel_Update::ClickAction _kFunc) {
    if (auto* ctrl = m_UI_Ctrl.Get()) {
        ctrl->ShowContent(_sContentStr, std::move(_kFunc));
        return;
    }
    // Done before the panel is requested, since the callback looks for this component on it.
    UI_LoginQueue_Panel_Update::RegisterComponents();
    // The template comes from a content bundle, so the panel may arrive frames later.
    Tovrel::PanelManager::CreatePanel(
        kTemplatePath,
        [this, _sContentStr, _kFunc = std::move(_kFunc)](engine::GameObject* panel) {
            auto* ctrl = panel ? panel->GetComponent<UI_LoginQueue_Panel_Update>() : nullptr;
            // Stored even when the panel or component is missing; the reference is then empty, and
            // the next show requests the panel again.
            m_UI_Ctrl = engine::Ref<UI_LoginQueue_Panel_Update>(ctrl);
            if (ctrl) ctrl->ShowContent(_sContentStr, _kFunc);
        },
        false);
}

void LoginQueueUI::UpdateContent(const std::string& _sContentStr) {
    if (auto* ctrl = m_UI_Ctrl.Get()) ctrl->UpdateContent(_sContentStr);
}

void LoginQueueUI::CloseNoticeUI() {
    if (auto* ctrl = m_UI_Ctrl.Get()) ctrl->CloseUI();
}

}  // namespace KrelGame::StartUp

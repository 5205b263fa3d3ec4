/*
 * Shows a message with one button, and registers the fields of this component and of the
 * activation panel under the names templates use. ShowContent sets the text and then attaches the
 * click action; with no action given, a click goes through ButtonFunc to CloseUI, which has
 * PanelManager close the panel.
 */
#include "client/startup/UI/UI_LoginQueue_Panel_Update.h"

#include "client/script/Lua/LuaBehaviour.h"
#include "client/startup/UI/UI_Activation_Panel.h"
#include "client/ui/PanelManager.h"
#include "engine/scene/ComponentRegistry.h"

namespace KrelGame::StartUp {

void UI_LoginQueue_Panel_Update::RegisterComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // Both types have their own check, so repeated calls register nothing twice, and one type
    // being known already does not keep the other from being registered.
    if (!registry.Find("UI_LoginQueue_Panel_Update")) {
        engine::RegisterComponentFields<UI_LoginQueue_Panel_Update>("UI_LoginQueue_Panel_Update", [](auto& field, auto& c) {
            field("m_TextContent", c.m_TextContent);
            field("m_TextBtn", c.m_TextBtn);
            field("m_Btn", c.m_Btn);
        });
    }
    if (!registry.Find("UI_Activation_Panel")) {
        engine::RegisterComponentFields<UI_Activation_Panel>("UI_Activation_Panel", [](auto& field, auto& c) {
            field("text_title", c.text_title);
            field("text_tips", c.text_tips);
            field("btn_confirm", c.btn_confirm);
            field("btn_cancel", c.btn_cancel);
            field("btn_cancel_bg", c.btn_cancel_bg);
            field("input", c.input);
        });
    }
}

void UI_LoginQueue_Panel_Update::ShowContent(const std::string& _sContent, ClickAction _kFunc) {
    UpdateContent(_sContent);
    engine::Button* btn = m_Btn.Get();
    // Without a button the message is still updated and only the click binding is left out.
    if (!btn) return;
    auto* behaviour = gameObject()->GetComponent<Tovrel::LuaBehaviour>();
    if (!behaviour) behaviour = btn->gameObject()->AddComponent<Tovrel::LuaBehaviour>();
    if (!_kFunc) {
        // The default action holds the panel by handle, so it does nothing once the panel is gone.
        engine::Ref<UI_LoginQueue_Panel_Update> self(this);
        _kFunc = [self](engine::GameObject* go) {
            if (auto* me = self.Get()) me->ButtonFunc(go);
        };
    }
    behaviour->AddClick(btn->gameObject(), std::move(_kFunc));
}

void UI_LoginQueue_Panel_Update::UpdateContent(const std::string& _sContent) {
    if (auto* label = m_TextContent.Get()) label->SetText(_sContent);
}

void UI_LoginQueue_Panel_Update::CloseUI() { Tovrel::PanelManager::ClosePanelUI(gameObject(), false); }

void UI_LoginQueue_Panel_Update::ButtonFunc(engine::GameObject*) { CloseUI(); }

}  // namespace KrelGame::StartUp

#pragma once
// The queue notice panel's component: one message and one button.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widgets.h"

namespace KrelGame::StartUp {

class UI_LoginQueue_Panel_Update : public engine::Behaviour {
public:
    using ClickAction = std::function<void(engine::GameObject*)>;

    engine::Ref<engine::Label> m_TextContent;
    engine::Ref<engine::Label> m_TextBtn;  // the button's label; nothing writes it
    engine::Ref<engine::Button> m_Btn;

    // Shows the message and binds the button to `_kFunc`, or to closing the panel when none is given.
    void ShowContent(const std::string& _sContent, ClickAction _kFunc);
    void UpdateContent(const std::string& _sContent);
    void CloseUI();
    void ButtonFunc(engine::GameObject* go);
    void ButtonClick() {}

    // The template's component type and the activation panel's, once.
    static void RegisterComponents();
};

}  // namespace KrelGame::StartUp

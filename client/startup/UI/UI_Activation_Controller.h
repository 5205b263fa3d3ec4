#pragma once
// Opens the activation-code panel from the content bundles, then shows and hides it.
#include <string>

#include "client/startup/UI/UI_Activation_Panel.h"
#include "engine/core/Ref.h"

namespace KrelGame::StartUp {

class UI_Activation_Controller {
public:
    static constexpr const char* kTemplatePath = "ui_activation_panel";

    static UI_Activation_Controller* instance();
    // Stores `given` only while no instance is stored.
    static void SetInstance(UI_Activation_Controller* given);

    void OpenUI(bool open);
    void Init(UI_Activation_Panel* panel);
    // The entered code is not used here.
    void ClickConfirm(const std::string& text) { OpenUI(false); }
    void ClickCancel() {}

    engine::Ref<UI_Activation_Panel> panel() const { return _panel; }
    static void ResetForTests();

private:
    static inline UI_Activation_Controller* _instance = nullptr;
    engine::Ref<UI_Activation_Panel> _panel;
};

}  // namespace KrelGame::StartUp

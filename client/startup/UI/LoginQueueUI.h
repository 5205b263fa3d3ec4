#pragma once
// Opens the queue notice panel from the content bundles and updates or closes it.
#include <functional>
#include <string>

#include "client/startup/UI/UI_LoginQueue_Panel_Update.h"
#include "engine/core/Ref.h"

namespace KrelGame::StartUp {

class LoginQueueUI {
public:
    static constexpr const char* kTemplatePath = "UI_LoginQueue_Panel";

    // A closed (destroyed) panel reads as none.
    engine::Ref<UI_LoginQueue_Panel_Update> m_UI_Ctrl;

    static LoginQueueUI& Instance();

    void ShowLoginQueueUI(const std::string& _sContentStr, UI_LoginQueue_Panel_Update::ClickAction _kFunc);
    void UpdateContent(const std::string& _sContentStr);
    void CloseNoticeUI();

    static void ResetForTests();

private:
    static inline LoginQueueUI* _instance = nullptr;
};

}  // namespace KrelGame::StartUp

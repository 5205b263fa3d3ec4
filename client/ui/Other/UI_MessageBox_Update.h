#pragma once
// The message box panel's component: its references are set in the built-in
// template; it routes the four buttons to the request's callbacks.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

class UI_MessageBox_Update : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    engine::Ref<engine::GameObject> node_dialog;
    engine::Ref<engine::GameObject> btn_bg;
    engine::Ref<engine::GameObject> btn_close;
    engine::Ref<engine::GameObject> btn_ok;
    engine::Ref<engine::Label> text_btn_ok;
    engine::Ref<engine::GameObject> btn_cancel;
    engine::Ref<engine::Label> text_btn_cancel;
    engine::Ref<engine::GameObject> text_title_obj;
    engine::Ref<engine::Label> text_title;
    engine::Ref<engine::Label> text_content;

    Callback m_ActionOk;
    Callback m_ActionCancel;
    Callback m_ActionClose;
    Callback m_ActionBG;

    void Awake() override;

    void SetTitleText(const std::string& text);
    void SetContentText(const std::string& text);
    void SetOkButtonText(const std::string& text);
    void SetCancelButtonText(const std::string& text);
    void SetButtonOkFunc(Callback fn) { m_ActionOk = std::move(fn); }
    void SetButtonCancelFunc(Callback fn) { m_ActionCancel = std::move(fn); }
    void SetButtonCloseFunc(Callback fn) { m_ActionClose = std::move(fn); }
    void SetButtonBGFunc(Callback fn) { m_ActionBG = std::move(fn); }
    void SetBtnShowState(bool ok, bool cancel, bool bg);
    // Runs the callback of the button that `button` is; any other object does nothing.
    void ButtonFunc(engine::GameObject* button);
    // Closes its own panel as a built-in one.
    void CloseUI();
};

// The template type (idempotent).
void RegisterMessageBoxComponents();

/*
 * Shows one box at a time and keeps replaced requests on a stack. Every show ends in the long
 * ShowMessageBox_OKCancel, which checks uniqueness, pushes and closes the current box, stores the
 * new request in m_info and fills a new panel from it. CloseUI reverses this by popping a request
 * and showing it again, or drops the manager when the stack is empty. m_info describes the latest
 * request, and UID_List holds the texts that block duplicates. The stack is static and outlives
 * the manager, while the list goes with it.
 */
#include "client/ui/Other/UI_MessageBox_Manager.h"

#include <algorithm>

#include "client/startup/language/LanguageModule.h"
#include "client/startup/language/LanguageService.h"
#include "client/ui/Other/UI_MessageBox_Update.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/core/GameObject.h"

namespace {
using KrelGame::Language::LanguageModule;

// Makes a callback that can be called even when the caller passed none. A request coming back from
// the stack is wrapped again, which only adds one inner call.
UI_MessageBox_Info::Callback Wrap(UI_MessageBox_Info::Callback fn) {
    return [fn = std::move(fn)] {
        if (fn) fn();
    };
}
}  // namespace

std::stack<UI_MessageBox_Info>& UI_MessageBox_Manager::Stack() {
    // Made with the class, never replaced: a plain drop of the manager keeps it.
    static std::stack<UI_MessageBox_Info> stack;
    return stack;
}

// Do not keep the pointer past a CloseUI that finds the stack empty: that call drops the manager,
// and the next GetInst makes a new one.
UI_MessageBox_Manager* UI_MessageBox_Manager::GetInst(engine::GameObject*) {
    if (!m_instance) m_instance = std::make_shared<UI_MessageBox_Manager>();
    return m_instance.get();
}

void UI_MessageBox_Manager::ShowMessageBox_OKCancel(const std::string& title, const std::string& text, Callback ok,
                                                    Callback cancel, Callback close, Callback bg, bool cancelBtnShow,
                                                    const std::string& okBtnText, const std::string& cancelBtnText,
                                                    bool isShowOkBtnIcon, bool needUnique, bool isPush) {
    // Only requests that are both unique and pushed are checked and listed. A second request with
    // the text of a listed one returns here, before the shown box is touched, and its callbacks
    // are dropped.
    if (needUnique && isPush) {
        if (std::find(UID_List.begin(), UID_List.end(), text) != UID_List.end()) return;
        UID_List.push_back(text);
    }
    if (m_UI_MessageBox.Get()) {
        // Must come before m_info is overwritten below, since m_info is the only record of what
        // the current box shows.
        if (isPush) Stack().push(m_info);
        CloseShownPanel();
    }
    m_info = UI_MessageBox_Info(title, text, Wrap(std::move(ok)), Wrap(std::move(cancel)), Wrap(std::move(close)),
                                Wrap(std::move(bg)), cancelBtnShow, okBtnText, cancelBtnText, isShowOkBtnIcon,
                                needUnique);
    // Template types (canvas and overlays) before the template is read.
    RegisterUIComponents();
    // The built-in template loads at once: the box exists when this returns.
    Tovrel::PanelManager::CreatePanel(
        PanelPath,
        [this](engine::GameObject* panel) {
            UI_MessageBox_Update* box = panel ? panel->GetComponent<UI_MessageBox_Update>() : nullptr;
            m_UI_MessageBox = box;
            if (!box) return;
            LanguageModule& language = LanguageModule::Instance();
            // The default title is written back, so a pushed request returns with the title it
            // had. The default button labels further down are not stored and are looked up again
            // on each show.
            if (m_info.TitleText.empty()) m_info.TitleText = language.GetBundleString(10);
            box->SetTitleText(m_info.TitleText);
            box->SetContentText(m_info.ContentText);
            box->SetButtonOkFunc(m_info.OkFunc);
            box->SetButtonCancelFunc(m_info.CancelFunc);
            box->SetButtonCloseFunc(m_info.CloseFunc);
            box->SetButtonBGFunc(m_info.BGFunc);
            // The flags stand for the ok, cancel and background buttons, in that order.
            box->SetBtnShowState(true, m_info.CancelBtnShow, false);
            box->SetOkButtonText(m_info.OkBtnText.empty() ? language.GetBundleString(5) : m_info.OkBtnText);
            box->SetCancelButtonText(m_info.CancelBtnText.empty() ? language.GetBundleString(6)
                                                                  : m_info.CancelBtnText);
        },
        true);
}

void UI_MessageBox_Manager::ShowMessageBox_OKCancel(const UI_MessageBox_Info& info) {
    // The final false skips the uniqueness check. A restored unique request is still listed from
    // its first show and would otherwise be refused. NeedUnique is passed on, so that closing the
    // box later removes its text.
    ShowMessageBox_OKCancel(info.TitleText, info.ContentText, info.OkFunc, info.CancelFunc, info.CloseFunc,
                            info.BGFunc, info.CancelBtnShow, info.OkBtnText, info.CancelBtnText,
                            info.IsShowOkBtnIcon, info.NeedUnique, false);
}

void UI_MessageBox_Manager::ShowMessageBox_OK(const std::string& title, const std::string& text, Callback ok,
                                              const std::string& okBtnText, const std::string& cancelBtnText,
                                              bool isShowOkBtnIcon, bool needUnique, bool isPush) {
    // The false hides the cancel button, and the three null callbacks become empty wrappers.
    ShowMessageBox_OKCancel(title, text, std::move(ok), nullptr, nullptr, nullptr, false, okBtnText, cancelBtnText,
                            isShowOkBtnIcon, needUnique, isPush);
}

void UI_MessageBox_Manager::ShowMessageBox_Tips(const std::string& text, Callback bg) {
    ShowMessageBox_OKCancel(LanguageService::Instance().GetLanguageHintText(212), text, nullptr, nullptr, nullptr,
                            std::move(bg), true, "", "", false, true, true);
    // Has to follow the show, because filling the panel sets the button states for an ordinary
    // box.
    if (UI_MessageBox_Update* box = m_UI_MessageBox.Get()) box->SetBtnShowState(false, false, true);
}

void UI_MessageBox_Manager::ShowMessageBox_OKCancelBg(const std::string& title, const std::string& text, Callback ok,
                                                      Callback cancel, Callback close, Callback bg) {
    ShowMessageBox_OKCancel(title, text, std::move(ok), std::move(cancel), std::move(close), std::move(bg), true, "",
                            "", false, true, true);
    if (UI_MessageBox_Update* box = m_UI_MessageBox.Get()) box->SetBtnShowState(true, true, true);
}

void UI_MessageBox_Manager::CloseShownPanel() {
    if (UI_MessageBox_Update* box = m_UI_MessageBox.Get()) box->CloseUI();
    // A null reference means no box is shown: the next request then neither pushes nor closes
    // anything.
    m_UI_MessageBox = nullptr;
}

// Suppose A is shown and B is then pushed over it: the stack holds A and m_info holds B. The first
// CloseUI closes B, unlists its text if it was unique, pops A and shows it. The second finds the
// stack empty, closes A and drops the manager.
void UI_MessageBox_Manager::CloseUI() {
    // Kept alive to the end: dropping the manager below must not free it under us.
    std::shared_ptr<UI_MessageBox_Manager> self = m_instance;
    const size_t stacked = Stack().size();
    if (m_UI_MessageBox.Get()) {
        CloseShownPanel();
        if (m_info.NeedUnique) {
            auto it = std::find(UID_List.begin(), UID_List.end(), m_info.ContentText);
            if (it != UID_List.end()) UID_List.erase(it);
        }
    }
    if (stacked > 0) {
        // Copied before the pop, which destroys the stacked entry, because the show reads the
        // texts and callbacks from it.
        UI_MessageBox_Info top = Stack().top();
        Stack().pop();
        ShowMessageBox_OKCancel(top);
    } else if (m_instance.get() == this) {
        m_instance.reset();
    }
}

// Works without a manager too: the stack can still hold requests then, and it is emptied either
// way.
void UI_MessageBox_Manager::ClearAll() {
    std::shared_ptr<UI_MessageBox_Manager> self = m_instance;
    if (self) {
        self->CloseShownPanel();
        self->UID_List.clear();
    }
    m_instance.reset();
    while (!Stack().empty()) Stack().pop();
}

// Unlike ClearAll, this does not close a panel that is on screen, but it does reset the silent
// flag.
void UI_MessageBox_Manager::ResetForTests() {
    m_instance.reset();
    while (!Stack().empty()) Stack().pop();
    isSilent = false;
}

#pragma once
// The client's own modal message box: one box on screen at a time, built from
// the built-in template so that it works before any content is loaded. A new
// request replaces the shown box and may push it, to come back when the new
// one closes; a unique request is refused while a box with the same text is
// shown or stacked. The box never closes itself: callers close it from their
// button callbacks with CloseUI().
#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "client/ui/Other/UI_MessageBox_Info.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
class UI_MessageBox_Update;

class UI_MessageBox_Manager {
public:
    using Callback = UI_MessageBox_Info::Callback;
    static constexpr const char* PanelPath = "UIPrefab/UI_MessageBox_Local";

    // The one manager, made on first call; `root` is not used.
    static UI_MessageBox_Manager* GetInst(engine::GameObject* root = nullptr);
    // Whether a manager exists now (the last close drops it).
    static bool HasInstance() { return m_instance != nullptr; }

    // The general request; every other show goes through it.
    void ShowMessageBox_OKCancel(const std::string& title, const std::string& text, Callback ok, Callback cancel,
                                 Callback close, Callback bg, bool cancelBtnShow, const std::string& okBtnText,
                                 const std::string& cancelBtnText, bool isShowOkBtnIcon, bool needUnique,
                                 bool isPush);
    // Shows a stored request again, not pushed.
    void ShowMessageBox_OKCancel(const UI_MessageBox_Info& info);
    void ShowMessageBox_OK(const std::string& title, const std::string& text, Callback ok,
                           const std::string& okBtnText, const std::string& cancelBtnText, bool isShowOkBtnIcon,
                           bool needUnique, bool isPush);
    // Only the background button stays visible.
    void ShowMessageBox_Tips(const std::string& text, Callback bg);
    void ShowMessageBox_OKCancelBg(const std::string& title, const std::string& text, Callback ok, Callback cancel,
                                   Callback close, Callback bg);

    // Closes the shown box and brings back the most recently pushed one.
    void CloseUI();
    // Closes the shown box without bringing anything back, drops the manager
    // and forgets every listed text and stacked request.
    static void ClearAll();

    static bool IsSilent() { return isSilent; }
    static void SetMessageBoxSilentModel(bool flag) { isSilent = flag; }
    void Init() {}

    // The box on screen, or null.
    UI_MessageBox_Update* MessageBox() const { return m_UI_MessageBox.Get(); }
    const UI_MessageBox_Info& Info() const { return m_info; }
    // Texts of the unique requests that are shown or stacked.
    const std::vector<std::string>& UniqueTexts() const { return UID_List; }
    static size_t StackCount() { return Stack().size(); }

    // Drops the manager, the stack and the flag (tests).
    static void ResetForTests();

private:
    static std::stack<UI_MessageBox_Info>& Stack();
    void CloseShownPanel();

    static inline bool isSilent = false;
    static inline std::shared_ptr<UI_MessageBox_Manager> m_instance;
    engine::Ref<UI_MessageBox_Update> m_UI_MessageBox;
    // Unique requests are told apart by their text itself, so two different
    // texts never block each other.
    std::vector<std::string> UID_List;
    UI_MessageBox_Info m_info;
};

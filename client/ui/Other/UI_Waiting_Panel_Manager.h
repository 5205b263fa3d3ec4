#pragma once
// The reference-counted waiting and reconnecting spinner (a lazily made
// singleton whose panel goes through the panel manager).
#include <memory>

class UI_Waiting_Panel_Manager {
public:
    static UI_Waiting_Panel_Manager* GetInstance();
    static bool IsExist() { return m_instance != nullptr; }

    // While set, the spinner stays hidden.
    void SetForceSilentMode(bool flag) { m_bForceSilent = flag; }
    bool IsForceSilent() const { return m_bForceSilent; }
    // Closes the spinner for good and drops the singleton.
    void ClosedUI();

private:
    bool m_bForceSilent = false;
    static inline std::unique_ptr<UI_Waiting_Panel_Manager> m_instance;
};

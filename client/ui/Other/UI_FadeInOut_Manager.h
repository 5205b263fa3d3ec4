#pragma once
// The fade panel (a lazily made singleton).
#include <memory>

class UI_FadeInOut_Manager {
public:
    static UI_FadeInOut_Manager* GetInst();
    static bool IsExist() { return m_instance != nullptr; }
    // Closes the panel and drops the singleton.
    void CloseUI();

private:
    static inline std::unique_ptr<UI_FadeInOut_Manager> m_instance;
};

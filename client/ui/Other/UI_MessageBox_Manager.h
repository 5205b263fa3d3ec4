#pragma once
// The client's native message box manager (a lazily made singleton). For now
// the silent flag, which callers read to skip their boxes.
#include <memory>

namespace engine {
class GameObject;
}

class UI_MessageBox_Manager {
public:
    // The one manager, made on first call; `root` is not used.
    static UI_MessageBox_Manager* GetInst(engine::GameObject* root = nullptr);

    static bool IsSilent() { return isSilent; }
    static void SetMessageBoxSilentModel(bool flag) { isSilent = flag; }
    void Init() {}

    // Drops the manager and the flag (tests).
    static void ResetForTests();

private:
    static inline bool isSilent = false;
    static inline std::unique_ptr<UI_MessageBox_Manager> m_instance;
};

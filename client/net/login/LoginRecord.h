#pragma once
// The saved per-zone role records, loaded from the preferences on first use.
#include <memory>
#include <vector>

namespace KrelGame::StartUp::Login {

class LoginRecord {
public:
    struct Data {};

    // Forgets the loaded list; the next use loads it again.
    static void ResetRecord() { m_data_list.reset(); }
    static bool IsLoaded() { return m_data_list != nullptr; }

private:
    static inline std::unique_ptr<std::vector<Data>> m_data_list;
};

}  // namespace KrelGame::StartUp::Login

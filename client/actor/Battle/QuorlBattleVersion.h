#pragma once
// Folder listings for the battle scripts.
#include <string>
#include <vector>

namespace KrelGame {

class QuorlBattleVersion {
public:
    // The files directly inside `path`; a missing or unreadable folder raises.
    static std::vector<std::string> GetPathFileList(const std::string& path);
};

}  // namespace KrelGame

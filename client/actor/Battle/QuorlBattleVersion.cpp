/*
 * Lists the regular files directly inside a folder, each joined to the path as given, and sorts
 * them so that callers get the same order on every file system.
 */
#include "client/actor/Battle/QuorlBattleVersion.h"

#include <algorithm>
#include <filesystem>

namespace KrelGame {

std::vector<std::string> QuorlBattleVersion::GetPathFileList(const std::string& path) {
    std::vector<std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) files.push_back((std::filesystem::path(path) / entry.path().filename()).string());
    // The listing's own order differs between file systems.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace KrelGame

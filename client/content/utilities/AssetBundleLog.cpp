/*
 * Hands out one shared list that callers may change; adding and writing do nothing.
 */
#include "client/content/utilities/AssetBundleLog.h"

namespace KrelGame::Utilities {

std::vector<std::string>& AssetBundleLog::logList() {
    static std::vector<std::string> list;
    return list;
}

void AssetBundleLog::add(std::string_view) {}

void AssetBundleLog::write() {}

}  // namespace KrelGame::Utilities

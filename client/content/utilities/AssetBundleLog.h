#pragma once
// Kept for the content module's callers; it records and writes nothing.
#include <string>
#include <string_view>
#include <vector>

namespace KrelGame::Utilities {

class AssetBundleLog {
public:
    static std::vector<std::string>& logList();
    static void add(std::string_view str);
    static void write();
};

}  // namespace KrelGame::Utilities

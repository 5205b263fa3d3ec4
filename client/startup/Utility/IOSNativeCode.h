#pragma once
// The other mobile platform's package facts; this client does not serve it.
#include <optional>
#include <string>

namespace KrelGame::StartUp {

class IOSNativeCode {
public:
    static std::optional<std::string> GetBuildNumber() { return std::nullopt; }
};

}  // namespace KrelGame::StartUp

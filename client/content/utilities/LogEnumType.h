#pragma once
// Log severities as bits, so a module can switch any mix of them on.
#include <cstdint>

namespace KrelGame::Utilities {

enum class LogEnumType : int32_t {
    Info = 1,
    Warning = 2,
    Error = 4,
    Exception = 8,
};

constexpr LogEnumType operator|(LogEnumType a, LogEnumType b) {
    return static_cast<LogEnumType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr LogEnumType operator&(LogEnumType a, LogEnumType b) {
    return static_cast<LogEnumType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

}  // namespace KrelGame::Utilities

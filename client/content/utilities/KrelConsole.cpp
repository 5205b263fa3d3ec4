/*
 * Decides per module which log lines reach engine::Log and forwards those that pass. The switches
 * are bit masks in one process-wide map; Enable and Disable edit a mask, and IsLogEnabled tests
 * it. Log, LogWarning and LogError go to LogModule under the default module, while LogException
 * does its own test and calls the engine directly.
 */
#include "client/content/utilities/KrelConsole.h"

namespace KrelGame::Utilities {

namespace {
constexpr LogEnumType kAllTypes[] = {LogEnumType::Info, LogEnumType::Warning, LogEnumType::Error,
                                     LogEnumType::Exception};
}

// The local static is built at the first call, so other static initializers can use it too. The
// default module starts at 4 | 8 = 12.
std::map<std::string, int32_t, std::less<>>& KrelConsole::Modules() {
    static std::map<std::string, int32_t, std::less<>> modules = {
        {std::string(DEFAULT_MODULE_NAME),
         static_cast<int32_t>(LogEnumType::Error) | static_cast<int32_t>(LogEnumType::Exception)}};
    return modules;
}

int32_t KrelConsole::ModuleBits(std::string_view moduleName) {
    auto& modules = Modules();
    auto it = modules.find(moduleName);
    return it == modules.end() ? 0 : it->second;
}

// A mix passes when all its bits are on: with a mask of 12, Error | Exception (12) passes, but
// Info | Error (5) leaves 12 & 5 = 4 and fails. A type of 0 passes for any non-empty name.
bool KrelConsole::IsLogEnabled(std::string_view moduleName, LogEnumType logType) {
    if (moduleName.empty()) return false;
    const auto bits = static_cast<int32_t>(logType);
    return (ModuleBits(moduleName) & bits) == bits;
}

void KrelConsole::Enable(std::string_view moduleName, LogEnumType logType) {
    if (moduleName.empty() || IsLogEnabled(moduleName, logType)) return;
    auto& modules = Modules();
    auto it = modules.find(moduleName);
    if (it == modules.end()) {
        // The first type switched on creates the entry: Info on "ui" stores 1, and a later Error
        // makes it 1 | 4 = 5.
        modules.emplace(std::string(moduleName), static_cast<int32_t>(logType));
    } else {
        it->second |= static_cast<int32_t>(logType);
    }
}

void KrelConsole::Enable(std::string_view moduleName, std::initializer_list<LogEnumType> logTypes) {
    for (auto t : logTypes) Enable(moduleName, t);
}

void KrelConsole::EnableAll(std::string_view moduleName) {
    for (auto t : kAllTypes) Enable(moduleName, t);
}

void KrelConsole::Disable(std::string_view moduleName, LogEnumType logType) {
    if (moduleName.empty() || !IsLogEnabled(moduleName, logType)) return;
    auto& modules = Modules();
    auto it = modules.find(moduleName);
    if (it == modules.end()) return;  // only a type of 0 passes for a missing module
    // Clears just the given bits: 12 & ~4 = 8 turns errors off and keeps exceptions. The entry
    // stays in the map even at 0.
    it->second &= ~static_cast<int32_t>(logType);
}

void KrelConsole::Disable(std::string_view moduleName, std::initializer_list<LogEnumType> logTypes) {
    for (auto t : logTypes) Disable(moduleName, t);
}

void KrelConsole::DisableAll(std::string_view moduleName) {
    for (auto t : kAllTypes) Disable(moduleName, t);
}

void KrelConsole::LogModule(std::string_view moduleName, LogEnumType logType, std::string_view message,
                            const engine::LogContext* context) {
    if (!IsLogEnabled(moduleName, logType)) return;
    switch (logType) {
        case LogEnumType::Info: engine::Log::Info(message, context); break;
        case LogEnumType::Warning: engine::Log::Warning(message, context); break;
        case LogEnumType::Error: engine::Log::Error(message, context); break;
        default: break;  // exceptions and mixes have no line form
    }
}

// With the starting mask, 12 & 1 = 0, so this writes nothing until Info is enabled for the default
// module.
void KrelConsole::Log(std::string_view message, const engine::LogContext* context) {
    LogModule(DEFAULT_MODULE_NAME, LogEnumType::Info, message, context);
}

void KrelConsole::LogWarning(std::string_view message, const engine::LogContext* context) {
    LogModule(DEFAULT_MODULE_NAME, LogEnumType::Warning, message, context);
}

void KrelConsole::LogError(std::string_view message, const engine::LogContext* context) {
    LogModule(DEFAULT_MODULE_NAME, LogEnumType::Error, message, context);
}

void KrelConsole::LogException(const std::exception& exception, const engine::LogContext* context) {
    if (!IsLogEnabled(DEFAULT_MODULE_NAME, LogEnumType::Exception)) return;
    engine::Log::Exception(exception, context);
}

void KrelConsole::LogException(std::exception_ptr exception, const engine::LogContext* context) {
    if (!exception || !IsLogEnabled(DEFAULT_MODULE_NAME, LogEnumType::Exception)) return;
    engine::Log::Exception(exception, context);
}

}  // namespace KrelGame::Utilities

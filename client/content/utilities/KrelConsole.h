/*
 * Offers static logging calls that test a module's severity bits before anything reaches the
 * engine's log. Callers switch severities on with Enable or EnableAll; the writing calls then
 * consult IsLogEnabled, and the formatting templates do so before they build the text. The calls
 * without a module name use DEFAULT_MODULE_NAME. The switches live in the one map behind Modules,
 * with no lock around it, so calls from several threads could race.
 */
#pragma once
// Log filter by module: each named module switches its severities on and off.
// Only "default" (errors and exceptions) is on at start; an unknown module has
// nothing on. Main thread only.
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "client/content/utilities/LogEnumType.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::Utilities {

class KrelConsole {
public:
    static constexpr std::string_view DEFAULT_MODULE_NAME = "default";

    static bool IsLogEnabled(std::string_view moduleName, LogEnumType logType);
    // An empty name is ignored; a name not seen before gets an entry, so modules need no
    // registration.
    static void Enable(std::string_view moduleName, LogEnumType logType);
    static void Enable(std::string_view moduleName, std::initializer_list<LogEnumType> logTypes);
    static void EnableAll(std::string_view moduleName);
    // For a module without an entry this does nothing and adds none.
    static void Disable(std::string_view moduleName, LogEnumType logType);
    static void Disable(std::string_view moduleName, std::initializer_list<LogEnumType> logTypes);
    static void DisableAll(std::string_view moduleName);

    // Info, Warning and Error write a line; any other value writes nothing.
    static void LogModule(std::string_view moduleName, LogEnumType logType, std::string_view message,
                          const engine::LogContext* context = nullptr);

    // Formatting happens only when the line passes the filter.
    template <class... A>
    static void LogModuleFormat(std::string_view moduleName, LogEnumType logType, std::string_view format,
                                const A&... args) {
        // The caller has evaluated the arguments already, even for a blocked line, so costly ones
        // still cost. LogModule repeats this test before it writes.
        if (!IsLogEnabled(moduleName, logType)) return;
        LogModule(moduleName, logType, engine::Format(format, args...));
    }
    // The third argument picks the overload: a LogContext pointer selects this one, a format text
    // the one above.
    template <class... A>
    static void LogModuleFormat(std::string_view moduleName, LogEnumType logType, const engine::LogContext* context,
                                std::string_view format, const A&... args) {
        if (!IsLogEnabled(moduleName, logType)) return;
        LogModule(moduleName, logType, engine::Format(format, args...), context);
    }

    static void Log(std::string_view message, const engine::LogContext* context = nullptr);
    template <class... A>
    static void LogFormat(std::string_view format, const A&... args) {
        LogModuleFormat(DEFAULT_MODULE_NAME, LogEnumType::Info, format, args...);
    }
    template <class... A>
    static void LogFormat(const engine::LogContext* context, std::string_view format, const A&... args) {
        LogModuleFormat(DEFAULT_MODULE_NAME, LogEnumType::Info, context, format, args...);
    }
    // Gated as a plain line, written with the engine log type given.
    template <class... A>
    static void LogFormat(engine::LogType type, const engine::LogContext* context, std::string_view format,
                          const A&... args) {
        // The Info bit decides, whatever type is given: with the starting mask of 12, even an
        // error type writes nothing until Info is on. The line goes straight to the engine, since
        // LogModule can't carry an engine type.
        if (!IsLogEnabled(DEFAULT_MODULE_NAME, LogEnumType::Info)) return;
        engine::Log::Write(type, engine::Format(format, args...), context);
    }

    static void LogWarning(std::string_view message, const engine::LogContext* context = nullptr);
    template <class... A>
    static void LogWarningFormat(std::string_view format, const A&... args) {
        LogModuleFormat(DEFAULT_MODULE_NAME, LogEnumType::Warning, format, args...);
    }
    template <class... A>
    static void LogWarningFormat(const engine::LogContext* context, std::string_view format, const A&... args) {
        LogModuleFormat(DEFAULT_MODULE_NAME, LogEnumType::Warning, context, format, args...);
    }

    static void LogError(std::string_view message, const engine::LogContext* context = nullptr);
    template <class... A>
    static void LogErrorFormat(std::string_view format, const A&... args) {
        LogModuleFormat(DEFAULT_MODULE_NAME, LogEnumType::Error, format, args...);
    }
    template <class... A>
    static void LogErrorFormat(const engine::LogContext* context, std::string_view format, const A&... args) {
        LogModuleFormat(DEFAULT_MODULE_NAME, LogEnumType::Error, context, format, args...);
    }

    // Needs the Exception bit, not Error: switching Error off leaves exceptions logged.
    static void LogException(const std::exception& exception, const engine::LogContext* context = nullptr);
    // A null pointer is ignored, such as std::current_exception() gives outside a handler.
    static void LogException(std::exception_ptr exception, const engine::LogContext* context = nullptr);

private:
    // The enabled bits of a module, 0 when it has no entry.
    static int32_t ModuleBits(std::string_view moduleName);
    // Maps a module name to an OR of LogEnumType values. std::less<> lets find take a string_view
    // without building a std::string.
    static std::map<std::string, int32_t, std::less<>>& Modules();
};

}  // namespace KrelGame::Utilities

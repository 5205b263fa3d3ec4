/*
 * Splits a Lua error into text and traceback, or joins the two for what().
 */
#include "engine/lua/LuaException.h"

namespace engine::lua {

namespace {
constexpr const char* kTracebackHead = "\nstack traceback:";

std::string Join(const std::string& message, const std::string& traceback) {
    return traceback.empty() ? message : message + "\n" + traceback;
}
}  // namespace

LuaException::LuaException(const std::string& full) : std::runtime_error(full) {
    auto at = full.find(kTracebackHead);
    if (at == std::string::npos) {
        message_ = full;
    } else {
        message_ = full.substr(0, at);
        // Skips only the newline, so the traceback starts at its heading.
        traceback_ = full.substr(at + 1);
    }
}

// The base is initialised first, so Join reads both strings before they are moved into the
// members.
LuaException::LuaException(std::string message, std::string traceback)
    : std::runtime_error(Join(message, traceback)), message_(std::move(message)), traceback_(std::move(traceback)) {}

}  // namespace engine::lua

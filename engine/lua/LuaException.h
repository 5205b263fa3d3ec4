#pragma once
// A Lua error as native callers see it: the error text and, when the error
// came from a protected call, the Lua stack traceback (what() holds both).
#include <stdexcept>
#include <string>

namespace engine::lua {

class LuaException : public std::runtime_error {
public:
    // `full` is the message as the traceback handler left it: the error text,
    // optionally followed by "\nstack traceback:...".
    explicit LuaException(const std::string& full);
    LuaException(std::string message, std::string traceback);

    // The error text alone (what a script's error() raised).
    const std::string& message() const { return message_; }
    // "stack traceback:\n..." or empty.
    const std::string& traceback() const { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

}  // namespace engine::lua

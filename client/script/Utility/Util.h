#pragma once
// The one path by which native code calls a global Lua function.
#include <optional>
#include <string>

#include "client/script/Manager/LuaManager.h"

namespace Tovrel {

class Util {
public:
    // Calls `module.func` with the arguments. Never throws: no Lua manager,
    // no state, no function, a Lua error or no return values all give nullopt.
    static std::optional<LuaArgs> CallMethod(const std::string& module, const std::string& func, const LuaArgs& args);
};

}  // namespace Tovrel

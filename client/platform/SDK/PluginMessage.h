#pragma once
// What push and share have in common: plugin messages sent straight to the
// SDK, and replies handed to a script receiver.
#include <string>
#include <string_view>

#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"

namespace krelsdk {

// A plugin message ("pluginName", "pluginAction", "pluginData" in that order)
// through KrelSDKImpl. An empty name leaves the member out.
void SendPluginMessage(std::string_view pluginName, std::string_view action, std::string_view data);

// Calls the receiver with (self, action, message, success) when self is set,
// else (action, message, success); nothing without a receiver. A script error
// is logged and goes no further.
void CallReceiver(const engine::lua::LuaFunction& receiver, const engine::lua::LuaTable& self,
                  const std::string& action, const std::string& message, bool success);

}  // namespace krelsdk

#include "client/platform/SDK/PluginMessage.h"

#include <exception>

#include "client/platform/SDK/KrelData.h"
#include "client/platform/SDK/KrelSDKImpl.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"

namespace krelsdk {

void SendPluginMessage(std::string_view pluginName, std::string_view action, std::string_view data) {
    KrelData message;
    if (!pluginName.empty()) message.SetData("pluginName", pluginName);
    message.SetData("pluginAction", action);
    message.SetData("pluginData", data);
    KrelSDKImpl::Inst().PluginMessages(message.DataToString());
}

void CallReceiver(const engine::lua::LuaFunction& receiver, const engine::lua::LuaTable& self,
                  const std::string& action, const std::string& message, bool success) {
    // Copies: the receiver may replace either while it runs.
    const engine::lua::LuaFunction fn = receiver;
    const engine::lua::LuaTable table = self;
    if (!fn.IsAlive()) return;
    try {
        if (table.IsAlive()) fn.Invoke<void>(table, action, message, success);
        else fn.Invoke<void>(action, message, success);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

}  // namespace krelsdk

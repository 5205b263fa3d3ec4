#include "client/platform/SDK/KrelSDK.h"

#include "engine/core/AndroidBridge.h"

namespace {
std::optional<std::string> Call(const char* method, std::vector<std::string> args) {
    return engine::AndroidBridge::CallStatic(KrelSDK::kActivityClass, method, std::move(args));
}
}  // namespace

KrelSDK& KrelSDK::Inst() {
    static KrelSDK inst;
    return inst;
}

void KrelSDK::Pay(const std::string& payData) { Call("PayItem", {payData}); }
void KrelSDK::Upload(const std::string& gameData) { Call("SubmitGameData", {gameData}); }
void KrelSDK::PluginMessages(const std::string& data) { Call("PluginMessages", {data}); }

std::string KrelSDK::DoAnyFunction(const std::string& funcName, const std::string& paramData) {
    return Call("DoAnyFunction", {funcName, paramData}).value_or("");
}

std::string KrelSDK::CheckPermission(const std::string& permission) {
    return Call("CheckAndroidPermission", {permission}).value_or("false");
}

#include "client/platform/SDK/KrelSDK.h"

#include "client/platform/SDK/SDKListenerBase.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
std::optional<std::string> Call(const char* method, std::vector<std::string> args) {
    return engine::AndroidBridge::CallStatic(KrelSDK::kActivityClass, method, std::move(args));
}
}  // namespace

KrelSDK& KrelSDK::Inst() {
    static KrelSDK inst;
    return inst;
}

void KrelSDK::MakeContainer(void (*addListener)(engine::GameObject*)) {
    engine::GameObject* go = engine::GameObject::Create(EVENT_HANDLER_NAME);
    addListener(go);
    engine::Object::DontDestroyOnLoad(go);
    _container = go;
}

void KrelSDK::RouteReplies() {
    // Where the device's SDK sends its replies.
    using Bridge = engine::AndroidBridge;
    Bridge::SetReplyRoute(kActivityClass, "InitSDK", {EVENT_HANDLER_NAME, SDKListenerBase::kInitHandler, false});
    Bridge::SetReplyRoute(kActivityClass, "Login", {EVENT_HANDLER_NAME, SDKListenerBase::kLoginHandler, true});
    Bridge::SetReplyRoute(kActivityClass, "Logout", {EVENT_HANDLER_NAME, SDKListenerBase::kLogoutHandler, false});
    Bridge::SetReplyRoute(kActivityClass, "SwitchAccount",
                          {EVENT_HANDLER_NAME, SDKListenerBase::kReloginHandler, true});
    Bridge::SetSettingAnswer(kActivityClass, "GetChannelName", Bridge::SettingAnswer::Channel);
    Bridge::SetSettingAnswer(kActivityClass, "GetVersion", Bridge::SettingAnswer::Version);
}

void KrelSDK::InitSDK() {
    engine::GameObject* go = _container.Get();
    if (!go || !go->GetComponent<SDKListenerBase>()) {
        engine::Log::Error("You haven't set SDKListenerBase !!!");
        return;
    }
    Call("InitSDK", {});
}

void KrelSDK::Login() { Call("Login", {}); }
void KrelSDK::Logout() { Call("Logout", {}); }
void KrelSDK::SwitchAccount() { Call("SwitchAccount", {}); }
std::string KrelSDK::ChannelName() { return Call("GetChannelName", {}).value_or(""); }
std::string KrelSDK::SDKVersion() { return Call("GetVersion", {}).value_or(""); }

void KrelSDK::Pay(const std::string& payData) { Call("PayItem", {payData}); }
void KrelSDK::Upload(const std::string& gameData) { Call("SubmitGameData", {gameData}); }
void KrelSDK::PluginMessages(const std::string& data) { Call("PluginMessages", {data}); }

std::string KrelSDK::DoAnyFunction(const std::string& funcName, const std::string& paramData) {
    return Call("DoAnyFunction", {funcName, paramData}).value_or("");
}

std::string KrelSDK::CheckPermission(const std::string& permission) {
    return Call("CheckAndroidPermission", {permission}).value_or("false");
}

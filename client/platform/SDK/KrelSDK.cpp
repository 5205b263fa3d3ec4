#include "client/platform/SDK/KrelSDK.h"

#include "client/platform/SDK/KrelSDKImpl.h"
#include "client/platform/SDK/SDKListenerBase.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectMessage.h"

KrelSDK& KrelSDK::Inst() {
    static KrelSDK inst;
    return inst;
}

void KrelSDK::MakeContainer(void (*addListener)(engine::GameObject*)) {
    engine::GameObject* go = engine::GameObject::Create(EVENT_HANDLER_NAME);
    engine::Ref<engine::GameObject> made(go);
    try {
        addListener(go);
        engine::Object::DontDestroyOnLoad(go);
    } catch (...) {
        engine::Object::DestroyImmediate(go);
        throw;
    }
    _container = made;
    // Replies reach this object only, not another one that takes the name.
    engine::ObjectMessage::Register(EVENT_HANDLER_NAME, made);
}

void KrelSDK::RouteReplies() {
    // Where the device's SDK sends its replies when no profile describes it.
    using Bridge = engine::AndroidBridge;
    Bridge::SetReplyRoute(kActivityClass, "InitSDK", {EVENT_HANDLER_NAME, SDKListenerBase::kInitHandler, false});
    Bridge::SetReplyRoute(kActivityClass, "Login", {EVENT_HANDLER_NAME, SDKListenerBase::kLoginHandler, true});
    Bridge::SetReplyRoute(kActivityClass, "Logout", {EVENT_HANDLER_NAME, SDKListenerBase::kLogoutHandler, false});
    Bridge::SetReplyRoute(kActivityClass, "SwitchAccount",
                          {EVENT_HANDLER_NAME, SDKListenerBase::kReloginHandler, true});
    Bridge::SetReplyRoute(kActivityClass, "PayItem", {EVENT_HANDLER_NAME, SDKListenerBase::kPayHandler, false});
    Bridge::SetReplyRoute(kActivityClass, "ExitGame", {EVENT_HANDLER_NAME, SDKListenerBase::kExitHandler, false});
    Bridge::SetSettingAnswer(kActivityClass, "GetChannelName", Bridge::SettingAnswer::Channel);
    Bridge::SetSettingAnswer(kActivityClass, "GetVersion", Bridge::SettingAnswer::Version);
}

void KrelSDK::InitSDK() {
    engine::GameObject* go = _container.Get();
    if (!go || !go->GetComponent<SDKListenerBase>()) {
        engine::Log::Error("You haven't set SDKListenerBase !!!");
        return;
    }
    KrelSDKImpl::Inst().Init();
}

void KrelSDK::Login() { KrelSDKImpl::Inst().Login(); }
void KrelSDK::Logout() { KrelSDKImpl::Inst().Logout(); }
void KrelSDK::SwitchAccount() { KrelSDKImpl::Inst().SwitchAccount(); }
void KrelSDK::Pay(const std::string& payData) { KrelSDKImpl::Inst().PayItem(payData); }
void KrelSDK::Upload(const std::string& gameData) { KrelSDKImpl::Inst().UploadGameInfo(gameData); }
void KrelSDK::PluginMessages(const std::string& data) { KrelSDKImpl::Inst().PluginMessages(data); }
void KrelSDK::Exit() { KrelSDKImpl::Inst().ExitGame(); }
void KrelSDK::ShowToolBar(bool visible) { KrelSDKImpl::Inst().ShowToolBar(visible); }
int32_t KrelSDK::ChannelID() { return KrelSDKImpl::Inst().ChannelID(); }
int32_t KrelSDK::SubChannelID() { return KrelSDKImpl::Inst().SubChannelID(); }
std::string KrelSDK::ChannelName() { return KrelSDKImpl::Inst().ChannelName(); }
std::string KrelSDK::SDKVersion() { return KrelSDKImpl::Inst().GetSdkVersion(); }

const KrelData& KrelSDK::PlatformData() {
    if (!platform) platform = KrelData::FromString(KrelSDKImpl::Inst().GetPlatformConfig());
    return *platform;
}

std::string KrelSDK::DoAnyFunction(const std::string& funcName, const std::string& paramData) {
    return KrelSDKImpl::Inst().DoAnyFunction(funcName, paramData);
}

std::string KrelSDK::CheckPermission(const std::string& permission) {
    return KrelSDKImpl::Inst().CheckPermission(permission);
}

void KrelSDK::RequestPermission(const std::string& permission) {
    KrelSDKImpl::Inst().RequestPermission(permission);
}

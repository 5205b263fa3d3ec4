#include "client/platform/SDK/KrelSDKImpl.h"

#include "client/platform/SDK/KrelSDK.h"
#include "engine/core/Log.h"

KrelSDKImpl& KrelSDKImpl::Inst() {
    static KrelSDKImpl inst;
    return inst;
}

void KrelSDKImpl::ResetForTests() {
    ao.reset();
    proxy.reset();
}

const engine::AndroidJavaObject& KrelSDKImpl::Activity() {
    if (!ao) {
        // Where no profile describes the device, its activity is of the SDK's class.
        engine::AndroidBridge::SetActivityClass(KrelSDK::kActivityClass);
        if (!proxy) proxy.emplace(kPlayerClass);
        engine::AndroidJavaObject activity = proxy->GetStaticObject(engine::AndroidBridge::kCurrentActivityField);
        if (activity.IsNull()) throw engine::AndroidJavaException("the player has no current activity");
        ao = std::move(activity);
    }
    return *ao;
}

namespace {

struct Nothing {};

// A failed call is logged and answers the fallback. The log names only the
// method and the reason: arguments may hold the session.
template <class R, class F>
R Guard(const char* method, F&& call, R fallback) {
    try {
        return call();
    } catch (const engine::AndroidJavaException& e) {
        engine::Log::Warning(std::string("[KrelSDK]") + method + " failed: " + e.what());
        return fallback;
    }
}

}  // namespace

#define KREL_VOID_CALL(name, ...) \
    Guard<Nothing>(name, [&] { Activity().Call(name __VA_OPT__(, ) __VA_ARGS__); return Nothing{}; }, Nothing{})

void KrelSDKImpl::Init() { KREL_VOID_CALL("InitSDK"); }
void KrelSDKImpl::Login() { KREL_VOID_CALL("Login"); }
void KrelSDKImpl::Logout() { KREL_VOID_CALL("Logout"); }
void KrelSDKImpl::SwitchAccount() { KREL_VOID_CALL("SwitchAccount"); }
void KrelSDKImpl::PayItem(const std::string& payData) { KREL_VOID_CALL("PayItem", {payData}); }
void KrelSDKImpl::UploadGameInfo(const std::string& gameData) { KREL_VOID_CALL("SubmitGameData", {gameData}); }
void KrelSDKImpl::PluginMessages(const std::string& data) { KREL_VOID_CALL("PluginMessages", {data}); }
void KrelSDKImpl::ExitGame() { KREL_VOID_CALL("ExitGame"); }
void KrelSDKImpl::ShowToolBar(bool visible) { KREL_VOID_CALL("ShowToolBar", {visible}); }
void KrelSDKImpl::RequestPermission(const std::string& permission) {
    KREL_VOID_CALL("RequestAndroidPermission", {permission});
}

#undef KREL_VOID_CALL

int32_t KrelSDKImpl::ChannelID() {
    return Guard<int32_t>("GetChannel", [&] { return Activity().CallInt("GetChannel"); }, 0);
}

int32_t KrelSDKImpl::SubChannelID() {
    return Guard<int32_t>("GetSubChannelID", [&] { return Activity().CallInt("GetSubChannelID"); }, 0);
}

std::string KrelSDKImpl::ChannelName() {
    return Guard<std::string>("GetChannelName", [&] { return Activity().CallString("GetChannelName"); }, std::string());
}

std::string KrelSDKImpl::GetSdkVersion() {
    return Guard<std::string>("GetVersion", [&] { return Activity().CallString("GetVersion"); }, std::string());
}

std::string KrelSDKImpl::GetPlatformConfig() {
    return Guard<std::string>("GetPlatformConfig", [&] { return Activity().CallString("GetPlatformConfig"); }, std::string());
}

std::string KrelSDKImpl::DoAnyFunction(const std::string& funcName, const std::string& paramData) {
    return Guard<std::string>("DoAnyFunction", [&] { return Activity().CallString("DoAnyFunction", {funcName, paramData}); },
                 std::string());
}

std::string KrelSDKImpl::CheckPermission(const std::string& permission) {
    try {
        return Activity().CallString("CheckAndroidPermission", {permission});
    } catch (const engine::AndroidJavaException&) {
        return "false";
    }
}

#pragma once
// The SDK's replies arrive as messages to the persistent object
// "KrelSDKEventHandler"; a listener component decodes them by method name.
#include <cstdint>
#include <set>
#include <string>

#include "client/platform/SDK/KrelData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ObjectMessage.h"

class SDKListenerBase : public engine::Behaviour, public engine::IMessageReceiver {
public:
    virtual void OnInitSuccess() = 0;
    virtual void OnInitFailure(const std::string& msg) = 0;
    virtual void OnLoginSuccess(const std::string& uid, const std::string& token, const std::string& data) = 0;
    virtual void OnLoginFailure(const std::string& msg) = 0;
    virtual void OnReLoginSuccess(const std::string& uid, const std::string& token, const std::string& data) = 0;
    virtual void OnReLoginFailure(const std::string& msg) = 0;
    virtual void OnLogoutSuccess() = 0;
    virtual void OnLogoutFailure(const std::string& msg) = 0;
    virtual void OnPaySuccess() = 0;
    virtual void OnPayFailure(const std::string& msg) = 0;
    virtual void OnExitConfirm() = 0;
    virtual void OnGameExit() = 0;
    virtual void OnExitCancel() = 0;
    virtual void OnExtraEventFinished(const std::string& eventName, const std::string& eventMsg, bool isSuccess) = 0;
    virtual void OnPluginEvent(const std::string& pluginName, const std::string& actionName,
                               const std::string& message, bool isSuccess) = 0;
    virtual void NotifyCheckReview(bool isReview) = 0;
    virtual void ShowGiftIcon(int32_t message) = 0;
    virtual void ShowGiftRedDot(int32_t message) = 0;
    virtual void NotifyGameResZip(bool isSuccess, const std::string& msg) = 0;

    // Decodes one reply. A result code that is missing or no number is
    // logged and read as a failure, so that the failure branch still runs.
    void OnMessage(const std::string& method, const std::string& argument) override;

    // The message names the SDK sends.
    static constexpr const char* kInitHandler = "InitHandler";
    static constexpr const char* kLoginHandler = "LoginHandler";
    static constexpr const char* kReloginHandler = "ReloginHandler";
    static constexpr const char* kLogoutHandler = "LogoutHandler";
    static constexpr const char* kPayHandler = "PayHandler";
    static constexpr const char* kExitHandler = "ExitHandler";
    static constexpr const char* kExtraEventHandler = "ExtraEventHandler";
    static constexpr const char* kPluginsHandler = "PluginsHandler";
    static constexpr const char* kNotifyCheckReview = "NotifyCheckReview";
    static constexpr const char* kShowGiftIcon = "ShowGiftIcon";
    static constexpr const char* kShowGiftRedDot = "ShowGiftRedDot";
    static constexpr const char* kHWZipHandler = "HWZipHandler";
    static constexpr int32_t kSuccess = 100;

protected:
    // After each login reply: the start-up host's SDK login completion.
    virtual void OnLoginComplete(bool success, const KrelData& data) = 0;

private:
    // Methods already logged as unknown, so that each is logged once.
    std::set<std::string, std::less<>> unknownLogged_;
};

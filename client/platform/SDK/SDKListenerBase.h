#pragma once
// The SDK's replies arrive as messages to the persistent object
// "KrelSDKEventHandler"; a listener component decodes them by method name.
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

    // Decodes one reply; an unreadable result code ends that reply's handling.
    void OnMessage(const std::string& method, const std::string& argument) override;

    // The message names the SDK sends.
    static constexpr const char* kInitHandler = "InitHandler";
    static constexpr const char* kLoginHandler = "LoginHandler";
    static constexpr const char* kReloginHandler = "ReloginHandler";
    static constexpr const char* kLogoutHandler = "LogoutHandler";
    static constexpr int32_t kSuccess = 100;

protected:
    // After each login reply: the start-up host's SDK login completion.
    virtual void OnLoginComplete(bool success, const KrelData& data) = 0;
};

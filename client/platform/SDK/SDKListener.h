#pragma once
// The listener in use: turns the SDK's init, login, re-login and logout
// replies into SDKManager state and callbacks.
#include "client/platform/SDK/SDKListenerBase.h"

class SDKListener : public SDKListenerBase {
public:
    void OnInitSuccess() override;
    void OnInitFailure(const std::string& msg) override;
    void OnLoginSuccess(const std::string& uid, const std::string& token, const std::string& data) override;
    void OnLoginFailure(const std::string& msg) override;
    void OnReLoginSuccess(const std::string& uid, const std::string& token, const std::string& data) override;
    void OnReLoginFailure(const std::string& msg) override;
    void OnLogoutSuccess() override;
    void OnLogoutFailure(const std::string& msg) override;

protected:
    void OnLoginComplete(bool success, const KrelData& data) override;
};

#pragma once
// The listener in use: turns the SDK's replies into SDKManager state,
// script callbacks and the calls of the push, share and statistics parts.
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
    void OnPaySuccess() override;
    void OnPayFailure(const std::string& msg) override;
    // 401: quits at once.
    void OnExitConfirm() override;
    // 403: the game's own exit box, whose OK quits.
    void OnGameExit() override;
    void OnExitCancel() override;
    void OnExtraEventFinished(const std::string& eventName, const std::string& eventMsg, bool isSuccess) override;
    void OnPluginEvent(const std::string& pluginName, const std::string& actionName, const std::string& message,
                       bool isSuccess) override;
    void NotifyCheckReview(bool isReview) override;
    void ShowGiftIcon(int32_t message) override;
    void ShowGiftRedDot(int32_t message) override;
    void NotifyGameResZip(bool isSuccess, const std::string& msg) override;

protected:
    void OnLoginComplete(bool success, const KrelData& data) override;
};

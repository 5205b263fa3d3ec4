#pragma once
// The SDK's methods on the app's current activity. The activity is read once
// from the engine's player class and reused; every call goes to it. A call
// that fails on the Android side is logged and answers nothing.
#include <optional>
#include <string>

#include "engine/core/AndroidBridge.h"

class KrelSDKImpl {
public:
    static constexpr const char* kPlayerClass = engine::AndroidBridge::kPlayerClass;

    static KrelSDKImpl& Inst();

    void Init();
    void Login();
    void Logout();
    void SwitchAccount();
    void PayItem(const std::string& payData);
    void UploadGameInfo(const std::string& gameData);
    void PluginMessages(const std::string& data);
    void ExitGame();
    void ShowToolBar(bool visible);
    int32_t ChannelID();
    int32_t SubChannelID();
    std::string ChannelName();
    std::string GetSdkVersion();
    std::string GetPlatformConfig();
    std::string DoAnyFunction(const std::string& funcName, const std::string& paramData);
    // Any failure, a missing activity included, gives "false".
    std::string CheckPermission(const std::string& permission);
    void RequestPermission(const std::string& permission);

    // Forgets the activity, so that the next call reads it again (tests).
    static void ResetForTests();

private:
    // The current activity; throws while it cannot be read.
    const engine::AndroidJavaObject& Activity();

    static inline std::optional<engine::AndroidJavaClass> proxy;
    static inline std::optional<engine::AndroidJavaObject> ao;
};

#pragma once
// The publisher SDK's side of the app, reached by method name on the app's
// current activity (KrelSDKImpl). Records go as JSON text; replies come back
// later as messages to the persistent object "KrelSDKEventHandler".
#include <mutex>
#include <optional>
#include <string>

#include "client/platform/SDK/KrelData.h"
#include "client/platform/SDK/KrelSDKDefine.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class KrelSDK {
public:
    // The class of the app's activity, which offers the SDK's methods.
    static constexpr const char* kActivityClass = "com.krelgame.sdk.SdkBridge";
    // The persistent object the SDK's replies go to.
    static constexpr const char* EVENT_HANDLER_NAME = krelsdk::Constant::EVENT_HANDLER_NAME;

    static KrelSDK& Inst();

    // Makes the reply object with a listener of type T (kept across scene
    // loads) unless it exists, and tells the device's SDK where to answer.
    template <class T>
    static void SetListener() {
        std::lock_guard lock(syncRoot);
        if (!_container.Get()) MakeContainer([](engine::GameObject* go) { AddListener<T>(go); });
        RouteReplies();
    }
    static engine::GameObject* Container() { return _container.Get(); }

    // Requests that the SDK answers later with a reply message. InitSDK
    // refuses without the reply object and its listener.
    void InitSDK();
    void Login();
    void Logout();
    void SwitchAccount();
    void Pay(const std::string& payData);
    void Upload(const std::string& gameData);
    void PluginMessages(const std::string& data);
    void Exit();
    void ShowToolBar(bool visible);
    // 0 when the SDK does not answer a number.
    int32_t ChannelID();
    int32_t SubChannelID();
    std::string ChannelName();
    std::string SDKVersion();
    // The platform record, asked once and kept for the run.
    const KrelData& PlatformData();
    // The SDK's answer, or "" when it gives none.
    std::string DoAnyFunction(const std::string& funcName, const std::string& paramData);
    // "true" or "false"; any failure gives "false".
    std::string CheckPermission(const std::string& permission);
    void RequestPermission(const std::string& permission);

    // Forgets the platform record (tests).
    static void ResetForTests() { platform.reset(); }

    // Guards only the making of the reply object.
    static inline std::recursive_mutex syncRoot;

private:
    template <class T>
    static void AddListener(engine::GameObject* go);
    static void MakeContainer(void (*addListener)(engine::GameObject*));
    static void RouteReplies();
    static inline std::optional<KrelData> platform;
    static inline engine::Ref<engine::GameObject> _container;
};

#include "engine/core/GameObject.h"

template <class T>
void KrelSDK::AddListener(engine::GameObject* go) {
    go->AddComponent<T>();
}

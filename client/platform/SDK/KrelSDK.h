#pragma once
// The publisher SDK's activity, reached by method name through the engine's
// Android bridge. Records go as JSON text; every call is recorded by the bridge.
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class KrelSDK {
public:
    // The activity class whose static methods the SDK offers.
    static constexpr const char* kActivityClass = "com.krelgame.sdk.SdkBridge";
    // The persistent object the SDK's replies go to.
    static constexpr const char* EVENT_HANDLER_NAME = "KrelSDKEventHandler";

    static KrelSDK& Inst();

    // Makes the reply object with a listener of type T (kept across scene
    // loads) unless it exists, and tells the device's SDK where to answer.
    template <class T>
    static void SetListener() {
        if (!_container.Get()) MakeContainer([](engine::GameObject* go) { AddListener<T>(go); });
        RouteReplies();
    }
    static engine::GameObject* Container() { return _container.Get(); }

    // Requests the SDK answers later with a reply message.
    void InitSDK();
    void Login();
    void Logout();
    void SwitchAccount();
    std::string ChannelName();
    std::string SDKVersion();

    void Pay(const std::string& payData);
    void Upload(const std::string& gameData);
    void PluginMessages(const std::string& data);
    // The SDK's answer, or "" when it gives none.
    std::string DoAnyFunction(const std::string& funcName, const std::string& paramData);
    // "true" or "false"; any failure (no answer) gives "false".
    std::string CheckPermission(const std::string& permission);

private:
    template <class T>
    static void AddListener(engine::GameObject* go);
    static void MakeContainer(void (*addListener)(engine::GameObject*));
    static void RouteReplies();
    static inline engine::Ref<engine::GameObject> _container;
};

#include "engine/core/GameObject.h"

template <class T>
void KrelSDK::AddListener(engine::GameObject* go) {
    go->AddComponent<T>();
}

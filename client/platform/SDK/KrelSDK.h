#pragma once
// The publisher SDK's activity, reached by method name through the engine's
// Android bridge. Records go as JSON text; every call is recorded by the bridge.
#include <string>

class KrelSDK {
public:
    // The activity class whose static methods the SDK offers.
    static constexpr const char* kActivityClass = "com.krelgame.sdk.SdkBridge";

    static KrelSDK& Inst();

    void Pay(const std::string& payData);
    void Upload(const std::string& gameData);
    void PluginMessages(const std::string& data);
    // The SDK's answer, or "" when it gives none.
    std::string DoAnyFunction(const std::string& funcName, const std::string& paramData);
    // "true" or "false"; any failure (no answer) gives "false".
    std::string CheckPermission(const std::string& permission);
};

#pragma once
// The SDK session manager in use: sends the session's requests, pay orders,
// reports and plugin messages through the bridge.
#include <string>

#include "client/platform/SDK/SDKManager.h"

class KrelProSDKMgr : public SDKManager {
public:
    void InitSDK() override;
    void RealLogout() override;
    void RealSwitchAccount() override;
    void ExitGame() override;
    // Keeps the Lua callback first, then reads the order (a JSON object) and
    // sends the pay record; in review mode also the review upload
    // ReviewCallSDK. An order that is no object, lacks a member the record
    // reads, or comes before the role record throws std::invalid_argument and
    // sends nothing; a price that does not parse is logged and sends nothing.
    void Pay(const std::string& itemData, engine::lua::LuaFunction callback) override;
    // The SDK's game-data report of that type (nothing for a type without a
    // data type); `data` may be null. Its "my_type" member goes along.
    void UpLoadGameInfo(UploadType type, const nlohmann::json* data) override;
    // Sends {"pluginName", "pluginAction", "pluginData"} and logs it.
    void CallPlugin(const std::string& pluginName, const std::string& actionName, const std::string& data) override;

    // The web configuration's pay callback address for the client's base
    // channel, then its full channel; kept once found, searched again while
    // none is found.
    std::string GetCallbackUrl();

private:
    std::string cachedPayUrl;
};

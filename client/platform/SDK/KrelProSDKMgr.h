#pragma once
// The SDK session manager in use: sends the session's requests, pay orders,
// reports and plugin messages through the bridge.
#include <string>

#include "client/platform/SDK/KrelData.h"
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
    void CallReviewPlugin(const std::string& pluginName, const std::string& actionName,
                          const std::string& data) override;
    // The statistics event {"event_name", "event_data"}, then the game-data record of the type.
    void Upload(UploadType type, const std::string& info) override;
    // In review mode, or always when ischeckReview is off: the review
    // statistics event and, for a type with a data type, the review game-data record.
    void ReviewUpload(UploadType type, const std::string& info, bool ischeckReview) override;

    // The web configuration's pay callback address for the client's base
    // channel, then its full channel; kept once found, searched again while
    // none is found.
    std::string GetCallbackUrl();

private:
    std::string cachedPayUrl;
    // Reused from call to call, member by member; the review event is cleared on each use.
    static inline KrelData _pluginData;
    static inline KrelData _reviewPluginData;
    static inline KrelData _eventData;
    static inline KrelData _reviewEventData;
};

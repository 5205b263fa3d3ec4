#include "client/platform/SDK/KrelProSDKMgr.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/platform/SDK/KrelSDK.h"
#include "client/platform/SDK/SDKListener.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/Utility/ProductConfig.h"
#include "client/startup/Utility/WebConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"

namespace {

// An order member as text: strings as they are, other values as JSON.
std::string Text(const nlohmann::json& order, const char* key) {
    auto it = order.find(key);
    if (it == order.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A decimal number from a text.
double Decimal(const std::string& text) {
    size_t used = 0;
    const double value = std::stod(text, &used);  // throws std::invalid_argument / std::out_of_range
    if (used != text.size()) throw std::invalid_argument("\"" + text + "\" is no number");
    return value;
}

bool IsOne(const std::string& text) {
    int64_t n = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && ptr == text.data() + text.size() && n == 1;
}

}  // namespace

void KrelProSDKMgr::InitSDK() {
    ReviewUpload(UploadType::ReviewSDKInit, "", false);
    SDKManager::InitSDK();
    // The reply object again, should a scene reset have taken it.
    KrelSDK::SetListener<SDKListener>();
    KrelSDK::Inst().InitSDK();
}

void KrelProSDKMgr::RealLogout() {
    KrelSDK::SetListener<SDKListener>();
    KrelSDK::Inst().Logout();
}

void KrelProSDKMgr::RealSwitchAccount() {
    KrelSDK::SetListener<SDKListener>();
    KrelSDK::Inst().SwitchAccount();
}

void KrelProSDKMgr::ExitGame() {
    SDKManager::ExitGame();
    KrelSDK::Inst().Exit();
}

std::string KrelProSDKMgr::GetCallbackUrl() {
    if (!cachedPayUrl.empty()) return cachedPayUrl;
    const int32_t base = Client::BaseChannel();
    const int32_t full = Client::Channel();
    const int32_t sdkId = Client::SDKID();
    const auto& channels = KrelGame::StartUp::WebConfig::Instance().channels;
    std::vector<int32_t> candidates{base};
    if (full != base) candidates.push_back(full);
    std::string url;
    for (const int32_t candidate : candidates) {
        for (const auto& channel : channels) {
            if (channel.channel_id == candidate && channel.sdk_id == sdkId) {
                url = channel.pay_callback_url;
                break;
            }
        }
        if (!url.empty()) break;
    }
    cachedPayUrl = url;
    return url;
}

void KrelProSDKMgr::Pay(const std::string& itemData, engine::lua::LuaFunction callback) {
    if (payCallback_ && !(payCallback_ == callback)) payCallback_.Dispose();
    payCallback_ = std::move(callback);
    nlohmann::json order = nlohmann::json::parse(itemData, nullptr, false);
    if (order.is_discarded() || !order.is_object()) throw std::invalid_argument("the pay order is not a JSON object");
    payItemData = order;
    if (!roleAttr_) throw std::invalid_argument("a pay order before the role is known");
    const bool serverProducts = KrelGame::StartUp::ProductConfig::hasSeverConfig;
    for (const char* member : {"pay_type", "item_local_id", "amount", "desc", "ratio", "type", "count", "name",
                               "cp_order", "T4_PW"})
        if (!order.contains(member)) throw std::invalid_argument(std::string("the pay order has no \"") + member + "\"");
    if (!serverProducts && !order.contains("id")) throw std::invalid_argument("the pay order has no \"id\"");

    double price = 0;
    try {
        const DebugConfig* debug = DebugConfig::Loaded();
        if (debug && debug->pay_debug_flag)
            price = Decimal(debug->pay_debug_flag_value);
        else if (order["amount"].is_number())
            price = order["amount"].get<double>();
        else if (order["amount"].is_string())
            price = Decimal(order["amount"].get<std::string>());
        else
            throw std::invalid_argument("\"amount\" is no number");
        // Out of the integer range a price x 100 would come out as garbage.
        if (!std::isfinite(price) || std::fabs(price) * 100 > 9e15) throw std::out_of_range("the price is out of range");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("商品价格获取失败，无法支付：") + e.what());
        return;
    }
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    const std::string count = Text(order, "count");
    const bool single = IsOne(Text(order, "type"));
    const std::string localId = Text(order, "item_local_id");
    KrelData record;
    using A = krelsdk::AttName;
    record.SetData(A::PAY_TYPE, Text(order, "pay_type"));
    record.SetData(A::SERVER_ID, std::to_string(Client::Zone));
    record.SetData(A::SERVER_NAME, Client::ZoneName.value_or(""));
    record.SetData(A::USER_ID, userAttr ? userAttr->userId : "");
    record.SetData(A::ROLE_ID, std::to_string(roleAttr_->roleId));
    record.SetData(A::ROLE_NAME, roleAttr_->roleName);
    record.SetData(A::ROLE_LEVEL, std::to_string(roleAttr_->roleLevel));
    record.SetData(A::SAVED_BALANCE, std::to_string(me->GetValue(1)));
    record.SetData(A::ITEM_ID, serverProducts ? KrelGame::StartUp::ProductConfig::Instance().GetProductId(localId)
                                              : Text(order, "id"));
    record.SetData(A::ITEM_LOCAL_ID, localId);
    record.SetData(A::REAL_PRICE, std::to_string(int64_t(std::llround(price * 100))));
    record.SetData(A::ITEM_DESC, Text(order, "desc"));
    record.SetData(A::RATIO, Text(order, "ratio"));
    record.SetData(A::ITEM_COUNT, single ? count : "1");
    record.SetData(A::COIN_NUM, count);
    record.SetData(A::ITEM_NAME, single ? count + Text(order, "name") : Text(order, "name"));
    record.SetData(A::VIP_LEVEL, std::to_string(me->GetValue(17)));
    record.SetData(A::BILL_NUMBER, Text(order, "cp_order"));
    record.SetData(A::CP_CALLBACK_URL, GetCallbackUrl());
    record.SetData("T4_PW", Text(order, "T4_PW"));
    KrelSDK::Inst().Pay(record.DataToString());
    if (Tovrel::LuaHelper::IsReviewMode()) ReviewUpload(UploadType::ReviewCallSDK, itemData, true);
}

void KrelProSDKMgr::UpLoadGameInfo(UploadType type, const nlohmann::json* data) {
    const int32_t dataType = GetDataType(type);
    if (dataType <= 0) return;
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    const auto* guild = me->GuildId != 0 ? KrelGame::Network::Guild::Self() : nullptr;
    nlohmann::ordered_json record;
    record["data_type"] = std::to_string(dataType);
    record["user_id"] = userAttr ? userAttr->userId : "";
    record["user_name"] = userAttr ? userAttr->userName : "";
    record["session_id"] = userAttr ? userAttr->userToken : "";
    record["server_id"] = std::to_string(Client::Zone);
    record["server_name"] = Client::ZoneName.value_or("");
    record["role_id"] = roleAttr_ ? std::to_string(roleAttr_->roleId) : "";
    record["role_name"] = roleAttr_ ? roleAttr_->roleName : "";
    record["role_level"] = roleAttr_ ? std::to_string(roleAttr_->roleLevel) : "";
    record["role_levelup_time"] = roleAttr_ ? roleAttr_->roleLUT : "";
    record["role_create_time"] = roleAttr_ ? roleAttr_->roleCT : "";
    record["role_power"] = std::to_string(me->GetValue(6));
    record["vip_level"] = std::to_string(me->GetValue(17));
    record["party_name"] = guild ? guild->name : "";
    record["saved_balance"] = std::to_string(me->GetValue(1));
    record["coin_num"] = std::to_string(me->GetValue(2));
    record["extra_params"] = std::to_string(me->GetValue(3));
    int64_t myType = 0;
    if (data && data->is_object()) {
        if (auto it = data->find("my_type"); it != data->end()) {
            if (it->is_number_integer()) myType = it->get<int64_t>();
            else if (it->is_string()) myType = std::atoll(it->get<std::string>().c_str());
        }
    }
    record["my_type"] = std::to_string(myType);
    KrelSDK::Inst().Upload(record.dump());
}

void KrelProSDKMgr::CallPlugin(const std::string& pluginName, const std::string& actionName, const std::string& data) {
    _pluginData.SetData("pluginName", pluginName);
    _pluginData.SetData("pluginAction", actionName);
    _pluginData.SetData("pluginData", data);
    const std::string text = _pluginData.DataToString();
    engine::Log::Info("[SDKMgr]Call plugin:" + text);
    KrelSDK::Inst().PluginMessages(text);
}

void KrelProSDKMgr::CallReviewPlugin(const std::string& pluginName, const std::string& actionName,
                                     const std::string& data) {
    _reviewPluginData.SetData("pluginName", pluginName);
    _reviewPluginData.SetData("pluginAction", actionName);
    _reviewPluginData.SetData("pluginData", data);
    const std::string text = _reviewPluginData.DataToString();
    engine::Log::Info("[SDKMgr]Call Review plugin:" + text);
    KrelSDK::Inst().PluginMessages(text);
}

void KrelProSDKMgr::Upload(UploadType type, const std::string& info) {
    _eventData.SetData("event_name", UploadTypeName(type));
    _eventData.SetData("event_data", info);
    CallPlugin("STATISTICS", "TRACK", _eventData.DataToString());
    UpLoadGameInfo(type, nullptr);
}

void KrelProSDKMgr::ReviewUpload(UploadType type, const std::string& info, bool ischeckReview) {
    if (ischeckReview && !Tovrel::LuaHelper::IsReviewMode()) return;
    const std::string channel = std::to_string(Client::ChannelToLocateGroup);
    const std::string udid = engine::SystemInfo::deviceUniqueIdentifier();
    const std::string utc = UtcTimeText(), local = LocalTimeText();
    std::string internet;
    switch (engine::Application::internetReachability()) {
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork: internet = "Mobile web"; break;
        case engine::NetworkReachability::ReachableViaLocalAreaNetwork: internet = "WIFI"; break;
        default: break;
    }
    const std::string ip = DeviceTool::IP();
    const std::string model = engine::SystemInfo::deviceModel();
    const std::string memory = std::to_string(engine::SystemInfo::systemMemorySize());
    const std::string os = engine::SystemInfo::operatingSystem();
    const std::string version = engine::SystemInfo::graphicsDeviceVersion();
    const std::string bundle = engine::Application::identifier();
    const std::string roleId = roleAttr_ ? std::to_string(roleAttr_->roleId) : "";
    const std::string roleName = roleAttr_ ? roleAttr_->roleName : "";

    KrelData detail;
    detail.SetData("Channel", channel);
    detail.SetData("Device UDID", udid);
    detail.SetData("Time1", utc);
    detail.SetData("Time2", local);
    detail.SetData("Internet", internet);
    detail.SetData("InnerIp", ip);
    detail.SetData("DeviceModel", model);
    detail.SetData("Memory", memory);
    detail.SetData("OperatingSystem", os);
    detail.SetData("DeviceVersion", version);
    detail.SetData("Bundle", bundle);
    detail.SetData("RoleID", roleId);
    detail.SetData("RoleName", roleName);
    detail.SetData("Data", info);
    detail.SetData("ReviewTag", bundle);
    _reviewEventData = KrelData();
    _reviewEventData.SetData("event_name", UploadTypeName(type));
    _reviewEventData.SetData("event_data", detail.DataToString());
    CallReviewPlugin("STATISTICS", "TRACK", _reviewEventData.DataToString());

    const int32_t dataType = GetDataType(type);
    if (dataType <= 0) return;
    KrelData record;
    record.SetInt("data_type", dataType);
    record.SetData("Device_UDID/UTMA", udid);
    record.SetData("Channel", channel);
    record.SetData("Time1", utc);
    record.SetData("Time2", local);
    record.SetData("Internet", internet);
    record.SetData("Inner_Ip", ip);
    record.SetData("Device_Model", model);
    record.SetData("Memory", memory);
    record.SetData("Operating_System", os);
    record.SetData("Device_Version", version);
    record.SetData("Bundle", bundle);
    record.SetData("Role_ID", roleId);
    record.SetData("Role_Name", roleName);
    record.SetData("Data", info);
    record.SetData("ReviewTag", bundle);
    KrelSDK::Inst().Upload(record.DataToString());
}

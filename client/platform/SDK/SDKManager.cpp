#include "client/platform/SDK/SDKManager.h"

#include <charconv>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/startup/Client/Client.h"
#include "client/platform/SDK/SDKListener.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Threads.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace {
int32_t AskInt(const char* method) {
    const auto answer = engine::AndroidBridge::CallStatic(SDKManager::kBridgeClass, method);
    if (!answer) return 0;
    int32_t value = 0;
    const char* end = answer->data() + answer->size();
    auto [ptr, ec] = std::from_chars(answer->data(), end, value);
    if (ec != std::errc() || ptr != end) {
        engine::Log::Warning(std::string("[SDKManager]") + method + " answered no number: " + *answer);
        return 0;
    }
    return value;
}
}  // namespace

int32_t SDKManager::SubChannelId() {
    if (subChannelId_ == -1) subChannelId_ = AskInt(kSubChannelIdMethod);
    return subChannelId_;
}

int32_t SDKManager::ChannelId() {
    if (channelId_ == -1) {
        const int64_t sum = int64_t(AskInt(kChannelIdMethod)) * 1000 + SubChannelId();
        if (sum < INT32_MIN || sum > INT32_MAX)
            engine::Log::Warning("[SDKManager]ChannelId " + std::to_string(sum) + " leaves the 32-bit range");
        channelId_ = int32_t(uint32_t(uint64_t(sum)));
    }
    return channelId_;
}

void SDKManager::ResetChannelsForTests() {
    channelId_ = -1;
    subChannelId_ = -1;
}

void SDKManager::ResetStaticsForTests() {
    isInitSucc = false;
    isInitRetry = false;
    loginSDKCBInfo.clear();
    isShouldRelogin = false;
    hasReceiveRelogin = false;
    isLogoutSucc = false;
    isSwitchAcc = false;
    hasLogout = false;
    logoutDoNotNeedRep = false;
    Instance()->Clear();
}

SDKManager* SDKManager::Instance() {
    std::lock_guard<std::mutex> lock(_syncRoot);
    if (!_instance) {
        // The reply object first, so that no reply can miss its listener.
        if (engine::MainThreadQueue::IsMainThread()) KrelSDK::SetListener<SDKListener>();
        _instance.reset(new SDKManager());
    }
    return _instance.get();
}

void SDKManager::Initialize() {
    loginSDKCBInfo.clear();
    _loginSucc = nullptr;
    isLogoutSucc = false;
    isSwitchAcc = false;
    isShouldRelogin = false;
    hasReceiveRelogin = false;
    logoutDoNotNeedRep = false;
}

// ---- The SDK session: init, login, re-login, logout and account switch.

void SDKManager::Init() {
    if (!isInitSucc) InitSDK();
}

void SDKManager::InitSDK() {
    ReviewUpload(UploadType::ReviewSDKInit, "", false);
    engine::Log::Info("[SDKManager] Init SDK");
    // The reply object again, should a scene reset have taken it.
    KrelSDK::SetListener<SDKListener>();
    KrelSDK::Inst().InitSDK();
}

void SDKManager::Login(std::function<void()> onSucc, std::function<void()> onFailed) {
    engine::Log::Info(engine::Format("[SDKManager] Login--->{0},{1}", onSucc ? "False" : "True",
                                     isInitSucc ? "True" : "False"));
    if (onSucc) _loginSucc = std::move(onSucc);
    if (onFailed) _loginFailed = std::move(onFailed);
    isShouldRelogin = false;
    hasReceiveRelogin = false;
    if (isInitSucc) {
        isInitRetry = false;
        ReviewUpload(UploadType::ReviewSDKEnter, "", false);
        KrelSDK::SetListener<SDKListener>();
        KrelSDK::Inst().Login();
    } else {
        isInitRetry = true;
        InitSDK();
    }
}

void SDKManager::LoginSuccessS2G() {
    auto callback = std::move(_loginSucc);
    _loginSucc = nullptr;
    if (callback) callback();
    ReviewUpload(UploadType::ReviewSDKEnterFinish, "", false);
}

void SDKManager::LoginFailedS2G() {
    auto callback = std::move(_loginFailed);
    _loginFailed = nullptr;
    if (callback) callback();
    ReviewUpload(UploadType::ReviewSDKEnterFinish, "", false);
}

void SDKManager::Logout() {
    isLogoutSucc = false;
    logoutDoNotNeedRep = false;
    RealLogout();
}

void SDKManager::LogoutDoNotNeedRep() {
    logoutDoNotNeedRep = true;
    RealLogout();
}

void SDKManager::RealLogout() {
    engine::Log::Info("[SDKManager] RealLogout");
    KrelSDK::SetListener<SDKListener>();
    KrelSDK::Inst().Logout();
}

void SDKManager::SwitchAccount() {
    isLogoutSucc = false;
    logoutDoNotNeedRep = false;
    RealSwitchAccount();
}

void SDKManager::RealSwitchAccount() {
    engine::Log::Info("[SDKManager] SwitchAccount");
    KrelSDK::SetListener<SDKListener>();
    KrelSDK::Inst().SwitchAccount();
}

void SDKManager::Clear() {
    _loginSucc = nullptr;
    _loginFailed = nullptr;
}

std::string SDKManager::BuildLoginRecord(const std::string& uid, const std::string& token) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["id"] = uid;
    record["token"] = token;
    record["data"] = KrelSDK::Inst().ChannelName();
    record["version"] = KrelSDK::Inst().SDKVersion();
    return record.dump();
}

void SDKManager::OnLogoutResult(bool success) {
    loginSDKCBInfo.clear();
    if (logoutDoNotNeedRep) {
        Initialize();
        return;
    }
    hasLogout = success;
    isLogoutSucc = success;
}

void SDKManager::OnRoleCreate(uint64_t roleId, const std::string& nickName, uint64_t createTime) {
    roleAttr_ = RoleAttribute{roleId, 1, nickName, std::to_string(createTime), ""};
    UpLoadGameInfo(UploadType::CreateRole, nullptr);
    engine::Log::Info("OnRoleCreate-->" + roleAttr_->ToString());
}

void SDKManager::OnRoleLogin() {
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    const std::string ct = roleAttr_ ? roleAttr_->roleCT : "";
    roleAttr_ = RoleAttribute{me ? me->Id : 0, me ? me->GetValue(5) : 0, me ? me->NickName : "", ct, ""};
    UpLoadGameInfo(UploadType::EnterGame, nullptr);
    engine::Log::Info("OnRoleLogin-->" + roleAttr_->ToString());
}

// ---- Reports, plugin messages, pay orders and the role record.

namespace {

constexpr std::string_view kUploadNames[] = {
    "CreateRole", "EnterGame", "RoleLevelUp", "ExitGame", "QuorlInit", "DeviceInfo", "VipLevelUp", "FirstCharge",
    "SelectServer", "ReviewGameInit", "ReviewGameInitFinish", "ReviewSDKInit", "ReviewSDKInitFinish",
    "ReviewSplashStart", "ReviewSplashEnd", "ReviewSDKEnter", "ReviewSDKEnterFinish", "ReviewClickEnter",
    "ReviewEnterMainHud", "ReviewClickEvent", "ReviewEnterPage", "ReviewPayItem", "ReviewCallSDK",
    "ReviewCallSDKSucc", "ReviewCallSDKFail", "ReviewExitGame", "PlayerChangeName", "PassWorldMap",
    "GuildOperation", "FriendOperation", "UnKnow"};
constexpr int32_t kDataTypes[30] = {2,  1,  3,  4,  -1, -1, 8,  9,  -1, 10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

// An order member as text: strings as they are, other values as JSON.
std::string Text(const nlohmann::json& order, const char* key) {
    auto it = order.find(key);
    if (it == order.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A decimal number from a JSON number or its text; throws with a reason.
double Decimal(const nlohmann::json& order, const char* key) {
    auto it = order.find(key);
    if (it == order.end() || it->is_null()) throw std::invalid_argument(std::string("no \"") + key + "\"");
    if (it->is_number()) return it->get<double>();
    if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is no number");
    const std::string text = it->get<std::string>();
    size_t used = 0;
    double value = std::stod(text, &used);  // throws std::invalid_argument / std::out_of_range
    if (used != text.size()) throw std::invalid_argument("\"" + text + "\" is no number");
    return value;
}

}  // namespace

std::string_view SDKManager::UploadTypeName(UploadType type) {
    const auto i = size_t(type);
    return i < std::size(kUploadNames) ? kUploadNames[i] : kUploadNames[30];
}

SDKManager::UploadType SDKManager::GetUploadTypeByString(std::string_view text) {
    for (int32_t i = 0; i < 30; ++i)
        if (kUploadNames[i] == text) return UploadType(i);
    return UploadType::UnKnow;
}

int32_t SDKManager::GetDataType(UploadType type) {
    const auto i = int32_t(type);
    return i >= 0 && i < 30 ? kDataTypes[i] : -1;
}

std::string SDKManager::RoleAttribute::ToString() const {
    return engine::Format("roleId:{0}roleLevel:{1}roleName:{2}roleCT:{3}roleLUT:{4}", roleId, roleLevel, roleName,
                          roleCT, roleLUT);
}

void SDKManager::SetInstanceForTests(std::unique_ptr<SDKManager> manager) {
    std::lock_guard<std::mutex> lock(_syncRoot);
    _instance = std::move(manager);
}

void SDKManager::UpLoadGameInfo(UploadType type, const nlohmann::json* data) {
    const int32_t dataType = GetDataType(type);
    if (dataType <= 0) return;
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    const auto* guild = me->GuildId != 0 ? KrelGame::Network::Guild::Self() : nullptr;
    nlohmann::ordered_json record;
    record["data_type"] = std::to_string(dataType);
    record["user_id"] = "";
    record["user_name"] = "";
    record["session_id"] = "";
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

void SDKManager::CallPlugin(const std::string& pluginName, const std::string& actionName, const std::string& data) {
    nlohmann::ordered_json record;
    record["pluginName"] = pluginName;
    record["pluginAction"] = actionName;
    record["pluginData"] = data;
    const std::string text = record.dump();
    engine::Log::Info("[SDKMgr]Call plugin:" + text);
    KrelSDK::Inst().PluginMessages(text);
}

void SDKManager::Pay(const std::string& itemData, engine::lua::LuaFunction callback) {
    if (payCallback_ && !(payCallback_ == callback)) payCallback_.Dispose();
    payCallback_ = std::move(callback);
    nlohmann::json order = nlohmann::json::parse(itemData, nullptr, false);
    if (order.is_discarded() || !order.is_object()) throw std::invalid_argument("the pay order is not a JSON object");
    payItemData_ = order;
    double price = 0;
    try {
        price = Decimal(order, "amount");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("商品价格获取失败，无法支付：") + e.what());
        return;
    }
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    const bool single = Text(order, "type") == "1";
    const std::string count = Text(order, "count");
    nlohmann::ordered_json record;
    record["pay_type"] = Text(order, "pay_type");
    record["server_id"] = std::to_string(Client::Zone);
    record["server_name"] = Client::ZoneName.value_or("");
    record["user_id"] = "";
    record["role_id"] = std::to_string(roleAttr_ ? roleAttr_->roleId : 0);
    record["role_name"] = roleAttr_ ? roleAttr_->roleName : "";
    record["role_level"] = std::to_string(roleAttr_ ? roleAttr_->roleLevel : 0);
    record["saved_balance"] = std::to_string(me->GetValue(1));
    record["item_id"] = Text(order, "id");
    record["item_local_id"] = Text(order, "item_local_id");
    record["real_price"] = std::to_string(int64_t(std::llround(price * 100)));
    record["item_desc"] = Text(order, "desc");
    record["ratio"] = Text(order, "ratio");
    record["item_count"] = single ? count : "1";
    record["coin_num"] = count;
    record["item_name"] = single ? count + Text(order, "name") : Text(order, "name");
    record["vip_level"] = std::to_string(me->GetValue(17));
    record["bill_number"] = Text(order, "cp_order");
    record["cp_callback_url"] = "";
    record["T4_PW"] = Text(order, "T4_PW");
    KrelSDK::Inst().Pay(record.dump());
    if (Tovrel::LuaHelper::IsReviewMode()) ReviewUpload(UploadType::ReviewCallSDK, itemData, true);
}

std::string SDKManager::DoAnyFunction(const std::string& funcName, const std::string& paramData) {
    return KrelSDK::Inst().DoAnyFunction(funcName, paramData);
}

void SDKManager::OnPlayerLogin(uint64_t ct) {
    if (!roleAttr_) roleAttr_.emplace();
    roleAttr_->roleCT = std::to_string(ct);
}

void SDKManager::OnValueChanged(uint32_t key, int64_t change, int32_t source) {
    (void)source;
    if ((key != 5 && key != 17) || change <= 0 || !roleAttr_) return;
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    const int64_t now = me->GetValue(key);
    if (now - change < 1) return;  // the first sync after login reports nothing
    RoleAttribute renewed{me->Id, key == 5 ? now : roleAttr_->roleLevel, me->NickName, roleAttr_->roleCT,
                          std::to_string(Tovrel::LuaHelper::GetCurTime())};
    roleAttr_ = renewed;
    UpLoadGameInfo(key == 5 ? UploadType::RoleLevelUp : UploadType::VipLevelUp, nullptr);
}

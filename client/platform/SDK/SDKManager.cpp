/*
 * Keeps the login session in class-wide flags and records, while the one manager object holds the
 * login callbacks and the role record. A request sets its flags first, then goes to the SDK or to
 * a virtual step that merely logs in this base; LoginSuccessS2G, LoginFailedS2G and OnLogoutResult
 * take the outcome. Role events rebuild roleAttr_ before they call Upload. The mutex covers only
 * the instance pointer, so the flags, channel numbers and records need callers on one thread.
 */
#include "client/platform/SDK/SDKManager.h"

#include <charconv>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/startup/Client/Client.h"
#include "client/platform/SDK/KrelProSDKMgr.h"
#include "client/platform/SDK/SDKListener.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/core/Threads.h"

int32_t SDKManager::SubChannelId() {
    if (_subChannelId == -1) _subChannelId = KrelSDK::Inst().SubChannelID();
    return _subChannelId;
}

int32_t SDKManager::ChannelId() {
    if (_channelId == -1) {
        // With channel 12 and sub-channel 34 this gives 12 x 1000 + 34 = 12034. The sum is formed
        // in 64 bits because signed 32-bit overflow would be undefined and could not be tested for
        // afterwards.
        const int64_t sum = int64_t(KrelSDK::Inst().ChannelID()) * MainChannelBase + SubChannelId();
        if (sum < INT32_MIN || sum > INT32_MAX)
            engine::Log::Warning("[SDKManager]ChannelId " + std::to_string(sum) + " leaves the 32-bit range");
        _channelId = int32_t(uint32_t(uint64_t(sum)));
    }
    return _channelId;
}

// Does not use the numbers that ChannelId and SubChannelId keep. For sdkNum 2, channel 12 and
// sub-channel 34 the result is 2012034; too large a sum wraps without a warning.
int32_t SDKManager::_CalcGroupChannel(int32_t sdkNum, int32_t, int32_t) {
    const int64_t sum = int64_t(sdkNum) * 1000000 + int64_t(KrelSDK::Inst().ChannelID()) * MainChannelBase +
                        KrelSDK::Inst().SubChannelID();
    return int32_t(uint32_t(uint64_t(sum)));
}

void SDKManager::ResetChannelsForTests() {
    _channelId = -1;
    _subChannelId = -1;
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
    userAttr.reset();
    payItemData = nlohmann::json();
    ThirdReviewMode::isReview = false;
    ThirdReviewMode::receivedCheckReview = false;
    Instance()->Clear();
}

// The lock is not recursive, so neither SetListener nor the manager's constructor may call
// Instance() while the manager is being made. The caller gets a pointer without ownership, good
// only until SetInstanceForTests replaces the manager.
SDKManager* SDKManager::Instance() {
    std::lock_guard<std::mutex> lock(_syncRoot);
    if (!_instance) {
        // The reply object first, so that no reply can miss its listener.
        if (engine::MainThreadQueue::IsMainThread()) KrelSDK::SetListener<SDKListener>();
        // A manager made off the main thread starts without a listener; Login sets one before it
        // calls the SDK.
        _instance = std::make_unique<KrelProSDKMgr>();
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

void SDKManager::InitSDK() { engine::Log::Info("[SDKManager] Init SDK"); }

void SDKManager::Login(std::function<void()> onSucc, std::function<void()> onFailed) {
    engine::Log::Info(engine::Format("[SDKManager] Login--->{0},{1}", onSucc ? "False" : "True",
                                     isInitSucc ? "True" : "False"));
    // A repeated Login without callbacks still answers the earlier caller, since an empty argument
    // does not overwrite the kept one.
    if (onSucc) _loginSucc = std::move(onSucc);
    if (onFailed) _loginFailed = std::move(onFailed);
    isShouldRelogin = false;
    hasReceiveRelogin = false;
    if (isInitSucc) {
        isInitRetry = false;
        ReviewUpload(UploadType::ReviewSDKEnter, "", false);
        // The reply object again, should a scene reset have taken it.
        KrelSDK::SetListener<SDKListener>();
        KrelSDK::Inst().Login();
    } else {
        isInitRetry = true;
        InitSDK();
    }
}

void SDKManager::LoginSuccessS2G() {
    // Taken out of the member before the call, so that a callback which starts a new Login can
    // store its own without losing it afterwards. The failure callback stays kept.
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

// The flag stays on until the reply, when OnLogoutResult resets the session through Initialize and
// leaves hasLogout as it was.
void SDKManager::LogoutDoNotNeedRep() {
    logoutDoNotNeedRep = true;
    RealLogout();
}

void SDKManager::RealLogout() { engine::Log::Info("[SDKManager] RealLogout"); }

void SDKManager::ExitGame() { engine::Log::Info("ExitGame--->"); }

void SDKManager::SwitchAccount() {
    isLogoutSucc = false;
    logoutDoNotNeedRep = false;
    RealSwitchAccount();
}

void SDKManager::RealSwitchAccount() { engine::Log::Info("[SDKManager] SwitchAccount"); }

void SDKManager::OnSDKLoginGame(const std::string& id, const std::string& name, const std::string& token) {
    userAttr = UserAttribute{id, name, token};
    hasReceiveRelogin = false;
    isShouldRelogin = false;
    loginSDKCBInfo.clear();
}

void SDKManager::OnPaySuccess() {
    bool first = false;
    if (payItemData.is_object()) {
        if (auto it = payItemData.find("is_first_charge"); it != payItemData.end()) {
            // The field may be text or a number: "1" and 1 both become the text 1. The values
            // true, 1.0 and "1x" fail the full-length parse and count as no first charge.
            const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
            int64_t n = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            first = ec == std::errc() && ptr == text.data() + text.size() && n == 1;
        }
    }
    if (first && roleAttr_) {
        using KrelGame::Network::Player;
        Player* me = Player::Self();
        // The new record is built in full before it is assigned, so the level and creation time
        // can still be read from the old one.
        roleAttr_ = RoleAttribute{me->Id, roleAttr_->roleLevel, me->NickName, roleAttr_->roleCT,
                                  std::to_string(Tovrel::LuaHelper::GetCurTime())};
        Upload(UploadType::FirstCharge, "");
    }
    // Without this a second success reply would report the same first charge again.
    payItemData = nlohmann::json();
}

void SDKManager::OnExitGame() { ReviewUpload(UploadType::ReviewExitGame, "", false); }

// Applies no time zone, so a local time has to arrive already shifted. For example 309000 gives
// 1970-01-01 00:05:09.59, where the last 59 is minute 5 and second 9. Rounding down to the day
// keeps the time of day positive before 1970.
std::string SDKManager::TimeText(int64_t millis) {
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds(millis)};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> hms{t - day};
    const int minute = int(hms.minutes().count()), second = int(hms.seconds().count());
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%d%d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(hms.hours().count()), minute, second, minute, second);
    return text;
}

std::string SDKManager::UtcTimeText() { return TimeText(engine::Clock::Current().UtcMillis()); }

std::string SDKManager::LocalTimeText() { return TimeText(engine::Clock::Current().LocalMillis()); }

SDKManager::CrashReporter::Settings SDKManager::CrashReporter::Init() {
    Settings settings;
    settings.debugMode = true;
    settings.channel = engine::Format("chan-{0}", Client::Channel());
    settings.version = KrelGame::StartUp::StartUpUtility::FormatVersionByNum(Client::InstallVersion(), 4);
    settings.user = "unknown";
    settings.appId = engine::RunSettings::Get(kAppIdSetting).value_or("");
    settings.exceptionHandler = true;
    return settings;
}

void SDKManager::Clear() {
    _loginSucc = nullptr;
    _loginFailed = nullptr;
}

std::string SDKManager::BuildLoginRecord(const std::string& uid, const std::string& token) {
    // The ordered type keeps the keys as added here; plain json would sort them.
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["id"] = uid;
    record["token"] = token;
    record["data"] = KrelSDK::Inst().ChannelName();
    record["version"] = KrelSDK::Inst().SDKVersion();
    return record.dump();
}

// The login record goes on success and failure alike. In the silent case Initialize also clears
// logoutDoNotNeedRep, so the next reply is handled normally again.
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
    Upload(UploadType::CreateRole, UtcTimeText());
    engine::Log::Info("OnRoleCreate-->" + roleAttr_->ToString());
}

void SDKManager::OnRoleLogin() {
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    // The creation time is carried over from the record that OnRoleCreate or OnPlayerLogin left,
    // because it is not read from Player here. Value 5 is the level, as in OnValueChanged.
    const std::string ct = roleAttr_ ? roleAttr_->roleCT : "";
    roleAttr_ = RoleAttribute{me ? me->Id : 0, me ? me->GetValue(5) : 0, me ? me->NickName : "", ct, ""};
    Upload(UploadType::EnterGame, UtcTimeText());
    engine::Log::Info("OnRoleLogin-->" + roleAttr_->ToString());
}

// ---- Reports, plugin messages, pay orders and the role record.

namespace {

// Indexed by the enum's value, so a new type needs its name at the same position.
constexpr std::string_view kUploadNames[] = {
    "CreateRole", "EnterGame", "RoleLevelUp", "ExitGame", "QuorlInit", "DeviceInfo", "VipLevelUp", "FirstCharge",
    "SelectServer", "ReviewGameInit", "ReviewGameInitFinish", "ReviewSDKInit", "ReviewSDKInitFinish",
    "ReviewSplashStart", "ReviewSplashEnd", "ReviewSDKEnter", "ReviewSDKEnterFinish", "ReviewClickEnter",
    "ReviewEnterMainHud", "ReviewClickEvent", "ReviewEnterPage", "ReviewPayItem", "ReviewCallSDK",
    "ReviewCallSDKSucc", "ReviewCallSDKFail", "ReviewExitGame", "PlayerChangeName", "PassWorldMap",
    "GuildOperation", "FriendOperation", "UnKnow"};
// Also indexed by the enum's value. CreateRole gives 2 and EnterGame 1; from ReviewGameInit (9)
// on, the entry is the value plus one, so ReviewExitGame, 25, gives 26. UnKnow has no entry.
constexpr int32_t kDataTypes[30] = {2,  1,  3,  4,  -1, -1, 8,  9,  -1, 10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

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
    // The old manager is destroyed while the lock is held, so its destructor must not call
    // Instance(). After a null the next Instance() makes a KrelProSDKMgr again.
    _instance = std::move(manager);
}

std::string SDKManager::DoAnyFunction(const std::string& funcName, const std::string& paramData) {
    return KrelSDK::Inst().DoAnyFunction(funcName, paramData);
}

void SDKManager::OnPlayerLogin(uint64_t ct) {
    // A blank record is enough, since OnRoleLogin takes only roleCT from it and fills in the rest.
    if (!roleAttr_) roleAttr_.emplace();
    roleAttr_->roleCT = std::to_string(ct);
}

void SDKManager::OnValueChanged(uint32_t key, int64_t change, int32_t source) {
    (void)source;
    if ((key != 5 && key != 17) || change <= 0 || !roleAttr_) return;
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    const int64_t now = me->GetValue(key);
    // The difference is the value before the change. Level 30 after a rise of 1 gives 29 and is
    // reported; a first sync from 0 to 30 gives 0 and is not.
    if (now - change < 1) return;  // the first sync after login reports nothing
    RoleAttribute renewed{me->Id, key == 5 ? now : roleAttr_->roleLevel, me->NickName, roleAttr_->roleCT,
                          std::to_string(Tovrel::LuaHelper::GetCurTime())};
    roleAttr_ = renewed;
    Upload(key == 5 ? UploadType::RoleLevelUp : UploadType::VipLevelUp, "");
}

#pragma once
// The platform-SDK session state: login result, flags set by the SDK's
// replies, the channel numbers and the role record. KrelProSDKMgr is the
// manager in use; this base only logs its requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "client/platform/SDK/KrelSDK.h"
#include "engine/lua/LuaFunction.h"

class SDKManager {
public:
    // The names are wire texts: they go out as event names.
    enum class UploadType : int32_t {
        CreateRole = 0,
        EnterGame = 1,
        RoleLevelUp = 2,
        ExitGame = 3,
        QuorlInit = 4,
        DeviceInfo = 5,
        VipLevelUp = 6,
        FirstCharge = 7,
        SelectServer = 8,
        ReviewGameInit = 9,
        ReviewGameInitFinish = 10,
        ReviewSDKInit = 11,
        ReviewSDKInitFinish = 12,
        ReviewSplashStart = 13,
        ReviewSplashEnd = 14,
        ReviewSDKEnter = 15,
        ReviewSDKEnterFinish = 16,
        ReviewClickEnter = 17,
        ReviewEnterMainHud = 18,
        ReviewClickEvent = 19,
        ReviewEnterPage = 20,
        ReviewPayItem = 21,
        ReviewCallSDK = 22,
        ReviewCallSDKSucc = 23,
        ReviewCallSDKFail = 24,
        ReviewExitGame = 25,
        PlayerChangeName = 26,
        PassWorldMap = 27,
        GuildOperation = 28,
        FriendOperation = 29,
        UnKnow = 30,
    };
    static std::string_view UploadTypeName(UploadType type);
    // The first of the values 0..29 named exactly so, else UnKnow.
    static UploadType GetUploadTypeByString(std::string_view text);
    // The game-data record's "data_type" of a value; -1 when none is sent.
    static int32_t GetDataType(UploadType type);

    // The game role that pay orders and reports carry.
    struct RoleAttribute {
        uint64_t roleId = 0;
        int64_t roleLevel = 0;
        std::string roleName;
        std::string roleCT;
        std::string roleLUT;
        std::string ToString() const;
    };

    // The SDK user; pay orders and reports send the token as "session_id".
    struct UserAttribute {
        std::string userId;
        std::string userName;
        std::string userToken;
    };
    // The SDK's review-check notice.
    struct ThirdReviewMode {
        static inline bool isReview = false;
        static inline bool receivedCheckReview = false;
    };
    // The crash-report agent's start-up settings; nothing calls it. The
    // agent's application id is the run setting "app:crash-reporter-app-id".
    struct CrashReporter {
        static constexpr const char* kAppIdSetting = "crash-reporter-app-id";
        struct Settings {
            bool debugMode = false;
            std::string channel;  // "chan-{full channel}"
            std::string version;  // the install version's first four parts
            std::string user;
            std::string appId;
            bool exceptionHandler = false;
        };
        static Settings Init();
    };

    static constexpr int32_t MainChannelBase = 1000;
    static constexpr int32_t SubChannelBase = 1000;

    virtual ~SDKManager() = default;
    // Made on first use, under a class-wide lock, after the reply object.
    static SDKManager* Instance();

    // Set by the SDK reply handlers; the game manager polls them.
    static inline bool isLogoutSucc = false;
    static inline bool isSwitchAcc = false;

    // ---- the SDK session: init, login, re-login, logout -----------------
    // The login record of the last successful login or re-login (the game
    // login's password); empty when there is none. Never logged.
    static inline std::string loginSDKCBInfo;
    static inline bool isInitRetry = false;         // a login waits for the SDK's init
    static inline bool isInitSucc = false;          // the SDK reported its init
    static inline bool hasLogout = false;           // the last logout reply succeeded
    static inline bool isShouldRelogin = false;     // the host verifies with the kept record
    static inline bool hasReceiveRelogin = false;   // a re-login reply since the last login request
    static inline bool logoutDoNotNeedRep = false;  // the running logout only resets the state
    // The SDK user, none until OnSDKLoginGame.
    static inline std::optional<UserAttribute> userAttr;
    // The last order as the scripts sent it; cleared after a pay success.
    static inline nlohmann::json payItemData;

    // The SDK's init unless it already succeeded.
    void Init();
    // Keeps each given callback (an empty one leaves the kept one), then logs
    // in, or inits first and logs in from the init reply.
    void Login(std::function<void()> onSucc, std::function<void()> onFailed);
    // Calls and drops the kept callback.
    void LoginSuccessS2G();
    void LoginFailedS2G();
    void Logout();
    void LogoutDoNotNeedRep();
    // The SDK answers with a re-login reply.
    void SwitchAccount();
    // Drops both kept login callbacks.
    void Clear();
    // The record of a login or re-login: {"id", "token", "data": channel name, "version": SDK version}.
    static std::string BuildLoginRecord(const std::string& uid, const std::string& token);
    // The logout reply, asked for or not.
    void OnLogoutResult(bool success);
    // A new user record; the re-login state and the login record are dropped.
    void OnSDKLoginGame(const std::string& id, const std::string& name, const std::string& token);
    // The SDK's generic call and its answer.
    std::string DoAnyFunction(const std::string& funcName, const std::string& paramData);

    // A role was created in the login step / the game was entered with a role:
    // the role record is renewed and reported with the UTC time text.
    void OnRoleCreate(uint64_t roleId, const std::string& nickName, uint64_t createTime);
    void OnRoleLogin();
    // The review report ReviewExitGame, always sent.
    void OnExitGame();

    // A time as "yyyy-MM-dd HH:mm:ss.ms": the minute and the second repeated
    // after the dot without leading zeros, the form the publisher's back end reads.
    static std::string TimeText(int64_t millis);
    static std::string UtcTimeText();
    static std::string LocalTimeText();

    // The activity's channel questions (kept for the settings that answer them).
    static constexpr const char* kBridgeClass = KrelSDK::kActivityClass;
    static constexpr const char* kChannelIdMethod = "GetChannel";
    static constexpr const char* kSubChannelIdMethod = "GetSubChannelID";
    // The SDK channel x 1000 + SubChannelId, asked on first read and kept.
    // A channel the SDK does not report counts as 0; a product outside the
    // 32-bit range wraps, with a warning.
    static int32_t ChannelId();
    static int32_t SubChannelId();
    // sdkNum x 1000000 + channel x 1000 + sub-channel, both asked afresh;
    // the last two arguments are not used.
    static int32_t _CalcGroupChannel(int32_t sdkNum, int32_t mainChannelId, int32_t subChannelId);
    // Forgets both, so that the next read asks again.
    static void ResetChannelsForTests();

    // ---- the operations the concrete manager fills in -------------------
    virtual int32_t GetBaseChannel() { return 0; }
    virtual int32_t GetGroupChannel() { return _CalcGroupChannel(0, 0, 0); }
    virtual void RealLogout();
    virtual void ExitGame();
    // Keeps the Lua callback and sends the pay record (see KrelProSDKMgr).
    virtual void Pay(const std::string& itemData, engine::lua::LuaFunction callback) {}
    // After a successful pay reply: a first charge is reported, and the order is forgotten either way.
    virtual void OnPaySuccess();
    virtual void InitSDK();
    virtual void RealSwitchAccount();
    virtual void CallPlugin(const std::string& pluginName, const std::string& actionName, const std::string& data) {}
    virtual void CallReviewPlugin(const std::string& pluginName, const std::string& actionName,
                                  const std::string& data) {}
    virtual void Upload(UploadType type, const std::string& info) {}
    virtual void ReviewUpload(UploadType type, const std::string& info, bool ischeckReview) {}
    // The SDK's game-data report of that type; `data` may be null.
    virtual void UpLoadGameInfo(UploadType type, const nlohmann::json* data) {}

    // Clears the login record, the success callback and the session flags;
    // the init state, the channels and the role record stay.
    virtual void Initialize();

    // A player value changed (after it was stored): level and VIP rises
    // renew the role record and report.
    void OnValueChanged(uint32_t key, int64_t change, int32_t source);
    // Keeps the creation time as the role record's roleCT.
    void OnPlayerLogin(uint64_t ct);
    const std::optional<RoleAttribute>& roleAttr() const { return roleAttr_; }
    const engine::lua::LuaFunction& payCallback() const { return payCallback_; }

    // Called with an integer when the SDK asks to show the gift icon or its red dot.
    static inline engine::lua::LuaFunction giftIconCallback;
    static inline engine::lua::LuaFunction giftRedCallback;

    // Replaces the one manager (tests put a recording one in); null drops it.
    static void SetInstanceForTests(std::unique_ptr<SDKManager> manager);
    // The session flags, login record, user and order back to a fresh
    // start, and the manager cleared (the channels stay).
    static void ResetStaticsForTests();

protected:
    std::optional<RoleAttribute> roleAttr_;
    std::function<void()> _loginSucc;
    std::function<void()> _loginFailed;
    engine::lua::LuaFunction payCallback_;

private:
    static inline int32_t _channelId = -1;     // -1: not read yet
    static inline int32_t _subChannelId = -1;  // -1: not read yet
    static inline std::unique_ptr<SDKManager> _instance;
    static inline std::mutex _syncRoot;
};

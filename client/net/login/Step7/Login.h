#pragma once
// The login step of start-up: account input and verification, zone roles,
// zone choice, game-server handshake, queue, roles and entering, then the
// watch that re-verifies the game connection after every drop.
//
// One login at a time: its state is class-wide. The screens belong to the
// host, reached through the callbacks below.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/net/login/Step7/LoginCallBacks.h"
#include "client/net/login/Step7/LoginSynCallbackData.h"
#include "client/startup/Base/MessageType.h"
#include "client/startup/Base/StartUpCallBacks.h"
#include "client/startup/Base/StartUpStep.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "packet/login.pb.h"

namespace KrelGame::Network {
class TcpClientBase;
}

namespace KrelGame::StartUp::Login {

class LoginBehaviour;

class Login : public StartUpStep {
public:
    Login();
    ~Login() override;

    // Set by the host before the step starts.
    GetServerState getServerState;
    CheckInternalLoginMode checkInternalLoginMode;
    ShowUICallBack ShowWaitingUI;
    ShowUICallBack ShowUserNamePasswordUI;
    ShowUICallBack ShowGameLoginUI;
    ShowUICallBack ShowActivationCodeUI;
    EnterGameCallBack OnEnterGameCallBack;
    ServerVersionSyncCallBack OnServerVersionSync;
    ServerLoginReadyCallBack OnServerLoginReady;
    KrelGame::StartUp::ModifyTokenHandler ModifyTokenHandler;
    LoginSubStepEndCallBack OnLoginSubStepEnd;
    std::optional<int32_t> sdkChannel;
    std::optional<int32_t> sdkId;

    // Throws std::logic_error ("[Login.Step7]...") for a missing callback or SDK number.
    void Start() override;
    void NextSubStep() override;
    engine::Routine OnStop() override;

    bool IsInternalMode() const { return checkInternalLoginMode && checkInternalLoginMode(); }

    static void Restart();
    static void Logout();
    static void StartAutoRelogin();
    static void StopAutoRelogin();
    // Throws std::logic_error for a kind no reply produces.
    static void ShowVerifyErrorMessageBox(MessageType msg, int32_t errCode);
    static void OnEnterGame(bool hasRole);
    static void LoginQueue(int32_t num);
    static void LoginReady();
    static bool IsSelectServerCanCreateRole();

    // Request senders.
    static void LoginVerifyReq();
    static void LoginActivateReq();
    static void LoginRolesReq();
    static void LoginSynReq();
    static void GameVerifyReq(bool first, const LoginSynCallbackData* synData);

    // Reply entry points.
    static void OnLoginVerifyRep(bool success, int32_t errCode, std::shared_ptr<Packet::Token> token);
    static void OnLoginActivateRep(bool success, int32_t errorCode);
    static void OnLoginRolesRep(bool success, const std::vector<Packet::LoginRolesRep_Role>* roles, int32_t errCode);
    static void OnLoginSynRep(int32_t syn, uint64_t taskId, const std::string& publicKey);
    static void OnGameVerifyRep(bool success, GoBackCode gobackCode, int32_t errCode);
    static void OnServerVersionConfirm(const std::string& version);

    // The role sync's connection: remembered when it opens, closed by the
    // host afterwards only while it is still the current one, never a game
    // connection that replaced it.
    static void RecordRolesSyncTransport();
    static engine::Routine CloseRolesSyncConnection();

    // Class-wide login state.
    static Login* Inst() { return _inst; }
    static const std::string& ServerVersion() { return _serverVersion; }
    static int32_t SDKChannel() { return _sdkChannel; }
    static void SetSDKChannel(int32_t v) { _sdkChannel = v; }
    static int32_t SDKId() { return _sdkId; }
    static void SetSDKId(int32_t v) { _sdkId = v; }
    static int32_t Zone() { return _zone; }
    static void SetZone(int32_t v) { _zone = v; }
    static const std::string& Account() { return account; }
    static void SetAccount(std::string v) { account = std::move(v); }
    static const std::string& Password() { return password; }
    static void SetPassword(std::string v) { password = std::move(v); }
    static const std::string& ActivationCode() { return _activationCode; }
    static void SetActivationCode(std::string v) { _activationCode = std::move(v); }
    static const std::vector<Packet::LoginRolesRep_Role>& RoleList() { return m_roles; }
    // Finds or makes the routine host, kept across scene loads.
    static LoginBehaviour* GetLoginBehaviour();

    static inline std::shared_ptr<Packet::Token> token;
    static inline MessageType errorCodeVerify = MessageType::None;
    static inline int32_t queueNumber = 0;
    static inline bool serverReady = false;
    static inline uint64_t lastTimeSync = 0;
    static inline uint64_t lastTimeRefresh = 0;
    static inline std::vector<Packet::LoginRolesRep_Role> m_roles;
    static inline std::shared_ptr<LoginSynCallbackData> LoginSyncData;
    static inline std::string account;
    static inline std::string password;

    static inline engine::Event<int32_t, uint64_t, std::string> LoginSynHandler;
    static inline engine::Event<bool, int32_t> LoginVerifiedHandler;
    static inline engine::Event<bool, GoBackCode, int32_t> GameVerifiedHandler;
    static inline engine::Event<bool, int32_t> LoginActivatedHandler;
    static inline engine::Event<bool, int32_t> LoginRolesSyncHandler;

    // Drops every class-wide state (tests, between runs).
    static void ResetForTests();

private:
    static inline Login* _inst = nullptr;
    static inline std::string _serverVersion;
    static inline int32_t _sdkChannel = 0;
    static inline int32_t _sdkId = 0;
    static inline int32_t _zone = 0;
    static inline std::string _activationCode;
    static inline engine::Ref<LoginBehaviour> loginBehaviour;
    static inline std::weak_ptr<Network::TcpClientBase> _rolesSyncTransport;
};

}  // namespace KrelGame::StartUp::Login

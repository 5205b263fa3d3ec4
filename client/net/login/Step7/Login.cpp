/*
 * Drives the login step and holds the state that its sub-steps share. Start checks the host's
 * callbacks, hands them to the sub-steps and lets the base class run them. The static senders
 * build requests from the class-wide account, zone and token; the reply entry points store what
 * came back and then raise an event for whoever waits on it. Verify, activate and role requests
 * are noted in ReplyGate before they are sent. Most entry points tolerate a missing step, since
 * replies and host calls may come when none exists.
 */
#include "client/net/login/Step7/Login.h"

#include <stdexcept>

#include "client/content/utilities/CoRunner.h"
#include "client/net/login/LoginRecord.h"
#include "client/net/login/MessageManager.h"
#include "client/net/login/Step7/LoginBehaviour.h"
#include "client/net/login/Step7/SubStepAutoCheckRelogin.h"
#include "client/net/login/Step7/SubStepGameLogin.h"
#include "client/net/login/Step7/SubStepGameRelogin.h"
#include "client/net/login/Step7/SubStepInputActivationCode.h"
#include "client/net/login/Step7/SubStepInputUserNamePassword.h"
#include "client/net/login/Step7/SubStepLoginBase.h"
#include "client/net/login/Step7/SubStepLoginQueue.h"
#include "client/net/login/Step7/SubStepLoginReady.h"
#include "client/net/login/ReplyGate.h"
#include "client/net/login/Step7/SubStepLoginWait.h"
#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netutil/TcpClientBase.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::Net;

namespace {

// An unset number becomes empty text, so the error message in Start shows which of the two is
// missing.
std::string OptionalText(const std::optional<int32_t>& v) { return v ? std::to_string(*v) : std::string(); }

void FlowError(const std::string& message) { throw std::logic_error(message); }

// Looks the step up when called, not when the message box was built, so an OK pressed after the
// login is gone does nothing.
void Jump(std::type_index type) {
    if (Login* step = Login::Inst()) step->GoStep(type);
}

}  // namespace

Login::Login() {
    // The newest step becomes the current one, and its reply handlers are registered in the same
    // move.
    _inst = this;
    MessageManager::Instance().Start();
}

Login::~Login() {
    // A newer step may have taken over already; its pointer must survive the end of the old one.
    if (_inst == this) _inst = nullptr;
}

void Login::Start() {
    // These five callbacks and the two SDK numbers are mandatory. The others, such as
    // OnServerVersionSync, are tested where they are used and may stay unset.
    if (!OnEnterGameCallBack) FlowError("[Login.Step7]流程错误，没有设置进入游戏的回调函数");
    if (!ShowUserNamePasswordUI) FlowError("[Login.Step7]流程错误，没有设置显示用户名密码界面的回调函数");
    if (!ShowGameLoginUI) FlowError("[Login.Step7]流程错误，没有设置选服、进入游戏界面回调函数");
    if (!ShowActivationCodeUI) FlowError("[Login.Step7]流程错误，没有设置显示输入激活码界面的回调函数");
    if (!ShowWaitingUI) FlowError("[Login.Step7]流程错误，没有设置显示waiting界面的回调函数");
    if (!sdkChannel || !sdkId)
        FlowError("[Login.Step7]流程错误，没有设置channel:" + OptionalText(sdkChannel) + ",sdkId:" + OptionalText(sdkId));
    // Copied to class-wide fields because the static request senders have no step to read them
    // from.
    _sdkChannel = *sdkChannel;
    _sdkId = *sdkId;
    for (const auto& subStep : _subSteps) {
        auto* login = dynamic_cast<SubStepLoginBase*>(subStep.get());
        if (!login) FlowError("[Login.Step7]流程错误，子步骤不是SubStepLoginBase:" + subStep->ToString());
        // A sub-step that brought its own callback keeps it; the step's callback fills the gaps.
        // This has to be done before the base class starts the sub-steps.
        if (!login->ShowWaitingUI) login->ShowWaitingUI = ShowWaitingUI;
        if (!login->ShowUserNamePasswordUI) login->ShowUserNamePasswordUI = ShowUserNamePasswordUI;
        if (!login->ShowGameLoginUI) login->ShowGameLoginUI = ShowGameLoginUI;
        if (!login->ShowActivationCodeUI) login->ShowActivationCodeUI = ShowActivationCodeUI;
    }
    StartUpStep::Start();
}

void Login::NextSubStep() {
    if (OnLoginSubStepEnd) {
        StartUpSubStep* ended = CurrentSubStep();
        auto* login = dynamic_cast<SubStepLoginBase*>(ended);
        // Reported before the base class moves on, while CurrentSubStep still gives the one that
        // ended. A sub-step of another kind has no code and counts as ERROR_NONE.
        OnLoginSubStepEnd(ended, login ? login->processErrorCode : CoroutineProcessErrorCode::ERROR_NONE);
    }
    StartUpStep::NextSubStep();
}

engine::Routine Login::OnStop() {
    co_await StartUpStep::OnStop();
    // The watch is stopped before the connection closes, because it would take the close for a
    // drop to repair.
    StopAutoRelogin();
    // A logout tells the game server before it disconnects: closing here would lose its request.
    if (!StartUpModule::OnLogouting) co_await Net::Instance().CloseAsync();
}

void Login::Restart() {
    // Runs the whole of Start again on the same step, so its checks can throw here too.
    if (_inst) _inst->Start();
}

void Login::Logout() {
    Net::Instance().Send(Packet::LOGOUT_REQ, Packet::LogoutReq{}, false);
    StopAutoRelogin();
    // CloseAsync is a routine and this method is not one, so CoRunner runs it; the connection may
    // still be open on return.
    Utilities::CoRunner::Inst()->StartCoroutine(Net::Instance().CloseAsync());
}

void Login::StartAutoRelogin() {
    if (!_inst) return;
    // Does nothing when the step was set up without this sub-step.
    if (auto* watch = _inst->GetSubStep<SubStepAutoCheckRelogin>()) watch->Start();
}

void Login::StopAutoRelogin() {
    if (!_inst) return;
    if (auto* watch = _inst->GetSubStep<SubStepAutoCheckRelogin>()) watch->ForceStop();
}

// Picks where OK leads for each kind of failure: wrong account data goes to the password input,
// activation trouble to the code input, and a refusal by the game server to a full logout.
// VerifyErrorLoginActivate, for example, shows the box and OK then jumps to
// SubStepInputActivationCode.
void Login::ShowVerifyErrorMessageBox(MessageType msg, int32_t errCode) {
    std::function<void()> ok;
    switch (msg) {
        case MessageType::VerifyErrorLoginParam:
        case MessageType::VerifyErrorLoginPassword:
        case MessageType::VerifyErrorGameOverload:
        case MessageType::Unknown:
            ok = [] { Jump(typeid(SubStepInputUserNamePassword)); };
            break;
        case MessageType::VerifyErrorLoginActivate:
        case MessageType::VerifyErrorLoginFirstCreate:
        case MessageType::ActivateErrorUnknown:
            ok = [] { Jump(typeid(SubStepInputActivationCode)); };
            break;
        case MessageType::VerifyErrorGameVerify:
            ok = [] { StartUpModule::Logout(); };
            break;
        default:
            // Throws before a box is shown, so a kind with no case here needs one before it is
            // used.
            FlowError("[Login.Step7]处理验证错误失败，:" + MessageTypeName(msg));
    }
    // With no host box set, nothing is shown and the jump does not happen either.
    if (auto box = StartUpModule::messageOkCallBack) box(msg, errCode, std::move(ok));
}

void Login::OnEnterGame(bool hasRole) {
    if (!_inst) return;
    StartUpSubStep* current = _inst->CurrentSubStep();
    // Only SubStepLoginReady waits for this signal; continuing another sub-step would skip its
    // work.
    if (current && dynamic_cast<SubStepLoginReady*>(current)) {
        _inst->ContinueSubStep();
    } else {
        engine::Log::Warning("[Login.Step7] OnEnterGame cannot continue,CurrentSubStep:" +
                             (current ? current->ToString() : std::string()) + " is not SubStepLoginReady");
    }
    // Called even when the sub-step could not continue, so the host hears of the entry in both
    // cases.
    if (_inst->OnEnterGameCallBack) _inst->OnEnterGameCallBack(hasRole);
}

void Login::LoginQueue(int32_t num) {
    StartUpSubStep* current = _inst ? _inst->CurrentSubStep() : nullptr;
    engine::Log::Info("[Login.Step7] LoginQueue:" + std::to_string(num) +
                      ",CurrentSubStep:" + (current ? current->ToString() : std::string()));
    // A queue number counts only while the login is entering or queueing. One that arrives in
    // another sub-step is logged and leaves queueNumber alone.
    if (current && (dynamic_cast<SubStepLoginQueue*>(current) || dynamic_cast<SubStepGameLogin*>(current) ||
                    dynamic_cast<SubStepLoginWait*>(current) || dynamic_cast<SubStepGameRelogin*>(current))) {
        queueNumber = num;
    }
}

void Login::LoginReady() {
    engine::Log::Info("[Login.Step7] LoginReady");
    // Set before the callback and even without a step, so code that polls the flag sees it too.
    serverReady = true;
    if (_inst && _inst->OnServerLoginReady) _inst->OnServerLoginReady();
}

bool Login::IsSelectServerCanCreateRole() {
    // Without a step or a state callback nothing is known of the zone, and creation is allowed.
    if (!_inst || !_inst->getServerState) return true;
    return _inst->getServerState(_zone) != ServerState::BURST;
}

void Login::LoginVerifyReq() {
    Packet::LoginReq req;
    req.set_platform(_sdkChannel);
    req.set_account(account);
    req.set_password(password);
    req.set_sdk_id(_sdkId);
    // Must come before Send: a reply that overtook this line would count as unrequested and be
    // dropped.
    ReplyGate::Expect(Packet::LOGIN_REP);
    Net::Instance().Send(Packet::LOGIN_REQ, req, false);
}

void Login::LoginActivateReq() {
    Packet::LoginActivateReq req;
    req.set_zone(_zone);
    req.set_platform(_sdkChannel);
    req.set_account(account);
    req.set_code(_activationCode);
    ReplyGate::Expect(Packet::LOGIN_ACTIVATE_REP);
    Net::Instance().Send(Packet::LOGIN_ACTIVATE_REQ, req, false);
}

void Login::LoginRolesReq() {
    Packet::LoginRolesReq req;
    // Without a token the request still goes out, with the field unset.
    if (token) *req.mutable_token() = *token;
    ReplyGate::Expect(Packet::LOGINROLES_REP);
    Net::Instance().Send(Packet::LOGINROLES_REQ, req, false);
}

void Login::LoginSynReq() { Net::Instance().Send(Packet::LOGIN_SYN_REQ, Packet::LoginSynReq{}, false); }

void Login::GameVerifyReq(bool first, const LoginSynCallbackData* synData) {
    // The answer is built from the server's syn data, so without it nothing is sent.
    if (!synData) return;
    Packet::LoginAckReq req;
    if (token) *req.mutable_token() = *token;
    req.set_zone(_zone);
    req.set_secret_key(synData->encrptSecrets);
    // Acknowledges the server's number by adding one: a loginSyn of 41 is answered with 42.
    req.set_ack(synData->loginSyn + 1);
    req.set_isfirst(first);
    Net::Instance().Send(Packet::LOGIN_ACK_REQ, req, false);
}

void Login::OnLoginVerifyRep(bool success, int32_t errCode, std::shared_ptr<Packet::Token> newToken) {
    // Replaced on failure too, so a refused login does not leave the previous token in use. It is
    // stored before the event, so handlers already read the new one.
    token = std::move(newToken);
    if (success && token) {
        LoginRecord::SaveLastUserACCID(token->accid());
        if (_inst && _inst->ModifyTokenHandler) _inst->ModifyTokenHandler(*token);
    }
    LoginVerifiedHandler.Raise(success, errCode);
}

void Login::OnLoginActivateRep(bool success, int32_t errorCode) { LoginActivatedHandler.Raise(success, errorCode); }

void Login::OnLoginRolesRep(bool success, const std::vector<Packet::LoginRolesRep_Role>* roles, int32_t errCode) {
    // A failed reply keeps the earlier roles; a successful one without a list empties them.
    if (success) m_roles = roles ? *roles : std::vector<Packet::LoginRolesRep_Role>{};
    LoginRolesSyncHandler.Raise(success, errCode);
}

void Login::OnLoginSynRep(int32_t syn, uint64_t taskId, const std::string& publicKey) {
    LoginSynHandler.Raise(syn, taskId, publicKey);
}

void Login::OnGameVerifyRep(bool success, GoBackCode gobackCode, int32_t errCode) {
    GameVerifiedHandler.Raise(success, gobackCode, errCode);
}

void Login::OnServerVersionConfirm(const std::string& version) {
    _serverVersion = version;
    if (_inst && _inst->OnServerVersionSync) _inst->OnServerVersionSync(version);
}

// Held weakly, so remembering the connection does not keep it alive.
void Login::RecordRolesSyncTransport() { _rolesSyncTransport = Net::Instance().Client(); }

engine::Routine Login::CloseRolesSyncConnection() {
    Net& net = Net::Instance();
    std::shared_ptr<Network::TcpClientBase> recorded = _rolesSyncTransport.lock();
    // Compares the client objects themselves. If nothing was recorded, or that client is gone,
    // lock() gives null and the current connection stays open.
    if (recorded && recorded == net.Client()) co_await net.CloseAsync();
}

LoginBehaviour* Login::GetLoginBehaviour() {
    // Tries the cached host, then one already in the scene, and creates one last, so repeated
    // calls share a single host.
    if (LoginBehaviour* cached = loginBehaviour.Get()) return cached;
    if (LoginBehaviour* found = engine::GameObject::FindObjectOfType<LoginBehaviour>()) {
        loginBehaviour = found;
        return found;
    }
    engine::GameObject* go = engine::GameObject::Create("LoginBehaviour");
    LoginBehaviour* behaviour = go->AddComponent<LoginBehaviour>();
    engine::DontDestroyOnLoad(go);
    loginBehaviour = behaviour;
    return behaviour;
}

// _inst is left alone; the step's own destructor clears it. New class-wide fields must be added
// here, or they carry over from one test to the next.
void Login::ResetForTests() {
    _serverVersion.clear();
    _sdkChannel = 0;
    _sdkId = 0;
    _zone = 0;
    account.clear();
    password.clear();
    _activationCode.clear();
    token.reset();
    errorCodeVerify = MessageType::None;
    queueNumber = 0;
    serverReady = false;
    lastTimeSync = 0;
    lastTimeRefresh = 0;
    m_roles.clear();
    LoginSyncData.reset();
    LoginSynHandler.Clear();
    LoginVerifiedHandler.Clear();
    GameVerifiedHandler.Clear();
    LoginActivatedHandler.Clear();
    LoginRolesSyncHandler.Clear();
    loginBehaviour = nullptr;
    _rolesSyncTransport.reset();
    ReplyGate::Clear();
}

}  // namespace KrelGame::StartUp::Login

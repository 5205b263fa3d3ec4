// The login's sub-steps: what each shows, which routine it runs and where it
// leads once the host or the routine has continued it.
#include <memory>
#include <stdexcept>
#include <string>

#include "client/net/login/RoleController.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/ProcessGameReverify.h"
#include "client/net/login/Step7/ProcessGameVerify.h"
#include "client/net/login/Step7/ProcessLoginActivate.h"
#include "client/net/login/Step7/ProcessLoginRolesSync.h"
#include "client/net/login/Step7/ProcessLoginVerify.h"
#include "client/net/login/Step7/SubStepAccountLogin.h"
#include "client/net/login/Step7/SubStepActivation.h"
#include "client/net/login/Step7/SubStepGameLogin.h"
#include "client/net/login/Step7/SubStepGameRelogin.h"
#include "client/net/login/Step7/SubStepGameReverify.h"
#include "client/net/login/Step7/SubStepInputActivationCode.h"
#include "client/net/login/Step7/SubStepInputUserNamePassword.h"
#include "client/net/login/Step7/SubStepLoginQueue.h"
#include "client/net/login/Step7/SubStepLoginReady.h"
#include "client/net/login/Step7/SubStepLoginWait.h"
#include "client/net/login/Step7/SubStepRolesSync.h"
#include "client/net/login/Step7/SubStepSelectZone.h"
#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netutil/NetworkHelper.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

using Network::Net;
using Network::NetworkHelper;

namespace {

[[noreturn]] void FlowError(const std::string& message) { throw std::logic_error(message); }

[[noreturn]] void UnknownOutcome(CoroutineProcessErrorCode code) {
    FlowError("[Login.Step7]processErrorCode错误，没有这个ErrorCode:" + CoroutineProcessErrorCodeName(code));
}

constexpr const char* kNoLoginUrls = "[Login.Step7]流程错误，没有设置获取登陆地址的回调函数";
constexpr const char* kNoGameUrls = "[Login.Step7]流程错误，没有设置获取游戏服地址的回调函数";
constexpr const char* kNoActivationScreen = "[Login.Step7]流程错误，没有设置显示输入激活码界面的回调函数";

void Show(const ShowUICallBack& screen, bool show) {
    if (screen) screen(show);
}

// The game verification both game-login sub-steps start, after their base start.
void StartGameVerify(SubStepLoginBase& s, const char* startLine, const GetServerUrls& urls) {
    engine::Log::Info(startLine);
    Show(s.ShowWaitingUI, true);
    // Waiting before the routine starts: one that reports at once (no address) then ends the sub-step.
    s.state = SubStepState::Wait;
    auto verify = std::make_shared<ProcessGameVerify>();
    // The addresses are asked for at each start with the zone of that moment. The routine hands
    // its outcome back through ContinueReport, and the sub-step's OnUpdate acts on it.
    s.StartCoroutine(SubStepGameLogin::kRoutineName, verify, verify->Start(urls(Login::Zone()), s.ContinueReport()));
}

// A successful game verification: the heartbeat, the drop watch, then the wait for the server.
void EnterAfterGameVerify(SubStepLoginBase& s) {
    // Heartbeat and drop watch start before the move to the wait step, so a connection lost while
    // waiting or queueing is already watched.
    Net::Instance().StartHeartBeat();
    Login::StartAutoRelogin();
    s.Go<SubStepLoginWait>();
}

}  // namespace

// 0: the account screen.
void SubStepInputUserNamePassword::Start() {
    if (!ShowUserNamePasswordUI) FlowError("[Login.Step7]流程错误，没有设置显示用户名密码界面的回调函数");
    SubStepLoginBase::Start();
    // Clearing both lets the empty check in OnUpdate catch a host that continues without new
    // input. Coming back here after a failed login also drops the old password.
    Login::SetAccount("");
    Login::SetPassword("");
    engine::Log::Info("[Login.Step7]显示输入用户名密码界面");
    // Set before the screen is shown, so that whatever the screen callback does to the state, such
    // as ending the sub-step at once, is kept.
    state = SubStepState::Wait;
    ShowUserNamePasswordUI(true);
}

void SubStepInputUserNamePassword::OnUpdate() {
    if (!EndedUnpaused()) return;
    FinishAndPause();
    engine::Log::Info("[Login.Step7]接收输入的用户名密码");
    if (Login::Account().empty() || Login::Password().empty())
        FlowError("[Login.Step7]流程错误，没有输入用户名密码");
}

// 1: the account verification.
void SubStepAccountLogin::Start() {
    if (!getLoginUrls) FlowError(kNoLoginUrls);
    SubStepLoginBase::Start();
    Show(ShowWaitingUI, true);
    // Waiting before the routine starts: one that reports at once (no address) then ends the sub-step.
    state = SubStepState::Wait;
    auto verify = std::make_shared<ProcessLoginVerify>();
    StartCoroutine(kRoutineName, verify, verify->Start(getLoginUrls(Login::Zone()), ContinueReport()));
}

// Polled until the routine's end can be taken. Success finishes the sub-step and returns early,
// past the failure line at the bottom. A refusal and a network failure both pause first, so the
// sub-step stays put while its message box is open.
void SubStepAccountLogin::OnUpdate() {
    if (!TakeRoutineEnd(kRoutineName)) return;
    switch (processErrorCode) {
        case CoroutineProcessErrorCode::ERROR_NONE:
            engine::Log::Info("[Login.Step7]账号登录结束");
            FinishAndPause();
            return;
        case CoroutineProcessErrorCode::ERROR_PROCESS:
            Pause();
            Login::ShowVerifyErrorMessageBox(Login::errorCodeVerify, errorCode);
            break;
        case CoroutineProcessErrorCode::ERROR_NETWORK:
            Pause();
            // The first choice runs Start again, which builds a new routine and asks for the
            // addresses anew. The second returns to the account screen, which clears account and
            // password.
            ShowMessageOkCancel(
                MessageType::NetworkError, errorCode, [this] { Start(); },
                [this] { Go<SubStepInputUserNamePassword>(); });
            break;
        default:
            Pause();
            UnknownOutcome(processErrorCode);
    }
    engine::Log::Info("[Login.Step7]登录验证失败");
}

void SubStepAccountLogin::OnStopStart() {
    SubStepLoginBase::OnStopStart();
    StopAllCoroutine();
}

// 2: the zone-role sync, in the background.
void SubStepRolesSync::Start() {
    if (!OnRolesSyncCallBack)
        FlowError("[Login.Step7]流程错误，没有“同步在哪个服务器创建了角色的状态”的回调函数");
    if (!getLoginUrls) FlowError(kNoLoginUrls);
    SubStepLoginBase::Start();
    engine::Log::Info("[Login.Step7]登录角色同步开始");
    // The report holds only a weak pointer, because this routine runs on in the background and may
    // outlast the sub-step; a report after that is dropped.
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    auto sync = std::make_shared<ProcessLoginRolesSync>();
    StartCoroutine(kRoutineName, sync,
                   sync->Start(getLoginUrls(Login::Zone()), [weak](CoroutineProcessErrorCode code, int32_t err) {
                       if (auto self = std::static_pointer_cast<SubStepRolesSync>(weak.lock()))
                           self->RolesSyncCallBack(code, err);
                   }));
    // Finishing here lets the login go on while the sync is still running; its result arrives
    // later in RolesSyncCallBack. A slow sync therefore does not hold up the login.
    FinishDirectly();
}

// A report that comes after the sub-step stopped running is ignored. Otherwise the host is told in
// both cases, with false and the error code on failure; a failed sync opens no message box here.
void SubStepRolesSync::RolesSyncCallBack(CoroutineProcessErrorCode code, int32_t errCode) {
    if (!Running()) return;
    state = SubStepState::End;
    RemoveCoroutine(kRoutineName);
    if (code != CoroutineProcessErrorCode::ERROR_NONE) engine::Log::Info("[Login.Step7]登录角色同步失败");
    if (OnRolesSyncCallBack) OnRolesSyncCallBack(code == CoroutineProcessErrorCode::ERROR_NONE, errCode);
    engine::Log::Info("[Login.Step7]登录角色同步结束");
    Pause();
}

void SubStepRolesSync::OnStopStart() {
    SubStepLoginBase::OnStopStart();
    StopAllCoroutine();
}

// 3: the zone choice.
void SubStepSelectZone::Start() {
    SubStepLoginBase::Start();
    // On success the account login leaves the waiting screen up and the input screens untouched,
    // so they are closed here, where the zone choice takes over.
    Show(ShowWaitingUI, false);
    Show(ShowUserNamePasswordUI, false);
    Show(ShowGameLoginUI, true);
    Show(ShowActivationCodeUI, false);
    state = SubStepState::Wait;
}

void SubStepSelectZone::OnUpdate() {
    if (!EndedUnpaused()) return;
    // Zone 0 stands for no choice. The test comes before FinishAndPause, so a missing zone throws
    // before the sub-step counts as finished.
    if (Login::Zone() == 0) FlowError("[Login.Step7]流程错误，没有选择Zone");
    FinishAndPause();
}

// 4: the game-server handshake.
void SubStepGameLogin::Start() {
    if (!getGameServerUrls) FlowError(kNoGameUrls);
    SubStepLoginBase::Start();
    StartGameVerify(*this, "[Login.Step7]游戏登录开始", getGameServerUrls);
}

// Success moves on to SubStepLoginWait instead of finishing like the account login, because the
// server still has to send a queue number or a ready notice. An unknown outcome throws and so
// skips the closing log line.
void SubStepGameLogin::OnUpdate() {
    if (!TakeRoutineEnd(kRoutineName)) return;
    switch (processErrorCode) {
        case CoroutineProcessErrorCode::ERROR_NONE:
            EnterAfterGameVerify(*this);
            break;
        case CoroutineProcessErrorCode::ERROR_PROCESS:
            Pause();
            Login::ShowVerifyErrorMessageBox(Login::errorCodeVerify, errorCode);
            engine::Log::Info("[Login.Step7]游戏验证失败");
            break;
        case CoroutineProcessErrorCode::ERROR_NETWORK:
            Pause();
            ShowMessageOkCancel(
                MessageType::NetworkError, errorCode, [this] { Start(); },
                [this] {
                    // The account sub-step's Start only opens its own screen, so the game-login
                    // screen has to be closed before going there.
                    Show(ShowGameLoginUI, false);
                    Go<SubStepInputUserNamePassword>();
                });
            engine::Log::Info("[Login.Step7]游戏验证失败");
            break;
        default:
            Pause();
            UnknownOutcome(processErrorCode);
    }
    engine::Log::Info("[Login.Step7]游戏登录结束");
}

void SubStepGameLogin::OnStopStart() {
    SubStepLoginBase::OnStopStart();
    StopAllCoroutine();
}

// 5: the activation-code screen.
void SubStepInputActivationCode::Start() {
    if (!ShowActivationCodeUI) FlowError(kNoActivationScreen);
    SubStepLoginBase::Start();
    ShowActivationCodeUI(true);
    state = SubStepState::Wait;
}

void SubStepInputActivationCode::OnUpdate() {
    if (!EndedUnpaused()) return;
    FinishAndPause();
    if (Login::ActivationCode().empty()) FlowError("[Login.Step7]流程错误，没有输入激活码");
}

// 6: the activation at the login server.
void SubStepActivation::Start() {
    // The screen is not opened here, yet it is required: a refusal leads back to the code input,
    // which cannot run without it, and the second choice after a network failure closes it.
    if (!ShowActivationCodeUI) FlowError(kNoActivationScreen);
    SubStepLoginBase::Start();
    engine::Log::Info("[Login.Step7]登录激活开始");
    Show(ShowWaitingUI, true);
    state = SubStepState::Wait;
    auto activate = std::make_shared<ProcessLoginActivate>();
    StartCoroutine(kRoutineName, activate, activate->Start(ContinueReport()));
}

void SubStepActivation::OnUpdate() {
    if (!TakeRoutineEnd(kRoutineName)) return;
    switch (processErrorCode) {
        // Going straight to the account login works because account and password are cleared by
        // the account screen's Start, which this path does not pass.
        case CoroutineProcessErrorCode::ERROR_NONE:
            // The account login runs again with the same account and password.
            Go<SubStepAccountLogin>();
            break;
        case CoroutineProcessErrorCode::ERROR_PROCESS:
            // Every activation refusal (parameters, no such code, code used, unknown) goes back to the code input.
            Pause();
            ShowMessageOk(Login::errorCodeVerify, errorCode, [this] { Go<SubStepInputActivationCode>(); });
            engine::Log::Info("[Login.Step7]登录激活失败");
            break;
        case CoroutineProcessErrorCode::ERROR_NETWORK:
            Pause();
            // The first choice goes to the account login and not to Start, so the code is not sent
            // a second time from here.
            ShowMessageOkCancel(
                MessageType::NetworkError, errorCode, [this] { Go<SubStepAccountLogin>(); },
                [this] {
                    Show(ShowActivationCodeUI, false);
                    Go<SubStepInputUserNamePassword>();
                });
            engine::Log::Info("[Login.Step7]登录激活失败");
            break;
        default:
            Pause();
            UnknownOutcome(processErrorCode);
    }
    engine::Log::Info("[Login.Step7]登录激活结束");
}

void SubStepActivation::OnStopStart() {
    SubStepLoginBase::OnStopStart();
    StopAllCoroutine();
}

// 7: waiting for the server's queue number or ready notice.
void SubStepLoginWait::Start() {
    SubStepLoginBase::Start();
    Show(ShowWaitingUI, true);
    state = SubStepState::Wait;
}

// No routine runs here: the sub-step polls two shared values of Login. With neither set it waits
// on, without a time limit of its own.
void SubStepLoginWait::OnUpdate() {
    if (!Running()) return;
    if (Login::queueNumber > 0) {
        Show(ShowWaitingUI, false);
        Go<SubStepLoginQueue>();
    }
    // A ready notice wins over a queue number of the same frame.
    if (Login::serverReady) {
        Show(ShowWaitingUI, false);
        Go<SubStepLoginReady>();
    }
}

// 8: the queue.
void SubStepLoginQueue::Start() {
    SubStepLoginBase::Start();
    // Both clocks start at the present tick, so the first redraw and the first QUEUEINFO_REQ come
    // a full interval after entry, not at once.
    Login::lastTimeSync = Login::lastTimeRefresh = NetworkHelper::GetTickCount();
    state = SubStepState::Wait;
}

void SubStepLoginQueue::OnUpdate() {
    if (state != SubStepState::Wait || !Running()) return;
    const uint64_t now = NetworkHelper::GetTickCount();
    // Redraw and request run on separate intervals, and each clock moves only when its own action
    // is due. An interval must be exceeded, not just reached.
    if (now > Login::lastTimeRefresh + kPannelRefreshInterval) {
        if (ShowLoginQueueUI) ShowLoginQueueUI(true, Login::queueNumber);
        Login::lastTimeRefresh = now;
    }
    if (now > Login::lastTimeSync + kQueueSyncInterval) {
        Net::Instance().Send(Packet::QUEUEINFO_REQ, Packet::QueueInfoReq{}, true);
        Login::lastTimeSync = now;
    }
    // Tested every frame, outside both intervals, so a ready notice need not wait for the next
    // redraw. The queue panel is closed here because SubStepLoginReady does not touch it.
    if (Login::serverReady) {
        if (ShowLoginQueueUI) ShowLoginQueueUI(false, 0);
        Go<SubStepLoginReady>();
    }
}

// 10: the re-verification after a drop.
void SubStepGameReverify::Start() {
    SubStepLoginBase::Start();
    auto reverify = std::make_shared<ProcessGameReverify>();
    engine::Log::Info("[Login.Step7]重登开始");
    Show(ShowWaitingUI, true);
    state = SubStepState::Wait;
    // This report carries a GoBackCode besides the error, so it goes directly to ReloginEnd rather
    // than through ContinueReport and OnUpdate. The weak pointer drops it if the sub-step is gone.
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    StartCoroutine(kRoutineName, reverify,
                   reverify->Start([weak](CoroutineProcessErrorCode code, GoBackCode goback, int32_t err) {
                       if (auto self = std::static_pointer_cast<SubStepGameReverify>(weak.lock()))
                           self->ReloginEnd(code, goback, err);
                   }));
}

void SubStepGameReverify::ReloginEnd(CoroutineProcessErrorCode code, GoBackCode gobackCode, int32_t errCode) {
    // Hidden before the Running test, so a sub-step stopped in the meantime does not leave the
    // waiting screen up.
    Show(ShowWaitingUI, false);
    if (!Running()) return;
    RemoveCoroutine(kRoutineName);
    switch (code) {
        case CoroutineProcessErrorCode::ERROR_NONE:
            // The old session goes on, so there is no trip through SubStepLoginWait: RetransCmd
            // runs on the verified connection, heartbeat and drop watch start again, and the host
            // is told to stay.
            Net::Instance().RetransCmd();
            Net::Instance().StartHeartBeat();
            Login::StartAutoRelogin();
            if (GoBackAction) GoBackAction(Packet::LoginAckRep_GoBackCode_GOBACK_STAY);
            break;
        case CoroutineProcessErrorCode::ERROR_NETWORK:
            Pause();
            ShowMessageOkCancel(
                MessageType::VerifyErrorGameReverify, errCode, [this] { Start(); }, [] { StartUpModule::Logout(); });
            break;
        // Covers a refusal and a cancel alike: no message box is opened here, and the host's
        // GoBackAction receives the code that says where to go.
        default:
            engine::Log::Info("[Login.Step7]游戏重新验证失败");
            if (GoBackAction) GoBackAction(gobackCode);
            break;
    }
    engine::Log::Info("[Login.Step7]重登结束");
}

// ReloginEnd does not set the end state itself, so this waits until the sub-step is ended from
// elsewhere, and that leads to a complete new game login.
void SubStepGameReverify::OnUpdate() {
    if (!EndedUnpaused()) return;
    Go<SubStepGameRelogin>();
}

// 11: a new game login after a refused re-verification.
void SubStepGameRelogin::Start() {
    if (!getGameServerUrls) FlowError(kNoGameUrls);
    SubStepLoginBase::Start();
    StartGameVerify(*this, "[Login.Step7]游戏重新登录开始", getGameServerUrls);
}

// Runs the same verification as SubStepGameLogin but with other ways out: after a refusal, or the
// second choice on a network failure, the player is logged out rather than sent to the account
// screen.
void SubStepGameRelogin::OnUpdate() {
    if (!TakeRoutineEnd(kRoutineName)) return;
    switch (processErrorCode) {
        case CoroutineProcessErrorCode::ERROR_NONE:
            EnterAfterGameVerify(*this);
            break;
        case CoroutineProcessErrorCode::ERROR_PROCESS:
            Pause();
            ShowMessageOk(MessageType::VerifyErrorGameRelogin, errorCode, [this] {
                Pause();
                StartUpModule::Logout();
            });
            engine::Log::Info("[Login.Step7]游戏验证失败");
            break;
        case CoroutineProcessErrorCode::ERROR_NETWORK:
            Pause();
            ShowMessageOkCancel(
                MessageType::NetworkError, errorCode, [this] { Start(); },
                [this] {
                    Pause();
                    StartUpModule::Logout();
                });
            engine::Log::Info("[Login.Step7]游戏验证失败");
            break;
        default:
            Pause();
            UnknownOutcome(processErrorCode);
    }
    engine::Log::Info("[Login.Step7]游戏登录结束");
}

void SubStepGameRelogin::OnStopStart() {
    SubStepLoginBase::OnStopStart();
    StopAllCoroutine();
}

// 12: the server is ready: list the roles and wait for the game to be entered.
void SubStepLoginReady::Start() {
    SubStepLoginBase::Start();
    // The notice is used up here. Left set, it would make the next SubStepLoginWait jump to this
    // sub-step before the server has announced anything.
    Login::serverReady = false;
    RoleController::Instance().ListRole();
    state = SubStepState::Wait;
}

void SubStepLoginReady::OnUpdate() {
    if (!EndedUnpaused()) return;
    FinishAndPause();
}

}  // namespace KrelGame::StartUp::Login

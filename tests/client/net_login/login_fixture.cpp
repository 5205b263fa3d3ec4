#include "login_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "client/net/login/Step7/SubStepAccountLogin.h"
#include "client/net/login/Step7/SubStepActivation.h"
#include "client/net/login/Step7/SubStepAutoCheckRelogin.h"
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
#include "client/net/login/Step7/ProcessGameVerify.h"

namespace logintest {

uint16_t DeadPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Kept bound and never listening for the test's life, so nobody takes it.
    static std::vector<int> held;
    held.push_back(fd);
    return ntohs(addr.sin_port);
}

void LoginFixture::SetUp() {
    engine::FrameLoop::Instance().Reset();
    engine::Application::SetPersistentDataPath(dir.str());
    engine::PlayerPrefs::ResetForTests();
    KrelGame::StartUp::Login::Login::ResetForTests();
    RoleController::ResetForTests();
    LoginRecord::ResetRecord();
    StartUpModule::ResetForTests();
    VersionLocationAndUpdate::ResetForTests();
    StartUpModule::messageOkCallBack = [this](MessageType kind, int32_t code, std::function<void()> ok) {
        boxes.push_back(Box{kind, code, std::move(ok), nullptr});
    };
    StartUpModule::messageOkCancelCallBack = [this](MessageType kind, int32_t code, std::function<void()> ok,
                                                    std::function<void()> cancel) {
        boxes.push_back(Box{kind, code, std::move(ok), std::move(cancel)});
    };
    MessageManager::Instance().Start();
    net = &Net::Instance();
}

void LoginFixture::TearDown() {
    engine::FrameLoop::Instance().Reset();
    if (loginPeer) loginPeer->Stop();
    loginRole.reset();
    loginPeer.reset();
    KrelGame::StartUp::Login::Login::ResetForTests();
    StartUpModule::ResetForTests();
    LoginRecord::ResetRecord();
    engine::PlayerPrefs::ResetForTests();
    engine::Application::ResetForTests();
}

void LoginFixture::StartLoginPeer() {
    loginPeer = std::make_unique<GamePeer>();
    loginRole = std::make_unique<LoginServerRole>(*loginPeer, SampleData());
    loginPeer->Start();
}

std::unique_ptr<LoginFixture::GameServer> LoginFixture::StartGameServer() {
    auto server = std::make_unique<GameServer>();
    server->peer = std::make_unique<GamePeer>();
    GameServerRole::Options options;
    options.keyBits = 1024;
    server->role = std::make_unique<GameServerRole>(*server->peer, SampleData(), options);
    server->peer->Start();
    return server;
}

bool LoginFixture::Advance(const std::function<bool()>& cond, double dt, double maxVirtualSeconds) {
    auto& loop = engine::FrameLoop::Instance();
    for (double t = 0; t <= maxVirtualSeconds; t += dt) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        while (std::chrono::steady_clock::now() < until) {
            loop.Step(0);
            if (cond()) return true;
        }
        loop.Step(dt);
        if (cond()) return true;
    }
    return false;
}

std::shared_ptr<KrelGame::StartUp::Login::Login> LoginFixture::MakeStep() {
    auto step = std::make_shared<KrelGame::StartUp::Login::Login>();
    step->ShowWaitingUI = [this](bool b) { screens.push_back(std::string("waiting:") + (b ? "1" : "0")); };
    step->ShowUserNamePasswordUI = [this](bool b) { screens.push_back(std::string("account:") + (b ? "1" : "0")); };
    step->ShowGameLoginUI = [this](bool b) { screens.push_back(std::string("zone:") + (b ? "1" : "0")); };
    step->ShowActivationCodeUI = [this](bool b) { screens.push_back(std::string("code:") + (b ? "1" : "0")); };
    step->OnEnterGameCallBack = [this](bool hasRole) { entered.push_back(hasRole); };
    step->sdkChannel = 3;
    step->sdkId = 7;
    std::vector<std::shared_ptr<StartUpSubStep>> subs{
        std::make_shared<SubStepInputUserNamePassword>(), std::make_shared<SubStepAccountLogin>(),
        std::make_shared<SubStepRolesSync>(),             std::make_shared<SubStepSelectZone>(),
        std::make_shared<SubStepGameLogin>(),             std::make_shared<SubStepInputActivationCode>(),
        std::make_shared<SubStepActivation>(),            std::make_shared<SubStepLoginWait>(),
        std::make_shared<SubStepLoginQueue>(),            std::make_shared<SubStepAutoCheckRelogin>(),
        std::make_shared<SubStepGameReverify>(),          std::make_shared<SubStepGameRelogin>(),
        std::make_shared<SubStepLoginReady>(),
    };
    step->BindSubSteps(std::move(subs));
    // The host's side of the sub-steps, as the start-up controller binds it.
    auto loginUrls = [this](int32_t) {
        return loginPeer ? std::vector<std::string>{LoginAddress()} : std::vector<std::string>{};
    };
    step->GetSubStep<SubStepAccountLogin>()->getLoginUrls = loginUrls;
    auto* roles = step->GetSubStep<SubStepRolesSync>();
    roles->getLoginUrls = loginUrls;
    roles->OnRolesSyncCallBack = [this](bool ok, int32_t err) { rolesSynced.emplace_back(ok, err); };
    auto gameUrls = [this](int32_t) { return gameServerUrls; };
    step->GetSubStep<SubStepGameLogin>()->getGameServerUrls = gameUrls;
    step->GetSubStep<SubStepGameRelogin>()->getGameServerUrls = gameUrls;
    step->GetSubStep<SubStepLoginQueue>()->ShowLoginQueueUI = [this](bool show, int32_t n) {
        screens.push_back("queue:" + std::string(show ? "1:" : "0:") + std::to_string(n));
    };
    step->GetSubStep<SubStepGameReverify>()->GoBackAction = [this](GoBackCode code) { gobacks.push_back(code); };
    return step;
}

void LoginFixture::LoginToGame(GameServer& server) {
    auto& L = KrelGame::StartUp::Login::Login::token;
    L = std::make_shared<Packet::Token>();
    L->set_accid(1001);
    L->set_signature("sig");
    KrelGame::StartUp::Login::Login::SetZone(5);
    auto verify = std::make_shared<ProcessGameVerify>();
    Report r;
    Start(verify->Start({server.Address()}, Reporter(r)));
    ASSERT_TRUE(Until([&] { return r.done; }));
    ASSERT_EQ(r.code, Code::ERROR_NONE);
    ASSERT_TRUE(net->Connected());
}

}  // namespace logintest

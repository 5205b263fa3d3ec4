// The login routines against login and game peers on 127.0.0.1.
#include "login_fixture.h"

#include "client/net/login/Step7/ProcessAutoReloginWait.h"
#include "client/net/login/Step7/ProcessGameReverify.h"
#include "client/net/login/Step7/ProcessGameVerify.h"
#include "client/net/login/Step7/ProcessLoginActivate.h"
#include "client/net/login/Step7/ProcessLoginRolesSync.h"
#include "client/net/login/Step7/ProcessLoginVerify.h"
#include "client/net/netutil/TcpClientBase.h"
#include "engine/core/Threads.h"

using namespace logintest;
using LoginStep = KrelGame::StartUp::Login::Login;

namespace {

// Gives an address that can't be connected to, for the cases that expect a connect error such as
// 10711.
std::string Dead() { return "ws://127.0.0.1:" + std::to_string(DeadPort()); }

}  // namespace

// Follows one successful verification to its end: the token is changed by the hook and kept, the
// account id is recorded, the link is closed, and no handler stays subscribed.
TEST_F(LoginFixture, AccountVerificationKeepsTheTokenAndClosesTheConnection) {
    StartLoginPeer();
    auto step = MakeStep();
    // Runs on the received token before it can be read from LoginStep, which is why the kept token
    // shows TestOS.
    step->ModifyTokenHandler = [](Packet::Token& t) { t.set_os("TestOS"); };
    step->Start();
    LoginStep::SetAccount("alice");
    LoginStep::SetPassword("Pw-alice-77");
    auto routine = std::make_shared<ProcessLoginVerify>();
    Report r;
    Start(routine->Start({LoginAddress()}, Reporter(r)));
    ASSERT_TRUE(Until([&] { return r.done; }));
    EXPECT_EQ(r.code, Code::ERROR_NONE);
    ASSERT_TRUE(LoginStep::token);
    EXPECT_EQ(LoginStep::token->accid(), 1001u);
    EXPECT_EQ(LoginStep::token->os(), "TestOS");
    EXPECT_EQ(LoginRecord::LastUserACCID(), "1001");
    EXPECT_FALSE(net->Connected());
    // The client object is gone too, not just its connection, so whatever comes next has to build
    // a new one.
    EXPECT_FALSE(net->Client());
    auto reqs = loginPeer->ReceivedWithId(Packet::LOGIN_REQ);
    // A single request shows that success needed no second try.
    ASSERT_EQ(reqs.size(), 1u);
    Packet::LoginReq req;
    ASSERT_TRUE(req.ParseFromArray(reqs[0].body.data(), int(reqs[0].body.size())));
    EXPECT_EQ(req.platform(), 3);
    EXPECT_EQ(req.sdk_id(), 7);
    EXPECT_TRUE(log->Has("登录服务器验证成功"));
    // A hook left here would get the events of the next attempt and report for a routine that has
    // ended.
    EXPECT_EQ(LoginStep::LoginVerifiedHandler.Count(), 0u);
    EXPECT_EQ(net->OnDisconnectHandler.Count(), 0u);
}

// Splits failures by where they arise: a transport failure gives ERROR_NETWORK with a code for its
// phase, an answer that refuses gives ERROR_PROCESS with the code the reply handler chose. So a
// forced 2 comes out as 10716 and a forced 7 as 10720.
TEST_F(LoginFixture, AccountVerificationFailures) {
    struct Case {
        const char* name;
        ReplyMode mode;
        // Left empty, the peer answers as it normally would; a number makes it refuse with that
        // code.
        std::optional<int32_t> forced;
        bool deadServer;
        Code code;
        int32_t error;
        const char* line;
    };
    const Case cases[] = {
        {"no server", ReplyMode::Answer, std::nullopt, true, Code::ERROR_NETWORK, 10711, "登录服务器连接失败"},
        {"no answer", ReplyMode::Silent, std::nullopt, false, Code::ERROR_NETWORK, 10712, "登录服务器验证超时"},
        {"drop", ReplyMode::Drop, std::nullopt, false, Code::ERROR_NETWORK, 10714, "登录服务器验证断开"},
        {"refusal", ReplyMode::Answer, 2, false, Code::ERROR_PROCESS, 10716, "登录服务器验证失败"},
        {"unknown code", ReplyMode::Answer, 7, false, Code::ERROR_PROCESS, 10720, "登录服务器验证失败"},
    };
    StartLoginPeer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode and forced code are both set in every round, since the peer is shared and would
        // otherwise keep those of the case before.
        loginRole->Script().SetMode(Packet::LOGIN_REQ, c.mode);
        loginRole->Script().ForceCode(Packet::LOGIN_REQ, c.forced);
        // The peer keeps all requests of earlier rounds, so a new one shows as growth over this
        // count.
        size_t asked = loginPeer->ReceivedWithId(Packet::LOGIN_REQ).size();
        LoginStep::SetAccount("alice");
        LoginStep::SetPassword("Pw-alice-77");
        auto routine = std::make_shared<ProcessLoginVerify>();
        Report r;
        Start(routine->Start({c.deadServer ? Dead() : LoginAddress()}, Reporter(r)));
        // A dead server never receives a request, so there is nothing to wait for. In the other
        // cases the time-out could otherwise be reached while the request is still on its way.
        if (!c.deadServer) {
            // The request is out before virtual time moves.
            ASSERT_TRUE(Until([&] { return r.done || loginPeer->ReceivedWithId(Packet::LOGIN_REQ).size() > asked; }));
        }
        ASSERT_TRUE(Advance([&] { return r.done; }));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(log->Has(c.line));
        EXPECT_FALSE(net->Connected());
        // The last two cases expect the same line; clearing makes each of them write its own.
        log->Clear();
    }
}

// Runs three routines through the same two rounds, first against a dead address and then against a
// peer that never answers, to pin down each one's connect code, time-out code, time limit and
// whether it closes the link.
TEST_F(LoginFixture, EachRequestRoutineReportsItsOwnCodesAndTimeOut) {
    struct Case {
        const char* name;
        // Hides the different types and Start signatures behind one call. The routine object is
        // handed out through the last parameter, because the lambda's own pointer ends when it
        // returns; shared_ptr<void> still destroys the object as its real type.
        std::function<engine::Routine(std::vector<std::string>, InternalLoginContinue, std::shared_ptr<void>&)> start;
        uint16_t request;
        int32_t connectError;
        int32_t timeoutCode;
        int64_t timeoutMs;
        // The role sync leaves its link open after a time-out, the other two close theirs.
        bool closes;
    };
    // The activation takes no addresses in Start but reads them from the server list config, so
    // the case installs them there first.
    auto configure = [](const std::vector<std::string>& urls) {
        VersionLocationAndUpdate::serverListConfig = std::make_shared<ServerListConfig>();
        VersionLocationAndUpdate::serverListConfig->logins = urls;
    };
    const Case cases[] = {
        {"verify",
         [](std::vector<std::string> urls, InternalLoginContinue cb, std::shared_ptr<void>& keep) {
             auto r = std::make_shared<ProcessLoginVerify>();
             keep = r;
             return r->Start(std::move(urls), std::move(cb));
         },
         Packet::LOGIN_REQ, 10711, 10712, 20000, true},
        {"activate",
         [configure](std::vector<std::string> urls, InternalLoginContinue cb, std::shared_ptr<void>& keep) {
             configure(urls);
             auto r = std::make_shared<ProcessLoginActivate>();
             keep = r;
             return r->Start(std::move(cb));
         },
         Packet::LOGIN_ACTIVATE_REQ, 10751, 10752, 5000, true},
        {"roles",
         [](std::vector<std::string> urls, InternalLoginContinue cb, std::shared_ptr<void>& keep) {
             auto r = std::make_shared<ProcessLoginRolesSync>();
             keep = r;
             return r->Start(std::move(urls), std::move(cb));
         },
         Packet::LOGINROLES_REQ, 10721, 10722, 20000, false},
    };
    StartLoginPeer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<void> keep;
        Report down;
        Start(c.start({Dead()}, Reporter(down), keep));
        ASSERT_TRUE(Advance([&] { return down.done; }));
        EXPECT_EQ(down.code, Code::ERROR_NETWORK);
        EXPECT_EQ(down.error, c.connectError);

        loginRole->Script().SetMode(c.request, ReplyMode::Silent);
        Report silent;
        // Overwrites keep and so lets go of the first routine, which has already reported by now.
        Start(c.start({LoginAddress()}, Reporter(silent), keep));
        // Exactly one, since the dead round never reached this peer and each case uses a request
        // id of its own.
        ASSERT_TRUE(Until([&] { return loginPeer->ReceivedWithId(c.request).size() == 1; }));
        // The count starts once the request has arrived, so the time spent connecting is not part
        // of the wait.
        int64_t sent = engine::Clock::Current().UtcMillis();
        // Small steps keep the overshoot low. For the 5000 ms limit, a wait of 5250 ms passes,
        // 5000 ms is too short, and anything beyond 6500 ms is too long.
        ASSERT_TRUE(Advance([&] { return silent.done; }, 0.25));
        int64_t waited = engine::Clock::Current().UtcMillis() - sent;
        EXPECT_GT(waited, c.timeoutMs);
        // Virtual time moves on while the report's socket work is in flight: a loaded machine adds a few steps.
        EXPECT_LE(waited, c.timeoutMs + 1500);
        EXPECT_EQ(silent.code, Code::ERROR_NETWORK);
        EXPECT_EQ(silent.error, c.timeoutCode);
        EXPECT_EQ(net->Connected(), !c.closes);
        // Brings every round to the same end state, since the roles case leaves its connection up.
        auto close = Start(net->CloseAsync());
        ASSERT_TRUE(Until([&] { return !close.IsRunning(); }));
    }
}

// When a refusal and a lost link are handled in the same frame, both write their log line but the
// loss decides the report: 10714 instead of the refusal's 10716.
TEST_F(LoginFixture, RefusalAndLossSeenInOneFrameReportTheLoss) {
    StartLoginPeer();
    loginRole->Script().ForceCode(Packet::LOGIN_REQ, 2);
    // Keeps the answer at the peer until the test can send it and the close directly after one
    // another.
    loginPeer->SetHoldReplies(true);
    LoginStep::SetAccount("alice");
    LoginStep::SetPassword("Pw-alice-77");
    auto routine = std::make_shared<ProcessLoginVerify>();
    Report r;
    Start(routine->Start({LoginAddress()}, Reporter(r)));
    ASSERT_TRUE(Until([&] { return loginPeer->HeldCount() == 1; }));
    // The order matters: the answer has to go out before the links are dropped, or there would be
    // no refusal to compete with the loss.
    loginPeer->ReleaseHeld();
    loginPeer->DropAll();
    // The answer and the close reach the main thread as one batch of socket
    // events when both are in before the next frame: wait for the batch, then
    // give the close its moment on the local socket.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the queue without stepping a frame; Until would let the client handle the answer
    // alone, before the close is in. The deadline uses the real clock, so the wait ends even if
    // nothing arrives.
    while (engine::MainThreadQueue::Instance().Pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(Until([&] { return r.done; }));
    EXPECT_EQ(r.code, Code::ERROR_NETWORK);
    EXPECT_EQ(r.error, 10714);
    EXPECT_TRUE(log->Has("登录服务器验证失败"));
    EXPECT_TRUE(log->Has("登录服务器验证断开"));
}

TEST_F(LoginFixture, LateActivationAnswerIsNotUsed) {
    StartLoginPeer();
    LoginStep::SetAccount("bob");
    LoginStep::SetActivationCode("CODE-1");
    VersionLocationAndUpdate::serverListConfig = std::make_shared<ServerListConfig>();
    VersionLocationAndUpdate::serverListConfig->logins = {LoginAddress()};
    loginPeer->SetHoldReplies(true);
    auto routine = std::make_shared<ProcessLoginActivate>();
    Report r;
    int answers = 0;
    // A subscription of the test's own, which would count an answer even after the routine has
    // removed its hook.
    auto sub = LoginStep::LoginActivatedHandler.Add([&](bool, int32_t) { ++answers; });
    Start(routine->Start(Reporter(r)));
    ASSERT_TRUE(Until([&] { return loginPeer->HeldCount() == 1; }));
    // With the answer held back, only the 5000 ms limit can end the routine; steps of half a
    // second get there in about ten.
    ASSERT_TRUE(Advance([&] { return r.done; }, 0.5));
    EXPECT_GE(engine::Clock::Current().UtcMillis() - 1767225600000, 5000);
    EXPECT_EQ(r.code, Code::ERROR_NETWORK);
    EXPECT_EQ(r.error, 10752);
    loginPeer->ReleaseHeld();
    // Frames without time: whatever is queued gets handled, and the clock stands still.
    engine::FrameLoop::Instance().StepFrames(5, 0);
    EXPECT_EQ(answers, 0);  // the connection was closed before the answer
    LoginStep::LoginActivatedHandler.Remove(sub);
}

// Cancelling while the answer is outstanding gives PROCESS_CANCEL with 10753, a code apart from
// those for connect failure and time-out.
TEST_F(LoginFixture, ClosedActivationReportsTheCancel) {
    StartLoginPeer();
    VersionLocationAndUpdate::serverListConfig = std::make_shared<ServerListConfig>();
    VersionLocationAndUpdate::serverListConfig->logins = {LoginAddress()};
    loginRole->Script().SetMode(Packet::LOGIN_ACTIVATE_REQ, ReplyMode::Silent);
    auto routine = std::make_shared<ProcessLoginActivate>();
    Report r;
    Start(routine->Start(Reporter(r)));
    // Makes sure that the cancel meets the wait for the answer and not the phase of connecting.
    ASSERT_TRUE(Until([&] { return loginPeer->ReceivedWithId(Packet::LOGIN_ACTIVATE_REQ).size() == 1; }));
    routine->Close();
    // The report is awaited over frames here, unlike the game reverification, which reports inside
    // Close itself.
    ASSERT_TRUE(Until([&] { return r.done; }));
    EXPECT_EQ(r.code, Code::PROCESS_CANCEL);
    EXPECT_EQ(r.error, 10753);
    EXPECT_TRUE(log->Has("登录服务器激活取消"));
}

// The sync leaves its link open for the host to close later. By then another connection may have
// taken its place, and the late close must tell the two apart.
TEST_F(LoginFixture, RoleSyncReportsWithoutClosingAndTheHostClosesOnlyItsOwnConnection) {
    StartLoginPeer();
    LoginStep::SetAccount("alice");
    LoginStep::SetPassword("Pw-alice-77");
    Report verified;
    auto verify = std::make_shared<ProcessLoginVerify>();
    Start(verify->Start({LoginAddress()}, Reporter(verified)));
    ASSERT_TRUE(Until([&] { return verified.done; }));

    Report r;
    auto sync = std::make_shared<ProcessLoginRolesSync>();
    Start(sync->Start({LoginAddress()}, Reporter(r)));
    ASSERT_TRUE(Until([&] { return r.done; }));
    EXPECT_EQ(r.code, Code::ERROR_NONE);
    // The verification before has closed its own link, so the one seen here was opened by the
    // sync.
    EXPECT_TRUE(net->Connected());
    ASSERT_EQ(LoginStep::RoleList().size(), 1u);
    EXPECT_EQ(LoginStep::RoleList()[0].zone(), 5);

    // A game connection replaced it: the late close leaves that one alone.
    auto game = StartGameServer();
    LoginToGame(*game);
    auto close = Start(LoginStep::CloseRolesSyncConnection());
    // Runs the close to its end first; checked earlier, the game link might still be up just
    // because the close had not got that far.
    ASSERT_TRUE(Until([&] { return !close.IsRunning(); }));
    EXPECT_TRUE(net->Connected());

    // While it is current, the close closes it.
    Report again;
    auto sync2 = std::make_shared<ProcessLoginRolesSync>();
    Start(sync2->Start({LoginAddress()}, Reporter(again)));
    ASSERT_TRUE(Until([&] { return again.done; }));
    auto close2 = Start(LoginStep::CloseRolesSyncConnection());
    ASSERT_TRUE(Until([&] { return !close2.IsRunning(); }));
    EXPECT_FALSE(net->Connected());
}

// Logs in three times, once per form of the server's public key. Each form must lead to a secret
// that the server accepts and that equals the one the client keeps.
TEST_F(LoginFixture, GameVerificationHandshakeOnTheWire) {
    struct Case {
        GameServerRole::KeyForm form;
        const char* name;
    };
    const Case cases[] = {
        {GameServerRole::KeyForm::Pem, "pem"},
        {GameServerRole::KeyForm::Bare, "bare"},
        {GameServerRole::KeyForm::RsaPem, "rsa pem"},
    };
    auto game = StartGameServer();
    std::string version;
    auto step = MakeStep();
    step->OnServerVersionSync = [&](const std::string& v) { version = v; };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->role->SetKeyForm(c.form);
        // A new number per round proves that the answer belongs to this handshake: 500 must be
        // acknowledged with 501, then 501 with 502, then 502 with 503.
        game->role->SetSyn(500 + n);
        LoginToGame(*game);
        auto hs = game->role->Handshakes();
        // One handshake per login, so none was repeated behind the scenes.
        ASSERT_EQ(hs.size(), size_t(n + 1));
        const auto& h = hs.back();
        EXPECT_EQ(h.ack, 501 + n);
        // These are full logins; a reverification sends false here.
        EXPECT_TRUE(h.isfirst);
        EXPECT_EQ(h.taskId, 0u);
        EXPECT_EQ(h.zone, 5);
        EXPECT_TRUE(h.secretValid) << h.secret;
        EXPECT_EQ(h.secret, LoginStep::LoginSyncData->clientSecrets);
        EXPECT_EQ(LoginStep::ServerVersion(), "7.1.0");
        EXPECT_EQ(version, "7.1.0");
        ++n;
    }
    // The handshake went out on the phase numbers.
    auto syns = game->peer->ReceivedWithId(Packet::LOGIN_SYN_REQ);
    auto acks = game->peer->ReceivedWithId(Packet::LOGIN_ACK_REQ);
    // The last entries belong to the third login, and they still carry 1 and 2: the numbering
    // starts over with each connection.
    EXPECT_EQ(syns.back().seq, 1);
    EXPECT_EQ(acks.back().seq, 2);
    // Every secret is new.
    auto hs = game->role->Handshakes();
    EXPECT_NE(hs[0].secret, hs[1].secret);
    // An accepted handshake records the zone.
    ASSERT_TRUE(LoginRecord::GetRecord("", 5));
}

// A handshake that fails before the acknowledgement counts against the address, so all cases end
// in the connect code 10741 rather than in 10742, the time-out of the acknowledgement.
TEST_F(LoginFixture, GameVerificationFailsAnAddressForABadSynReply) {
    struct Case {
        const char* name;
        std::function<void(GameServerRole&)> spoil;
        // A negative number fails the address at once; a key that can't be used shows only after
        // the exchange has waited out its 10000 ms.
        bool timesOut;
    };
    const Case cases[] = {
        {"negative syn", [](GameServerRole& r) { r.SetSyn(-1); }, false},
        // A key that does not convert drops the reply: the exchange times out.
        {"empty key", [](GameServerRole& r) { r.SetKeyForm(GameServerRole::KeyForm::Empty); }, true},
        {"not an RSA key", [](GameServerRole& r) { r.SetKeyForm(GameServerRole::KeyForm::NotRsa); }, true},
    };
    auto game = StartGameServer();
    LoginStep::SetZone(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(*game->role);
        size_t syns = game->peer->ReceivedWithId(Packet::LOGIN_SYN_REQ).size();
        auto verify = std::make_shared<ProcessGameVerify>();
        Report r;
        Start(verify->Start({game->Address()}, Reporter(r)));
        ASSERT_TRUE(Until([&] { return game->peer->ReceivedWithId(Packet::LOGIN_SYN_REQ).size() > syns; }));
        // Read once the request is at the server, so that only the wait for a usable reply is
        // measured.
        int64_t began = engine::Clock::Current().UtcMillis();
        ASSERT_TRUE(Advance([&] { return r.done; }, 0.5));
        EXPECT_EQ(r.code, Code::ERROR_NETWORK);
        EXPECT_EQ(r.error, 10741);
        EXPECT_TRUE(log->HasPart("[LoginSynAndAck] 游戏服务器["));
        // Compares two truths, so it checks both ways: the key cases must take at least 10000 ms,
        // and the negative number must take less.
        EXPECT_EQ(engine::Clock::Current().UtcMillis() - began >= 10000, c.timesOut);
        EXPECT_EQ(log->HasPart("Public key format is incorrect"), c.timesOut);
        // The client must never acknowledge a reply it could not use; the count stays empty
        // through all the rounds.
        EXPECT_TRUE(game->peer->ReceivedWithId(Packet::LOGIN_ACK_REQ).empty());
        // Puts back a good number and a good key, so that the next case spoils just one of them.
        game->role->SetSyn(1000);
        game->role->SetKeyForm(GameServerRole::KeyForm::Pem);
        log->Clear();
    }
}

// Here the SYN exchange succeeds and the failure comes at the acknowledgement, which has codes of
// its own. An unknown answer code is dropped by the reply handler, so for the routine it is the
// same as no answer: 10742.
TEST_F(LoginFixture, GameVerificationNetworkFailuresCarryTheirOwnCodes) {
    struct Case {
        const char* name;
        ReplyMode mode;
        std::optional<int32_t> forced;
        int32_t error;
        const char* line;
    };
    const Case cases[] = {
        {"no answer", ReplyMode::Silent, std::nullopt, 10742, "游戏服务器验证超时"},
        {"unknown code", ReplyMode::Answer, 5, 10742, "游戏服务器验证超时"},
        {"drop", ReplyMode::Drop, std::nullopt, 10744, "游戏服务器验证断开"},
    };
    auto game = StartGameServer();
    LoginStep::SetZone(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->role->Script().SetMode(Packet::LOGIN_ACK_REQ, c.mode);
        game->role->Script().ForceCode(Packet::LOGIN_ACK_REQ, c.forced);
        size_t acks = game->role->Handshakes().size();
        auto verify = std::make_shared<ProcessGameVerify>();
        Report r;
        Start(verify->Start({game->Address()}, Reporter(r)));
        // The role records the acknowledgement even when it stays silent. The test on r.done
        // covers a drop whose report is in before the loop looks at the count.
        ASSERT_TRUE(Until([&] { return r.done || game->role->Handshakes().size() > acks; }));
        ASSERT_TRUE(Advance([&] { return r.done; }, 0.5));
        EXPECT_EQ(r.code, Code::ERROR_NETWORK);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(log->Has(c.line));
        log->Clear();
    }
}

// Offers three addresses: one dead, one that refuses with an overload, and one that drops the link
// at the SYN request. The routine must try all three and still name the overload at the end.
TEST_F(LoginFixture, GameVerificationMovesOnAfterAnOverloadAndKeepsItsCode) {
    auto loaded = StartGameServer();
    loaded->role->Script().ForceCode(Packet::LOGIN_ACK_REQ, 2);
    auto silent = StartGameServer();
    silent->role->Script().SetMode(Packet::LOGIN_SYN_REQ, ReplyMode::Drop);
    std::string down = Dead();
    LoginStep::SetZone(5);
    auto verify = std::make_shared<ProcessGameVerify>();
    Report r;
    Start(verify->Start({down, loaded->Address(), silent->Address()}, Reporter(r)));
    ASSERT_TRUE(Advance([&] { return r.done; }));
    // Whatever the order, the overload's code survives the network failures.
    EXPECT_EQ(r.error, 10747);
    EXPECT_EQ(LoginStep::errorCodeVerify, MessageType::VerifyErrorGameOverload);
    auto lines = log->Messages();
    // Finds when an address was tried from its connect line in the log. A missing line gives
    // lines.size(), which the ASSERTs below turn into a failure.
    auto pos = [&](const std::string& addr) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == "游戏服务器[" + addr + "]连接中...") return i;
        return lines.size();
    };
    size_t pDown = pos(down), pLoaded = pos(loaded->Address()), pSilent = pos(silent->Address());
    ASSERT_LT(pDown, lines.size());
    ASSERT_LT(pLoaded, lines.size());
    ASSERT_LT(pSilent, lines.size());
    // The report's code comes from the last attempt while its error keeps the overload. Tried in
    // the order overload, dead, drop, the result is ERROR_NETWORK together with 10747.
    bool overloadLast = pLoaded > pDown && pLoaded > pSilent;
    EXPECT_EQ(r.code, overloadLast ? Code::ERROR_PROCESS : Code::ERROR_NETWORK);
}

// Addresses that can't be parsed, and a list with nothing in it, end like a failed connection, so
// the caller needs no extra case for them. 80a shows that a port must be a number to its last
// character, and 70000 lies above the highest port, 65535.
TEST_F(LoginFixture, GameVerificationOfNoUsableAddressIsAConnectionFailure) {
    struct Case {
        const char* name;
        std::vector<std::string> urls;
    };
    auto game = StartGameServer();
    const Case cases[] = {
        {"empty list", {}},
        {"no colon", {"ws//127.0.0.1"}},
        {"port not a number", {"ws://127.0.0.1:80a"}},
        {"port out of range", {"ws://127.0.0.1:70000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto verify = std::make_shared<ProcessGameVerify>();
        Report r;
        Start(verify->Start(c.urls, Reporter(r)));
        // No virtual time is advanced here: the report must come without waiting for a time-out.
        ASSERT_TRUE(Until([&] { return r.done; }));
        EXPECT_EQ(r.code, Code::ERROR_NETWORK);
        EXPECT_EQ(r.error, 10741);
        // The empty list has no first entry to name in a log line.
        if (!c.urls.empty()) {
            EXPECT_TRUE(log->Has(engine::LogType::Error, "服务器地址格式错误: " + c.urls[0]));
        }
    }
    // A bad entry is skipped for the next one.
    auto verify = std::make_shared<ProcessGameVerify>();
    Report r;
    LoginStep::SetZone(5);
    Start(verify->Start({"ws//bad", game->Address()}, Reporter(r)));
    ASSERT_TRUE(Until([&] { return r.done; }));
    EXPECT_EQ(r.code, Code::ERROR_NONE);
}

// After a drop the client repeats the handshake on a new connection but keeps the session's key
// and secret. Only the first-time flag and the acknowledged number differ.
TEST_F(LoginFixture, ReverificationRepeatsTheHandshakeOnTheSameServer) {
    auto game = StartGameServer();
    LoginToGame(*game);
    auto first = game->role->Handshakes().back();
    // Copied before the link is lost, to be compared with what the second handshake sends.
    std::string secretKey = LoginStep::LoginSyncData->encrptSecrets;
    size_t accepted = game->peer->AcceptedCount();
    game->peer->DropAll();
    ASSERT_TRUE(Until([&] { return !net->Connected(); }));

    game->role->SetSyn(2000);
    auto reverify = std::make_shared<ProcessGameReverify>();
    // The fixture's Report has no place for the go-back code, so this test collects all three
    // values itself.
    struct {
        bool done = false;
        Code code{};
        GoBackCode goback{};
        int32_t error = 0;
    } r;
    Start(reverify->Start([&](Code c, GoBackCode g, int32_t e) {
        r = {true, c, g, e};
    }));
    ASSERT_TRUE(Until([&] { return r.done; }));
    EXPECT_EQ(r.code, Code::ERROR_NONE);
    EXPECT_EQ(r.goback, Packet::LoginAckRep::GOBACK_STAY);
    // One more connection and no other: the routine reached the server at its first try.
    EXPECT_EQ(game->peer->AcceptedCount(), accepted + 1);
    EXPECT_TRUE(net->Connected());
    auto again = game->role->Handshakes().back();
    EXPECT_FALSE(again.isfirst);
    EXPECT_EQ(again.ack, 2001);
    EXPECT_EQ(again.secretKey, secretKey);
    // The secret stays the same here, whereas each full login makes a new one.
    EXPECT_EQ(again.secret, first.secret);
    EXPECT_FALSE(net->DetailedLog);

    // A refusal disconnects and hands the server's go-back code on.
    game->peer->DropAll();
    ASSERT_TRUE(Until([&] { return !net->Connected(); }));
    game->role->Script().ForceCode(Packet::LOGIN_ACK_REQ, 1);
    game->role->SetGoBackCode(Packet::LoginAckRep::GOBACK_LOGIN);
    // The struct is used twice; with done still true the next wait would end before the second
    // routine has reported.
    r.done = false;
    auto refused = std::make_shared<ProcessGameReverify>();
    Start(refused->Start([&](Code c, GoBackCode g, int32_t e) { r = {true, c, g, e}; }));
    ASSERT_TRUE(Until([&] { return r.done; }));
    EXPECT_EQ(r.code, Code::ERROR_PROCESS);
    // Passed on as the server sent it; the success above gave GOBACK_STAY.
    EXPECT_EQ(r.goback, Packet::LoginAckRep::GOBACK_LOGIN);
    EXPECT_EQ(r.error, 10746);
    EXPECT_FALSE(net->Connected());
}

// The report comes out of Close itself, before another frame runs, and the routine stays quiet
// when it winds up afterwards.
TEST_F(LoginFixture, ClosingAReverificationReportsAtOnceAndNeverAgain) {
    auto game = StartGameServer();
    LoginToGame(*game);
    game->peer->DropAll();
    ASSERT_TRUE(Until([&] { return !net->Connected(); }));
    // Only the acknowledgement goes unanswered, so the routine gets through the SYN exchange and
    // is then left waiting.
    game->role->Script().SetMode(Packet::LOGIN_ACK_REQ, ReplyMode::Silent);
    auto reverify = std::make_shared<ProcessGameReverify>();
    int reports = 0;
    Code code{};
    int32_t error = 0;
    auto handle = Start(reverify->Start([&](Code c, GoBackCode, int32_t e) {
        ++reports;
        code = c;
        error = e;
    }));
    // Two in all: the login sent the first one and the reverification the second.
    ASSERT_TRUE(Until([&] { return game->peer->ReceivedWithId(Packet::LOGIN_ACK_REQ).size() == 2; }));
    reverify->Close();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(code, Code::PROCESS_CANCEL);
    EXPECT_EQ(error, 10743);
    // Lets the routine finish; a second report on its way out would show in the count checked
    // next.
    ASSERT_TRUE(Until([&] { return !handle.IsRunning(); }));
    EXPECT_EQ(reports, 1);
}

TEST_F(LoginFixture, ReverificationThatCannotReconnectDisconnectsAndCarriesTheConnectCode) {
    auto game = StartGameServer();
    LoginToGame(*game);
    // The listener goes away along with the links, so the reconnect finds no server, unlike after
    // DropAll.
    game->peer->Stop();
    ASSERT_TRUE(Until([&] { return !net->Connected(); }));
    auto reverify = std::make_shared<ProcessGameReverify>();
    Report r;
    Start(reverify->Start([&](Code c, GoBackCode, int32_t e) { r = {true, c, e}; }));
    ASSERT_TRUE(Advance([&] { return r.done; }));
    EXPECT_EQ(r.code, Code::ERROR_NETWORK);
    // The same code as for a first verification that can't connect.
    EXPECT_EQ(r.error, 10741);
    EXPECT_TRUE(log->Has("游戏服务器重新连接失败"));
}

// The watch answers one drop and then rests until Continue arms it again; Close ends it for good
// and takes its disconnect hook away.
TEST_F(LoginFixture, DropWatchCallsBackOncePerArmedRound) {
    auto game = StartGameServer();
    LoginToGame(*game);
    auto watch = std::make_shared<ProcessAutoReloginWait>();
    int calls = 0;
    Start(watch->Start([&] { ++calls; }));
    auto reconnect = [&] {
        size_t accepted = game->peer->AcceptedCount();
        auto h = Start(net->Reconnect());
        ASSERT_TRUE(Until([&] { return !h.IsRunning(); }));
        ASSERT_TRUE(net->Connected());
        // The server side has it too, so that the next drop finds it.
        ASSERT_TRUE(Until([&] { return game->peer->AcceptedCount() > accepted && !game->peer->Connections().empty(); }));
    };
    auto drop = [&] {
        game->peer->DropAll();
        ASSERT_TRUE(Until([&] { return !net->Connected(); }));
        // Gives the watch a few frames to react while the clock stands still, so only a call
        // without any delay can show here.
        engine::FrameLoop::Instance().StepFrames(3, 0);
    };
    drop();
    EXPECT_EQ(calls, 1);
    reconnect();
    drop();  // not re-armed: no second call
    EXPECT_EQ(calls, 1);
    watch->Continue();
    // Lets the routine get back to its wait before the next drop, which it would otherwise miss.
    engine::FrameLoop::Instance().StepFrames(3, 0);
    reconnect();
    drop();
    // A second drop in a row is answered after its back-off.
    engine::FrameLoop::Instance().StepFrames(30, 0.05);
    EXPECT_EQ(calls, 2);
    watch->Continue();
    engine::FrameLoop::Instance().StepFrames(3, 0);
    // Closed just after being armed, so the drop below would be answered if Close had no effect.
    watch->Close();
    reconnect();
    drop();
    // A second drop in a row is answered after its back-off.
    engine::FrameLoop::Instance().StepFrames(30, 0.05);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(net->OnDisconnectHandler.Count(), 0u);
}

// Destroying the host object ends its routines midway. Their handlers must go at that moment,
// because the routine they point to may be freed next.
TEST_F(LoginFixture, RoutinesWhoseHostGoesAwayLeaveNoHookBehind) {
    StartLoginPeer();
    loginRole->Script().SetMode(Packet::LOGIN_REQ, ReplyMode::Silent);
    auto routine = std::make_shared<ProcessLoginVerify>();
    Report r;
    Start(routine->Start({LoginAddress()}, Reporter(r)));
    ASSERT_TRUE(Until([&] { return loginPeer->ReceivedWithId(Packet::LOGIN_REQ).size() == 1; }));
    // Both hooks have to be there first, or the zero counts after the destruction would prove
    // nothing.
    EXPECT_EQ(LoginStep::LoginVerifiedHandler.Count(), 1u);
    EXPECT_EQ(net->OnDisconnectHandler.Count(), 1u);
    engine::Object::DestroyImmediate(GetLoginBehaviour()->gameObject());
    EXPECT_EQ(LoginStep::LoginVerifiedHandler.Count(), 0u);
    EXPECT_EQ(net->OnDisconnectHandler.Count(), 0u);
    // Drops the test's reference, so that a hook left behind would now reach an object nobody
    // keeps.
    routine.reset();
    // A late answer and a loss reach nothing that is gone.
    LoginStep::OnLoginVerifyRep(false, 10716, nullptr);
    loginPeer->DropAll();
    ASSERT_TRUE(Until([&] { return !net->Connected(); }));
    // A routine that dies with its host gives no report at all, not even a cancel, so its caller
    // must not wait for one.
    EXPECT_FALSE(r.done);
    // A new host is made for the next routine.
    EXPECT_NE(GetLoginBehaviour(), nullptr);
}

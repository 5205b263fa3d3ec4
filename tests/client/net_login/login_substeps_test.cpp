// The login's sub-steps driven through whole logins against the login and game peers, ticked by the start-up
// module as in the game; the test stands in for the host (screens, boxes, continuations).
#include "login_fixture.h"

#include <iostream>

#include "client/net/login/Step7/SubStepAccountLogin.h"
#include "client/net/login/Step7/SubStepActivation.h"
#include "client/net/login/Step7/SubStepGameLogin.h"
#include "client/net/login/Step7/SubStepGameReverify.h"
#include "client/net/login/Step7/SubStepInputActivationCode.h"
#include "client/net/login/Step7/SubStepInputUserNamePassword.h"
#include "client/net/login/Step7/SubStepLoginQueue.h"
#include "client/net/login/Step7/SubStepLoginReady.h"
#include "client/net/login/Step7/SubStepLoginWait.h"
#include "client/net/login/Step7/SubStepSelectZone.h"
#include "client/net/player/Guild.h"
#include "client/net/player/MessageManagerHelper.h"
#include "client/net/player/Player.h"
#include "engine/core/Time.h"
#include "packet/player.pb.h"

using namespace logintest;
using LoginStep = KrelGame::StartUp::Login::Login;

namespace {

class SubStepsTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        StartLoginPeer();
        game = StartGameServer();
        gameServerUrls = {game->Address()};
        // The activation finds the login servers in the located server list.
        VersionLocationAndUpdate::serverListConfig = std::make_shared<ServerListConfig>();
        VersionLocationAndUpdate::serverListConfig->logins = {LoginAddress()};
        StartUpModule::Init(StartUpModule::messageOkCallBack, StartUpModule::messageOkCancelCallBack,
                            [this] { ++logouts; }, [](std::function<void()>) {}, std::nullopt);
        step = MakeStep();
        step->OnLoginSubStepEnd = [this](StartUpSubStep* s, Code c) { ends.emplace_back(s->ToString(), c); };
        // Registered with the start-up module, which ticks it every frame.
        StartUpModule::Step7_Login(step);
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : log->Messages()) std::cerr << "  log: " << m << "\n";
        game.reset();
        LoginFixture::TearDown();
    }

    std::string Current() const {
        StartUpSubStep* s = step->CurrentSubStep();
        return s ? s->ToString() : std::string();
    }
    bool At(const std::string& subStep, double realSeconds = 15.0) {
        return Until([&] { return Current() == subStep; }, realSeconds);
    }
    // The host's answers to the account and zone screens.
    void EnterAccount(const std::string& account, const std::string& password) {
        LoginStep::SetAccount(account);
        LoginStep::SetPassword(password);
        step->ContinueSubStep();
    }
    void ChooseZone(int32_t zone) {
        LoginStep::SetZone(zone);
        step->ContinueSubStep();
    }
    // One frame of `dt` virtual seconds, after letting real I/O land.
    void Frame(double dt) {
        auto& loop = engine::FrameLoop::Instance();
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        while (std::chrono::steady_clock::now() < until) loop.Step(0);
        loop.Step(dt);
    }
    size_t Count(const std::string& screen) const { return std::count(screens.begin(), screens.end(), screen); }
    // Logs "alice" into zone 5 and enters the game.
    void LogInToTheGame() {
        ASSERT_TRUE(At("SubStepInputUserNamePassword"));
        EnterAccount("alice", "Pw-alice-77");
        ASSERT_TRUE(At("SubStepSelectZone"));
        ChooseZone(5);
        ASSERT_TRUE(Until([&] { return !entered.empty(); }));
        conn = game->peer->LatestConnection();
    }

    std::unique_ptr<GameServer> game;
    std::shared_ptr<LoginStep> step;
    std::vector<std::pair<std::string, Code>> ends;
    int logouts = 0;
    GamePeer::ConnId conn = 0;
};

}  // namespace

TEST_F(SubStepsTest, AWholeLoginThroughTheQueue) {
    game->role->SetQueue(40);
    game->role->SetAutoReady(false);

    ASSERT_EQ(Current(), "SubStepInputUserNamePassword");
    EXPECT_EQ(screens, std::vector<std::string>{"account:1"});
    EnterAccount("alice", "Pw-alice-77");
    ASSERT_TRUE(At("SubStepSelectZone"));
    // The account check's spinner, then the zone screen alone.
    EXPECT_EQ(screens, (std::vector<std::string>{"account:1", "waiting:1", "waiting:0", "waiting:0", "account:0",
                                                 "zone:1", "code:0"}));
    // The zone-role sync ran in the background.
    ASSERT_TRUE(Until([&] { return !rolesSynced.empty(); }));
    EXPECT_EQ(rolesSynced, (std::vector<std::pair<bool, int32_t>>{{true, 0}}));

    screens.clear();
    ChooseZone(5);
    ASSERT_TRUE(At("SubStepLoginQueue"));
    EXPECT_EQ(screens, (std::vector<std::string>{"waiting:1", "waiting:0", "waiting:1", "waiting:0"}));
    EXPECT_EQ(LoginStep::queueNumber, 40);

    // The queue screen first shows about a second in, then at most once a second with the latest number; a queue
    // request goes out about every ten seconds.
    screens.clear();
    for (int i = 0; i < 9; ++i) Frame(0.1);
    EXPECT_TRUE(screens.empty());
    for (int i = 0; i < 3; ++i) Frame(0.1);
    EXPECT_EQ(screens, std::vector<std::string>{"queue:1:40"});
    game->role->SetQueue(12);
    EXPECT_TRUE(game->peer->ReceivedWithId(Packet::QUEUEINFO_REQ).empty());
    for (int i = 0; i < 90; ++i) Frame(0.1);  // 10.2 s in
    ASSERT_TRUE(Until([&] { return game->peer->ReceivedWithId(Packet::QUEUEINFO_REQ).size() == 1; }));
    ASSERT_TRUE(Until([&] { return LoginStep::queueNumber == 12; }));
    for (int i = 0; i < 12; ++i) Frame(0.1);
    EXPECT_EQ(screens.back(), "queue:1:12");
    EXPECT_GE(Count("queue:1:40"), 8u);
    EXPECT_LE(Count("queue:1:40") + Count("queue:1:12"), 11u);
    EXPECT_EQ(game->peer->ReceivedWithId(Packet::QUEUEINFO_REQ).size(), 1u);

    // The ready notice hides the queue; the roles are listed and the first one entered.
    game->role->SendGameReady(game->peer->LatestConnection());
    ASSERT_TRUE(Until([&] { return !entered.empty(); }));
    EXPECT_EQ(entered, std::vector<bool>{true});
    EXPECT_EQ(Count("queue:0:0"), 1u);
    ASSERT_TRUE(Until([&] { return !ends.empty() && ends.back().first == "SubStepLoginReady"; }));
    EXPECT_FALSE(LoginStep::serverReady);
    // The log holds neither the password nor the secret the handshake agreed.
    EXPECT_FALSE(log->HasPart("Pw-alice-77"));
    for (const auto& hs : game->role->Handshakes()) {
        ASSERT_FALSE(hs.secret.empty());
        EXPECT_FALSE(log->HasPart(hs.secret));
        EXPECT_FALSE(log->HasPart(hs.secretKey));
    }
}

TEST_F(SubStepsTest, AQueueNumberAndTheReadyNoticeInOneFrameEndInReady) {
    game->role->Script().SetMode(Packet::LISTROLE_REQ, ReplyMode::Silent);
    step->GoStep<SubStepLoginWait>();
    EXPECT_EQ(screens.back(), "waiting:1");
    LoginStep::queueNumber = 3;
    LoginStep::serverReady = true;
    Frame(0.1);
    EXPECT_EQ(Current(), "SubStepLoginReady");
    EXPECT_EQ(Count("waiting:0"), 2u);
    // Entering the ready sub-step takes the notice.
    EXPECT_FALSE(LoginStep::serverReady);
}

TEST_F(SubStepsTest, AnAccountWaitingForActivationIsActivatedAndLogsInAgain) {
    EnterAccount("bob", "Pw-bob-88");
    ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].kind, MessageType::VerifyErrorLoginActivate);
    boxes[0].ok();
    ASSERT_EQ(Current(), "SubStepInputActivationCode");
    EXPECT_EQ(screens.back(), "code:1");
    LoginStep::SetActivationCode("CODE-1");
    step->ContinueSubStep();
    // Activated, then the account login again with the same account: on to the zone choice.
    ASSERT_TRUE(At("SubStepSelectZone"));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(LoginStep::Account(), "bob");
    EXPECT_TRUE(log->Has("[Login.Step7]登录激活结束"));
    EXPECT_FALSE(log->Has("[Login.Step7]登录激活失败"));
}

TEST_F(SubStepsTest, AnActivationThatCannotReachTheServerOffersTheAccountLoginOrTheInput) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        boxes.clear();
        loginPeer->SetRefuseConnections(false);
        step->GoStep<SubStepInputUserNamePassword>();
        EnterAccount("bob", "Pw-bob-88");
        ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
        boxes[0].ok();
        ASSERT_EQ(Current(), "SubStepInputActivationCode");
        loginPeer->SetRefuseConnections(true);
        loginPeer->DropAll();
        LoginStep::SetActivationCode("CODE-1");
        step->ContinueSubStep();
        ASSERT_TRUE(Advance([&] { return boxes.size() == 2; }));
        EXPECT_EQ(boxes[1].kind, MessageType::NetworkError);
        EXPECT_TRUE(log->Has("[Login.Step7]登录激活失败"));
        ASSERT_TRUE(boxes[1].cancel);
        if (ok) {
            boxes[1].ok();
            EXPECT_EQ(Current(), "SubStepAccountLogin");
        } else {
            screens.clear();
            boxes[1].cancel();
            EXPECT_EQ(Current(), "SubStepInputUserNamePassword");
            EXPECT_EQ(screens, (std::vector<std::string>{"code:0", "account:1"}));
        }
    }
}

TEST_F(SubStepsTest, ARefusedGameVerificationLogsOutOrGoesBackToTheInput) {
    // VERIFY_ERROR: kind 9, whose OK logs out: every sub-step stopped, the logout request, the link closed.
    game->role->Script().ForceCode(Packet::LOGIN_ACK_REQ, 1);
    EnterAccount("alice", "Pw-alice-77");
    ASSERT_TRUE(At("SubStepSelectZone"));
    ChooseZone(5);
    ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].kind, MessageType::VerifyErrorGameVerify);
    EXPECT_TRUE(log->Has("[Login.Step7]游戏验证失败"));
    EXPECT_TRUE(log->Has("[Login.Step7]游戏登录结束"));
    boxes[0].ok();
    ASSERT_TRUE(Until([&] { return logouts == 1; }));
    for (const auto& sub : step->GetSubSteps()) {
        SCOPED_TRACE(sub->ToString());
        EXPECT_TRUE(sub->forceStopStart);
        EXPECT_TRUE(sub->forceStopEnd);
    }
    ASSERT_TRUE(Until([&] { return game->peer->ReceivedWithId(Packet::LOGOUT_REQ).size() == 1; }));
    ASSERT_TRUE(Until([&] { return !net->Connected(); }));
    EXPECT_TRUE(entered.empty());
}

TEST_F(SubStepsTest, AGameServerThatCannotLoadTheRoleSendsBackToTheInput) {
    // LOAD_ERROR at every address: kind 12, OK back to the account input.
    auto second = StartGameServer();
    for (auto* server : {game.get(), second.get()}) server->role->Script().ForceCode(Packet::LOGIN_ACK_REQ, 2);
    gameServerUrls = {game->Address(), second->Address()};
    EnterAccount("alice", "Pw-alice-77");
    ASSERT_TRUE(At("SubStepSelectZone"));
    ChooseZone(5);
    ASSERT_TRUE(Advance([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].kind, MessageType::VerifyErrorGameOverload);
    boxes[0].ok();
    EXPECT_EQ(Current(), "SubStepInputUserNamePassword");
    EXPECT_EQ(logouts, 0);
}

TEST_F(SubStepsTest, AGameLoginThatCannotConnectRestartsOrGoesBackToTheInput) {
    EnterAccount("alice", "Pw-alice-77");
    ASSERT_TRUE(At("SubStepSelectZone"));
    gameServerUrls = {"ws://127.0.0.1:" + std::to_string(DeadPort())};
    ChooseZone(5);
    ASSERT_TRUE(Advance([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].kind, MessageType::NetworkError);
    // OK: the same sub-step again, now reaching the server.
    gameServerUrls = {game->Address()};
    boxes[0].ok();
    ASSERT_TRUE(Until([&] { return !entered.empty(); }));

    // Cancel: the zone screen hidden, back to the account input.
    LoginStep::StopAutoRelogin();
    boxes.clear();
    gameServerUrls = {"ws://127.0.0.1:" + std::to_string(DeadPort())};
    step->GoStep<SubStepGameLogin>();
    ASSERT_TRUE(Advance([&] { return !boxes.empty(); }));
    screens.clear();
    boxes[0].cancel();
    EXPECT_EQ(Current(), "SubStepInputUserNamePassword");
    EXPECT_EQ(screens, (std::vector<std::string>{"zone:0", "account:1"}));
}

TEST_F(SubStepsTest, EveryDropIsReverifiedAndTheWatchRearms) {
    LogInToTheGame();
    ASSERT_FALSE(HasFatalFailure());
    for (int drop = 1; drop <= 2; ++drop) {
        SCOPED_TRACE(drop);
        game->peer->Drop(conn);
        // A second drop in a row waits its back-off (virtual time).
        ASSERT_TRUE(Advance([&] { return gobacks.size() == size_t(drop); }));
        EXPECT_EQ(gobacks.back(), Packet::LoginAckRep_GoBackCode_GOBACK_STAY);
        // The re-verification stays where it is, waiting; the watch is armed again.
        EXPECT_EQ(Current(), "SubStepGameReverify");
        EXPECT_EQ(step->CurrentSubStep()->state, SubStepState::Wait);
        EXPECT_TRUE(net->Connected());
        conn = game->peer->LatestConnection();
    }
    EXPECT_EQ(log->CountPart("[Login.Step7]重登结束"), 2u);

    // A re-verification that cannot reach the server: its box's Cancel logs out.
    game->peer->SetRefuseConnections(true);
    game->peer->DropAll();
    ASSERT_TRUE(Advance([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].kind, MessageType::VerifyErrorGameReverify);
    boxes[0].cancel();
    ASSERT_TRUE(Until([&] { return logouts == 1; }));
}

TEST_F(SubStepsTest, RoutineBookkeepingLines) {
    auto* zone = step->GetSubStep<SubStepSelectZone>();
    auto routine = [](int* runs) -> engine::Routine {
        ++*runs;
        co_return;
    };
    int runs = 0;
    zone->StartCoroutine("r", nullptr, routine(&runs));
    zone->StartCoroutine("r", nullptr, routine(&runs));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[Login.Step7]添加协程方法到字典中时，已经存在同样的方法:r"));
    EXPECT_EQ(log->CountPart("[Login.Step7]开始协程方法成功，方法:r"), 1u);

    zone->RemoveCoroutine("r");
    zone->RemoveCoroutine("r");
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[Login.Step7]从字典中移除协程方法时，不存在key:r"));
    EXPECT_EQ(log->CountPart("[Login.Step7]移除协程方法成功，方法:r"), 2u);

    zone->StopCoroutine("r", true);
    EXPECT_FALSE(log->HasPart("从字典中停止协程方法时"));
    zone->StopCoroutine("r", false);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[Login.Step7]从字典中停止协程方法时，不存在key:r"));
}

TEST_F(SubStepsTest, ARefusedReverificationHandsItsCodeToTheHostAndTheReloginFollows) {
    LogInToTheGame();
    ASSERT_FALSE(HasFatalFailure());
    game->role->Script().ForceCode(Packet::LOGIN_ACK_REQ, 1);
    game->role->SetGoBackCode(Packet::LoginAckRep_GoBackCode_GOBACK_CITY);
    game->peer->Drop(conn);
    ASSERT_TRUE(Until([&] { return !gobacks.empty(); }));
    EXPECT_EQ(gobacks, std::vector<GoBackCode>{Packet::LoginAckRep_GoBackCode_GOBACK_CITY});
    EXPECT_TRUE(log->Has("[Login.Step7]游戏重新验证失败"));
    EXPECT_TRUE(boxes.empty());

    // The host continues for a new login: the re-login, refused too, shows box 11 whose OK logs out.
    step->ContinueSubStep();
    ASSERT_TRUE(At("SubStepGameRelogin"));
    ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].kind, MessageType::VerifyErrorGameRelogin);
    EXPECT_TRUE(log->Has("[Login.Step7]游戏重新登录开始"));
    boxes[0].ok();
    ASSERT_TRUE(Until([&] { return logouts == 1; }));
}

TEST_F(SubStepsTest, AnAcceptedReloginEntersTheGameAgain) {
    LogInToTheGame();
    ASSERT_FALSE(HasFatalFailure());
    game->role->Script().ForceCode(Packet::LOGIN_ACK_REQ, 1);
    game->peer->Drop(conn);
    ASSERT_TRUE(Until([&] { return !gobacks.empty(); }));
    game->role->Script().ForceCode(Packet::LOGIN_ACK_REQ, std::nullopt);
    step->ContinueSubStep();
    ASSERT_TRUE(Until([&] { return entered.size() == 2; }));
    EXPECT_EQ(entered, (std::vector<bool>{true, true}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(net->Connected());
}

TEST_F(SubStepsTest, PacketsQueuedForRetransmissionReachTheServerOnceAfterTheReverification) {
    LogInToTheGame();
    ASSERT_FALSE(HasFatalFailure());
    auto send = [&](const std::string& text) {
        Packet::ScriptCallNtf call;
        call.set_buff(text);
        net->Send(Packet::SCRIPTCALL_NTF, call, true);
    };
    auto received = [&] {
        std::vector<std::string> texts;
        for (const auto& p : game->peer->ReceivedWithId(Packet::SCRIPTCALL_NTF)) {
            Packet::ScriptCallNtf call;
            call.ParseFromArray(p.body.data(), int(p.body.size()));
            texts.push_back(call.buff());
        }
        return texts;
    };
    // One call lost on the way (the server neither takes nor acknowledges it), then a drop and two calls while
    // the link is down.
    game->peer->SetDiscardIncoming(true);
    send(std::string("a\0a", 3));
    ASSERT_TRUE(Until([&] { return game->peer->DiscardedCount() == 1; }));
    game->peer->SetDiscardIncoming(false);
    game->peer->Drop(conn);
    ASSERT_TRUE(Until([&] { return !net->Connected(); }));
    send("b");
    send("c");
    ASSERT_TRUE(Until([&] { return !gobacks.empty(); }));
    ASSERT_TRUE(Until([&] { return received().size() >= 3; }));
    Frame(0.1);
    EXPECT_EQ(received(), (std::vector<std::string>{std::string("a\0a", 3), "b", "c"}));
    EXPECT_TRUE(log->Has("[网络] 共重传3条消息"));
}

TEST_F(SubStepsTest, TheServersSyncsAfterEnteringFillTheMirrors) {
    using KrelGame::Network::Guild;
    using KrelGame::Network::Player;
    KrelGame::Network::MessageManagerHelper::Instance()->OnStart();
    Player::Self()->Init();
    Player::Self()->Id = 0;
    auto body = [](const google::protobuf::MessageLite& m) {
        std::string s = m.SerializeAsString();
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    Packet::PlayerBaseInfoSync base;
    base.set_id(51);
    base.set_role(2);
    base.set_nickname("Al");
    base.set_createtime(1700000000);
    Packet::PlayerValuesSync values;
    values.set_source(0);
    auto* level = values.add_values();
    level->set_key(5);
    level->set_value(10);
    Packet::GuildBaseInfoSync guild;
    guild.set_id(9);
    guild.set_name("Ravens");
    game->role->SetSendsAfterEnter({{Packet::PLAYER_BASEINFO_SYNC, body(base)},
                                    {Packet::PLAYER_VALUES_SYNC, body(values)},
                                    {Packet::GUILD_BASEINFO_SYNC, body(guild)}});
    LogInToTheGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Until([] { return Guild::Self()->id == 9; }));
    EXPECT_EQ(Player::Self()->Id, 51u);
    EXPECT_EQ(Player::Self()->NickName, "Al");
    EXPECT_EQ(Player::Self()->CreateTime, 1700000000u);
    EXPECT_EQ(Player::Self()->GetValue(5), 10);
    EXPECT_EQ(Guild::Self()->name, "Ravens");
    EXPECT_TRUE(log->Has("【玩家】基础信息同步，角色ID = 51, 职业 = 2, 昵称 = Al, 创建时间 = 1700000000"));
}

// A connection dropped after every role entry request: each re-verification re-sends the request and is dropped
// again, so only the back-off bounds the connections (each with its key exchange).
TEST_F(SubStepsTest, APeerThatDropsEveryRoleEntryIsReconnectedToOnlyAsTheBackOffAllows) {
    LogInToTheGame();
    ASSERT_FALSE(HasFatalFailure());
    // As a relay that cuts the connection when the request passes: the server never saw it, so every
    // re-verification finds it unacknowledged and sends it again.
    game->peer->On(Packet::ENTERROLE_REQ, [](GamePeer& peer, GamePeer::ConnId c, const krel::tools::GamePacket&) {
        peer.ResetSession();
        peer.Drop(c);
    });
    const size_t connectionsBefore = game->peer->AcceptedCount();
    const auto now = [] { return engine::Time::realtimeSinceStartupAsDouble(); };
    const double start = now();
    KrelGame::StartUp::Login::RoleController::Instance().SelectRoleToEnterGame(51);
    Advance([&] { return now() - start >= 70.0; }, 0.25, 80.0);
    ASSERT_GE(now() - start, 70.0);
    const size_t connections = game->peer->AcceptedCount() - connectionsBefore;
    EXPECT_LE(connections, 12u);
    // The loop did run: the entry went out again after re-verifications, each one dropped.
    EXPECT_GE(game->peer->ReceivedWithId(Packet::ENTERROLE_REQ).size(), 3u);
    EXPECT_GE(connections, 2u);
    LoginStep::StopAutoRelogin();
}

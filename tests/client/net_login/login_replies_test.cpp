// The login's reply handlers and the role controller, fed by a game peer.
#include "login_fixture.h"

#include "client/net/login/ReplyGate.h"
#include "client/net/login/Step7/SubStepAutoCheckRelogin.h"
#include "client/net/login/Step7/SubStepInputUserNamePassword.h"
#include "client/net/login/Step7/SubStepLoginReady.h"
#include "client/net/login/Step7/SubStepSelectZone.h"
#include "client/net/netproto/ServerTime.h"

using namespace logintest;
using LoginStep = KrelGame::StartUp::Login::Login;

namespace {

// Puts a client that is already logged in to a started game server before each test, then lets the
// test push any message down that connection and wait until the client's main loop has worked it
// off. Tests differ only in what they serve and what they read back from the handlers, the boxes,
// the log and the static login state.
class RepliesTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        game = StartGameServer();
        step = MakeStep();
        // Reads zoneState when it is called, so a test changes the zone's load by assigning the
        // field, with no need to install the hook again.
        step->getServerState = [this](int32_t) { return zoneState; };
        step->Start();
        LoginToGame(*game);
        // Taken after the login, because only then is the peer's latest connection the one the
        // client uses; every message served later goes to this id.
        conn = game->peer->LatestConnection();
    }
    // Sends one message from the server and waits until the client handled
    // it: a queue notice behind it logs once the drain has passed both.
    // The reply answers a request in flight, as if the client had just sent it.
    template <class M>
    void Serve(uint16_t id, const M& msg) {
        // Without this mark the reply gate drops the message, logs its id and no handler runs, as
        // RepliesToNoRequestInFlightChangeNothing shows.
        KrelGame::StartUp::Login::ReplyGate::Expect(id);
        ServeUnasked(id, msg);
    }
    template <class M>
    void ServeUnasked(uint16_t id, const M& msg) {
        game->peer->Reply(conn, id, msg);
        // A failed ASSERT leaves only this helper: the test is marked failed, but its body goes on
        // behind the call.
        ASSERT_TRUE(drained());
    }
    // Counts up so that each call waits for a number of its own, 700001 first, then 700002; an
    // older log line can't satisfy a later wait. The comma ends the searched text, so 700001
    // doesn't match a longer number that begins with the same digits.
    bool drained() {
        int32_t mark = 700000 + ++marks;
        game->role->SendQueue(conn, mark);
        return Until([&] { return log->HasPart("[Login.Step7] LoginQueue:" + std::to_string(mark) + ","); });
    }
    int marks = 0;
    std::unique_ptr<GameServer> game;
    std::shared_ptr<LoginStep> step;
    // HOT lets the login go through; the role list test sets BURST for a full zone and NEW for an
    // open one.
    ServerState zoneState = ServerState::HOT;
    GamePeer::ConnId conn = 0;
};

}  // namespace

// Codes 1 to 6 report 10714 plus the code, so 2 gives 10716. 7 falls back to the same kind and
// number as 6.
TEST_F(RepliesTest, LoginRepliesMapToKindsAndCodes) {
    struct Case {
        int32_t errcode;
        MessageType kind;
        int32_t code;
        const char* line;
    };
    const Case cases[] = {
        {1, MessageType::VerifyErrorLoginParam, 10715, "登陆失败，参数错误"},
        {2, MessageType::VerifyErrorLoginPassword, 10716, "登陆失败，密码错误"},
        {3, MessageType::VerifyErrorLoginActivate, 10717, "登陆失败，等待激活"},
        {4, MessageType::VerifyErrorLoginFirstCreate, 10718, "登陆失败，账号首创"},
        {5, MessageType::VerifyErrorGameOverload, 10719, "登陆失败，数量限制"},
        {6, MessageType::Unknown, 10720, "登陆失败，未知错误"},
        {7, MessageType::Unknown, 10720, "登陆失败，未知错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errcode);
        // Lives for one round and is captured by reference, so the handler is removed before the
        // first ASSERT of this body can leave the loop.
        std::vector<std::pair<bool, int32_t>> got;
        auto sub = LoginStep::LoginVerifiedHandler.Add([&](bool ok, int32_t e) { got.emplace_back(ok, e); });
        // A fresh token in each round, since the refusal before has cleared it; otherwise the
        // check that it is gone would pass without the reply doing anything.
        LoginStep::token = std::make_shared<Packet::Token>();
        Packet::LoginRep rep;
        rep.set_errcode(static_cast<Packet::LoginRep_ErrorCode>(c.errcode));
        Serve(Packet::LOGIN_REP, rep);
        LoginStep::LoginVerifiedHandler.Remove(sub);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_FALSE(got[0].first);
        EXPECT_EQ(got[0].second, c.code);
        EXPECT_EQ(LoginStep::errorCodeVerify, c.kind);
        EXPECT_FALSE(LoginStep::token);
        EXPECT_TRUE(log->Has(c.line));
    }
    // Unknown code 7 then OK: back to the account input.
    step->GoStep<SubStepSelectZone>();
    // Shows the kind that the last case, code 7, left in errorCodeVerify.
    LoginStep::ShowVerifyErrorMessageBox(LoginStep::errorCodeVerify, 10720);
    ASSERT_EQ(boxes.back().kind, MessageType::Unknown);
    boxes.back().ok();
    EXPECT_EQ(step->CurrentSubStep()->Type(), typeid(SubStepInputUserNamePassword));
}

// Codes 1 to 4 report 10745 plus the code, and 2 alone means an overload. Code 5 must leave no
// trace but a log line: no report, no new kind.
TEST_F(RepliesTest, AcknowledgeRepliesMapToKindsAndUnknownCodesChangeNothing) {
    struct Case {
        int32_t errcode;
        bool reported;
        MessageType kind;
        int32_t code;
    };
    const Case cases[] = {
        {1, true, MessageType::VerifyErrorGameVerify, 10746},
        {2, true, MessageType::VerifyErrorGameOverload, 10747},
        {3, true, MessageType::VerifyErrorGameVerify, 10748},
        {4, true, MessageType::VerifyErrorGameVerify, 10749},
        {5, false, MessageType::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errcode);
        // Case 5 expects None; without the reset it would still see the kind written by case 4.
        LoginStep::errorCodeVerify = MessageType::None;
        std::vector<int32_t> got;
        auto sub = LoginStep::GameVerifiedHandler.Add([&](bool, GoBackCode, int32_t e) { got.push_back(e); });
        Packet::LoginAckRep rep;
        rep.set_errcode(static_cast<Packet::LoginAckRep_ErrorCode>(c.errcode));
        Serve(Packet::LOGIN_ACK_REP, rep);
        LoginStep::GameVerifiedHandler.Remove(sub);
        EXPECT_EQ(got.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(got[0], c.code);
        }
        EXPECT_EQ(LoginStep::errorCodeVerify, c.kind);
    }
    // Proves that the reply with code 5 reached its handler and was not lost on the way. The reply
    // sets no go-back code, and the line prints GOBACK_LOGIN for it.
    EXPECT_TRUE(log->Has("登录响应，错误码：5,返回码：GOBACK_LOGIN"));
}

// The numbers don't follow the order of the codes: 2 gives 10757 and 3 gives 10756. Code 9 shares
// the result of 4.
TEST_F(RepliesTest, ActivationRepliesMapToKindsAndCodes) {
    const std::tuple<int32_t, MessageType, int32_t> cases[] = {
        {1, MessageType::ActivateErrorParam, 10755},
        {2, MessageType::ActivateErrorReuse, 10757},
        {3, MessageType::ActivateErrorNoCode, 10756},
        {4, MessageType::ActivateErrorUnknown, 10758},
        {9, MessageType::ActivateErrorUnknown, 10758},
    };
    for (const auto& [errcode, kind, code] : cases) {
        SCOPED_TRACE(errcode);
        // No case expects -1, so a report that never comes fails the comparison.
        int32_t got = -1;
        auto sub = LoginStep::LoginActivatedHandler.Add([&](bool, int32_t e) { got = e; });
        Packet::LoginActivateRep rep;
        rep.set_errcode(static_cast<Packet::LoginActivateRep_ErrorCode>(errcode));
        Serve(Packet::LOGIN_ACTIVATE_REP, rep);
        LoginStep::LoginActivatedHandler.Remove(sub);
        EXPECT_EQ(got, code);
        EXPECT_EQ(LoginStep::errorCodeVerify, kind);
    }
}

// Any logout notice shows exactly one box and ends the automatic relogin, whatever its reason.
// Reasons 0 and 9 carry the code 0, while 4 has the same kind but its own code, 10764.
TEST_F(RepliesTest, LogoutNoticesShowTheBoxAndStopTheWatch) {
    const std::tuple<int32_t, MessageType, int32_t> cases[] = {
        {0, MessageType::LogoutUnknown, 0},
        {1, MessageType::LogoutKickOut, 10762},
        {2, MessageType::LogoutReplace, 10763},
        {3, MessageType::LogoutClose, 10761},
        {4, MessageType::LogoutUnknown, 10764},
        {9, MessageType::LogoutUnknown, 0},
    };
    auto* watch = step->GetSubStep<SubStepAutoCheckRelogin>();
    for (const auto& [reason, kind, code] : cases) {
        SCOPED_TRACE(reason);
        // Armed again in each round, because the notice before has stopped it. The ASSERT behind
        // it makes sure that the processor's absence at the end is the work of this notice.
        LoginStep::StartAutoRelogin();
        ASSERT_TRUE(watch->autoReloginProcessor);
        boxes.clear();
        Packet::LogoutNtf ntf;
        ntf.set_reason(static_cast<Packet::LogoutNtf_Reason>(reason));
        Serve(Packet::LOGOUT_NTF, ntf);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, kind);
        EXPECT_EQ(boxes[0].code, code);
        EXPECT_FALSE(watch->autoReloginProcessor);
    }
}

// All refusals share one kind; codes 1 and 3 bring a number, 2 and 8 show 0.
TEST_F(RepliesTest, EnteringRefusalsShowTheBoxThatLogsOut) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 10791}, {2, 0}, {3, 10792}, {8, 0}};
    for (const auto& [errcode, code] : cases) {
        SCOPED_TRACE(errcode);
        boxes.clear();
        Packet::EnterRoleRep rep;
        rep.set_errcode(static_cast<Packet::EnterRoleRep_ErrorCode>(errcode));
        Serve(Packet::ENTERROLE_REP, rep);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, MessageType::SDKLoginError);
        EXPECT_EQ(boxes[0].code, code);
        // Cleared so that the logout line must come from this round's OK. The StartUp module is
        // not initialised here, so its error line is the sign that the OK asked for the logout.
        log->Clear();
        boxes[0].ok();
        EXPECT_TRUE(log->Has(engine::LogType::Error, "[StartUpModule]Logout before Init"));
    }
    // A refused entry must not be reported as an entered game in any of the rounds.
    EXPECT_TRUE(entered.empty());
}

// Walks through the outcomes of a role list in turn: refused, empty in a full zone, empty
// elsewhere, and filled. The parts build on each other, since entered keeps its entries from one
// part to the next.
TEST_F(RepliesTest, RoleListsEnterTheFirstRoleOrHandOverOrRefuse) {
    RoleController& roles = RoleController::Instance();
    // Entering the ready sub-step asks for the role list; the peer keeps quiet while the test serves the answers.
    game->role->Script().SetMode(Packet::LISTROLE_REQ, ReplyMode::Silent);
    // A refused list: an OK box that goes back to the zone selection.
    for (auto [errcode, code] : {std::pair{1, 10771}, std::pair{2, 10772}}) {
        SCOPED_TRACE(errcode);
        boxes.clear();
        // Needed in each round, since the OK of the round before has moved the login to the zone
        // selection.
        step->GoStep<SubStepLoginReady>();
        Packet::ListRoleRep rep;
        rep.set_errcode(static_cast<Packet::ListRoleRep_ErrorCode>(errcode));
        Serve(Packet::LISTROLE_REP, rep);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, MessageType::Unknown);
        EXPECT_EQ(boxes[0].code, code);
        boxes[0].ok();
        EXPECT_EQ(step->CurrentSubStep()->Type(), typeid(SubStepSelectZone));
    }
    // An empty list in a full zone: the overload box, OK to the zone selection.
    boxes.clear();
    // Set before the list is served, because the zone's state decides what an empty list means.
    zoneState = ServerState::BURST;
    step->GoStep<SubStepLoginReady>();
    Serve(Packet::LISTROLE_REP, Packet::ListRoleRep{});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageType::VerifyErrorGameOverload);
    EXPECT_EQ(boxes[0].code, 10773);
    boxes[0].ok();
    EXPECT_EQ(step->CurrentSubStep()->Type(), typeid(SubStepSelectZone));
    EXPECT_TRUE(entered.empty());
    // Elsewhere the game is entered without a role.
    zoneState = ServerState::NEW;
    // Served while the zone selection is still the current sub-step, as the OK above left it; the
    // same empty list now enters the game, since the zone is no longer BURST.
    Serve(Packet::LISTROLE_REP, Packet::ListRoleRep{});
    // The entry is false for a game entered without a role; with a role it is true, as below.
    EXPECT_EQ(entered, std::vector<bool>{false});

    // The whole path with the game peer: the ready sub-step lists, the first role is entered, success.
    game->role->Script().SetMode(Packet::LISTROLE_REQ, ReplyMode::Answer);
    // The peer must be answering again by now, because entering this sub-step sends the list
    // request.
    step->GoStep<SubStepLoginReady>();
    EXPECT_EQ(step->GetSubStep<SubStepLoginReady>()->state, SubStepState::Wait);
    // Two entries, since the roleless entry above is still in the vector; the new one is the last.
    ASSERT_TRUE(Until([&] { return entered.size() == 2; }));
    EXPECT_EQ(entered.back(), true);
    EXPECT_EQ(roles.roleId(), 51u);
    EXPECT_EQ(step->GetSubStep<SubStepLoginReady>()->state, SubStepState::End);
}

TEST_F(RepliesTest, CreatingAndRemovingRoles) {
    RoleController& roles = RoleController::Instance();
    std::vector<std::string> filled;
    std::vector<uint64_t> created;
    roles.SetFillCreateRoleReqCallBack([&](Packet::CreateRoleReq& req) { filled.push_back(req.nickname()); });
    roles.SetOnCreateRoleResponseCallBack([&](const Packet::CreateRoleRep& rep) { created.push_back(rep.roleid()); });
    step->GoStep<SubStepLoginReady>();
    step->GetSubStep<SubStepLoginReady>()->state = SubStepState::Wait;
    roles.CreateRole("Newbie", 3);
    ASSERT_TRUE(Until([&] { return entered.size() == 1; }));
    // The fill hook ran once, and the request already carried the name when it was called.
    EXPECT_EQ(filled, std::vector<std::string>{"Newbie"});
    ASSERT_EQ(created.size(), 1u);
    // A created role becomes the current one: the id in the reply is the id the controller now
    // holds.
    EXPECT_EQ(roles.roleId(), created[0]);

    // Refusals: a box without action.
    const std::tuple<int32_t, MessageType, int32_t> cases[] = {
        {1, MessageType::CreateRoleErrorNameDuplicate, 10783},
        {2, MessageType::CreateRoleErrorNameIllegal, 10781},
        {3, MessageType::CreateRoleErrorServerFull, 10784},
        {4, MessageType::CreateRoleErrorUnknown, 10782},
    };
    // The numbers are not in the order of the codes: 1 gives 10783, 2 gives 10781, 3 gives 10784
    // and 4 gives 10782.
    for (const auto& [errcode, kind, code] : cases) {
        SCOPED_TRACE(errcode);
        boxes.clear();
        // Replaces the code of the round before; the peer then answers the next creation request
        // with it.
        game->role->Script().ForceCode(Packet::CREATEROLE_REQ, errcode);
        roles.CreateRole("Other", 1);
        ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
        EXPECT_EQ(boxes[0].kind, kind);
        EXPECT_EQ(boxes[0].code, code);
        EXPECT_FALSE(boxes[0].ok);
    }

    // Removal drops the role from the last list.
    roles.ListRole();
    // The list may still be null before an answer has come, so the pointer is tested ahead of its
    // size.
    ASSERT_TRUE(Until([&] { return roles.RoleList() && roles.RoleList()->size() == 2; }));
    roles.RemoveRole(51);
    // No second list is requested: the controller itself takes the role out of the list it holds.
    ASSERT_TRUE(Until([&] { return roles.RoleList()->size() == 1; }));
    EXPECT_NE(roles.RoleList()->front().id(), 51u);
}

TEST_F(RepliesTest, QueueReadyAndClockNotices) {
    step->GoStep<SubStepLoginReady>();
    game->role->SendQueue(conn, 12);
    ASSERT_TRUE(Until([&] { return log->HasPart("[Login.Step7] LoginQueue:12"); }));
    // Cleared by hand, since the login in SetUp may have set it already; only the notice sent next
    // can make the wait succeed.
    LoginStep::serverReady = false;
    game->role->SendGameReady(conn);
    ASSERT_TRUE(Until([&] { return LoginStep::serverReady; }));
    // The third and fourth numbers come back unchanged as start time and merge time.
    game->role->SendServerTime(conn, 1767225600000, 1767225600000, 1700000000, 1710000000);
    ASSERT_TRUE(Until([&] { return KrelGame::Network::ServerTime::GetStartTime() == 1700000000u; }));
    EXPECT_EQ(KrelGame::Network::ServerTime::GetMergeTime(), 1710000000u);
}

TEST_F(RepliesTest, BodiesThatDoNotDecodeAreDroppedAndUnknownIdsCloseTheLink) {
    int reports = 0;
    auto sub = LoginStep::LoginVerifiedHandler.Add([&](bool, int32_t) { ++reports; });
    // Protobuf can't parse this body: every byte says that another one follows, so the first field
    // tag never ends.
    game->peer->ReplyBody(conn, Packet::LOGIN_REP, {0xff, 0xff, 0xff});
    ASSERT_TRUE(drained());
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(net->Connected());
    // There is no drained() after this one, because the queue notice it relies on could not arrive
    // over a closed link; the wait is for the disconnect itself.
    game->peer->ReplyBody(conn, 999, {});
    ASSERT_TRUE(Until([&] { return !net->Connected(); }));
    LoginStep::LoginVerifiedHandler.Remove(sub);
}

// Replies to nothing in flight change no state and leave one line each with their id.
TEST_F(RepliesTest, RepliesToNoRequestInFlightChangeNothing) {
    using KrelGame::StartUp::Login::ReplyGate;
    RoleController& roles = RoleController::Instance();
    // Forgets whatever the login in SetUp may have left as expected, so that every reply below
    // really is unasked.
    ReplyGate::Clear();
    auto token = std::make_shared<Packet::Token>();
    token->set_accid(1001);
    // A refusal with code 2 that got through would clear this token and set a kind, as the first
    // test shows.
    LoginStep::token = token;
    LoginStep::errorCodeVerify = MessageType::None;
    const uint64_t roleBefore = roles.roleId();
    // A baseline, so that the later comparison counts only requests sent because of the replies
    // below.
    const size_t enterRequests = game->peer->ReceivedWithId(Packet::ENTERROLE_REQ).size();
    int verified = 0, activated = 0, synced = 0;
    auto v = LoginStep::LoginVerifiedHandler.Add([&](bool, int32_t) { ++verified; });
    auto a = LoginStep::LoginActivatedHandler.Add([&](bool, int32_t) { ++activated; });
    auto r = LoginStep::LoginRolesSyncHandler.Add([&](bool, int32_t) { ++synced; });
    boxes.clear();

    Packet::LoginRep login;
    login.set_errcode(Packet::LoginRep_ErrorCode(2));
    ServeUnasked(Packet::LOGIN_REP, login);
    Packet::LoginActivateRep activate;
    activate.set_errcode(Packet::LoginActivateRep_ErrorCode(1));
    ServeUnasked(Packet::LOGIN_ACTIVATE_REP, activate);
    ServeUnasked(Packet::LOGINROLES_REP, Packet::LoginRolesRep{});
    Packet::CreateRoleRep created;
    // Were this reply taken, 777 would become the current role and roleId() would change.
    created.set_roleid(777);
    ServeUnasked(Packet::CREATEROLE_REP, created);
    Packet::CreateRoleRep refused;
    refused.set_errcode(Packet::CreateRoleRep_ErrorCode(1));
    ServeUnasked(Packet::CREATEROLE_REP, refused);
    ServeUnasked(Packet::ENTERROLE_REP, Packet::EnterRoleRep{});
    ServeUnasked(Packet::LISTROLE_REP, Packet::ListRoleRep{});
    Packet::RemoveRoleRep removed;
    removed.set_roleid(51);
    ServeUnasked(Packet::REMOVEROLE_REP, removed);

    LoginStep::LoginVerifiedHandler.Remove(v);
    LoginStep::LoginActivatedHandler.Remove(a);
    LoginStep::LoginRolesSyncHandler.Remove(r);
    EXPECT_EQ(LoginStep::token, token) << "the token stays";
    EXPECT_EQ(LoginStep::errorCodeVerify, MessageType::None);
    EXPECT_EQ(roles.roleId(), roleBefore) << "no role entered";
    EXPECT_EQ(game->peer->ReceivedWithId(Packet::ENTERROLE_REQ).size(), enterRequests);
    EXPECT_EQ(verified + activated + synced, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(entered.empty());
    // Each of these ids was served once. CREATEROLE_REP was served twice, as a success and as a
    // refusal, and is counted apart.
    for (uint16_t id : {Packet::LOGIN_REP, Packet::LOGIN_ACTIVATE_REP, Packet::LOGINROLES_REP, Packet::ENTERROLE_REP,
                        Packet::LISTROLE_REP, Packet::REMOVEROLE_REP})
        EXPECT_EQ(log->CountPart("[Login]丢弃未请求的回复，消息号：" + std::to_string(id)), 1u) << id;
    EXPECT_EQ(log->CountPart("[Login]丢弃未请求的回复，消息号：" + std::to_string(Packet::CREATEROLE_REP)), 2u);

    // Asked, the same reply is taken.
    roles.SelectRoleToEnterGame(51);
    ASSERT_TRUE(Until([&] { return !entered.empty(); }));
    EXPECT_EQ(entered.back(), true);
}

// The login step: its start checks, the verification box, the queue and
// entering the game.
#include "login_fixture.h"

#include "client/net/login/Step7/SubStepAutoCheckRelogin.h"
#include "client/net/login/Step7/SubStepGameLogin.h"
#include "client/net/login/Step7/SubStepInputActivationCode.h"
#include "client/net/login/Step7/SubStepInputUserNamePassword.h"
#include "client/net/login/Step7/SubStepLoginReady.h"
#include "client/net/login/Step7/SubStepLoginWait.h"
#include "client/net/login/Step7/SubStepSelectZone.h"

using namespace logintest;
using LoginStep = KrelGame::StartUp::Login::Login;

namespace {

// Drives the login step mainly through its static calls and reads the outcome from the current
// sub-step, the captured log and the fixture's records of screens, boxes and game entries. A test
// builds its step with MakeStep, usually starts it, and jumps with GoStep to the sub-step it needs
// instead of playing through the login; only the logout test starts a game server. The static
// calls act on the step built last, while the queue number, ready flag and zone are static too and
// so not tied to one step object. A StartCase row pairs one way to spoil a complete step with the
// exact exception text that Start must then give.
struct StartCase {
    const char* name;
    std::function<void(LoginStep&)> spoil;
    const char* message;
};

}  // namespace

TEST_F(LoginFixture, StartRaisesEachFlowErrorAndStartsNothing) {
    const StartCase cases[] = {
        {"enter", [](LoginStep& s) { s.OnEnterGameCallBack = nullptr; },
         "[Login.Step7]流程错误，没有设置进入游戏的回调函数"},
        {"account", [](LoginStep& s) { s.ShowUserNamePasswordUI = nullptr; },
         "[Login.Step7]流程错误，没有设置显示用户名密码界面的回调函数"},
        {"zone", [](LoginStep& s) { s.ShowGameLoginUI = nullptr; },
         "[Login.Step7]流程错误，没有设置选服、进入游戏界面回调函数"},
        {"code", [](LoginStep& s) { s.ShowActivationCodeUI = nullptr; },
         "[Login.Step7]流程错误，没有设置显示输入激活码界面的回调函数"},
        {"waiting", [](LoginStep& s) { s.ShowWaitingUI = nullptr; },
         "[Login.Step7]流程错误，没有设置显示waiting界面的回调函数"},
        // The first missing one is named, whatever follows.
        {"enter and waiting", [](LoginStep& s) { s.OnEnterGameCallBack = nullptr; s.ShowWaitingUI = nullptr; },
         "[Login.Step7]流程错误，没有设置进入游戏的回调函数"},
        {"channel", [](LoginStep& s) { s.sdkChannel.reset(); }, "[Login.Step7]流程错误，没有设置channel:,sdkId:7"},
        {"sdk id", [](LoginStep& s) { s.sdkId.reset(); }, "[Login.Step7]流程错误，没有设置channel:3,sdkId:"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new step for each row, so that a callback removed by one row cannot trigger the error
        // expected by the next.
        auto step = MakeStep();
        c.spoil(*step);
        // Cleared after the step is built, so the count of sub-step lines below covers Start
        // alone.
        log->Clear();
        try {
            step->Start();
            // Reached only if Start returns normally; an exception that is not a std::logic_error
            // passes the catch and fails the test too.
            ADD_FAILURE() << "no flow error";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // State None, no sub-step line in the log and no screen together show that the checks run
        // before the first sub-step is touched.
        EXPECT_EQ(step->GetSubSteps()[0]->state, SubStepState::None);
        EXPECT_EQ(log->CountPart("StartUpSubStep:"), 0u);
        EXPECT_TRUE(screens.empty());
    }
}

TEST_F(LoginFixture, StartCopiesTheSdkNumbersAndFillsOnlyUnsetScreenCallbacks) {
    auto step = MakeStep();
    auto* gameLogin = step->GetSubStep<SubStepGameLogin>();
    bool own = false;
    // Set before Start, so that Start finds this callback taken; had it been overwritten, the call
    // below would reach the fixture's recorder and own would stay false.
    gameLogin->ShowWaitingUI = [&own](bool) { own = true; };
    step->Start();
    EXPECT_EQ(LoginStep::SDKChannel(), 3);
    EXPECT_EQ(LoginStep::SDKId(), 7);
    gameLogin->ShowWaitingUI(true);
    EXPECT_TRUE(own);
    // The opposite case: nothing was set here by the test, so the call must arrive at the step's
    // own callback, which records "zone:1".
    step->GetSubStep<SubStepSelectZone>()->ShowGameLoginUI(true);
    EXPECT_EQ(screens.back(), "zone:1");
    // The account input waits for the host.
    EXPECT_EQ(step->subStepIndex, 0);
    EXPECT_EQ(step->GetSubSteps()[0]->state, SubStepState::Wait);
}

TEST_F(LoginFixture, VerificationBoxLeadsWhereItsKindSays) {
    struct Case {
        MessageType kind;
        std::type_index target;  // typeid(void): logs out
    };
    const Case cases[] = {
        {MessageType::VerifyErrorLoginParam, typeid(SubStepInputUserNamePassword)},
        {MessageType::VerifyErrorLoginPassword, typeid(SubStepInputUserNamePassword)},
        {MessageType::VerifyErrorGameOverload, typeid(SubStepInputUserNamePassword)},
        {MessageType::Unknown, typeid(SubStepInputUserNamePassword)},
        {MessageType::VerifyErrorLoginActivate, typeid(SubStepInputActivationCode)},
        {MessageType::VerifyErrorLoginFirstCreate, typeid(SubStepInputActivationCode)},
        {MessageType::ActivateErrorUnknown, typeid(SubStepInputActivationCode)},
        {MessageType::VerifyErrorGameVerify, typeid(void)},
    };
    auto step = MakeStep();
    step->Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(MessageTypeName(c.kind));
        // Zone selection is the target of no row, so arriving at a target proves that the box's OK
        // moved the step, and staying here proves that it did not.
        step->GoStep<SubStepSelectZone>();
        boxes.clear();
        LoginStep::ShowVerifyErrorMessageBox(c.kind, 10999);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, c.kind);
        EXPECT_EQ(boxes[0].code, 10999);
        // Asserted because the callback is called below, and calling an empty std::function
        // throws.
        ASSERT_TRUE(boxes[0].ok);
        log->Clear();
        boxes[0].ok();
        // The logout row moves to no sub-step: this test never initialises the start-up module, so
        // the logout ends in that error line and the step stays at zone selection.
        if (c.target == typeid(void)) {
            EXPECT_TRUE(log->Has(engine::LogType::Error, "[StartUpModule]Logout before Init"));
            EXPECT_EQ(step->CurrentSubStep()->Type(), typeid(SubStepSelectZone));
        } else {
            EXPECT_EQ(step->CurrentSubStep()->Type(), c.target);
        }
    }
    // Kinds that no reply produces are a flow error and show nothing.
    boxes.clear();
    // The exception comes from the call itself, not from a later OK, so no box may have been
    // recorded by then.
    try {
        LoginStep::ShowVerifyErrorMessageBox(MessageType::ActivateErrorParam, 10755);
        ADD_FAILURE() << "no flow error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[Login.Step7]处理验证错误失败，:ActivateErrorParam");
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LoginFixture, QueueNumbersAreKeptOnlyInTheGameLoginSubSteps) {
    auto step = MakeStep();
    step->Start();
    LoginStep::LoginQueue(4);  // account input: dropped
    EXPECT_EQ(LoginStep::queueNumber, 0);
    EXPECT_TRUE(log->Has("[Login.Step7] LoginQueue:4,CurrentSubStep:SubStepInputUserNamePassword"));
    step->GoStep<SubStepLoginWait>();
    // The number is overwritten, not added up: 4 was logged but dropped at the account input, 6 is
    // kept here, and the 2 sent in the ready sub-step leaves 6 standing.
    LoginStep::LoginQueue(6);
    EXPECT_EQ(LoginStep::queueNumber, 6);
    step->GoStep<SubStepLoginReady>();
    LoginStep::LoginQueue(2);
    EXPECT_EQ(LoginStep::queueNumber, 6);
}

TEST_F(LoginFixture, EnteringTheGameContinuesOnlyTheReadySubStepButAlwaysHandsOver) {
    auto step = MakeStep();
    step->Start();
    // Called in the wrong sub-step: the warning is logged, yet the host's callback still runs and
    // receives the argument unchanged, here false.
    LoginStep::OnEnterGame(false);
    EXPECT_TRUE(log->Has(engine::LogType::Warning,
                         "[Login.Step7] OnEnterGame cannot continue,CurrentSubStep:SubStepInputUserNamePassword "
                         "is not SubStepLoginReady"));
    ASSERT_EQ(entered, std::vector<bool>{false});

    step->GoStep<SubStepLoginReady>();
    auto* ready = step->GetSubStep<SubStepLoginReady>();
    // Set by hand so that there is a waiting sub-step to continue, whatever state entering it left
    // behind; OnEnterGame then takes it from Wait to End.
    ready->state = SubStepState::Wait;
    LoginStep::OnEnterGame(true);
    EXPECT_EQ(ready->state, SubStepState::End);
    EXPECT_EQ(entered, (std::vector<bool>{false, true}));
}

TEST_F(LoginFixture, ReadyNoticeAndCreatableZones) {
    auto step = MakeStep();
    int readyCalls = 0;
    step->OnServerLoginReady = [&] { ++readyCalls; };
    // Zone 2 reports BURST and any other zone HOT, so selecting 2 forbids creating a role and
    // selecting 3 allows it.
    step->getServerState = [](int32_t zone) { return zone == 2 ? ServerState::BURST : ServerState::HOT; };
    // The step was built but not started; the ready notice still sets the static flag and calls
    // the host once.
    LoginStep::LoginReady();
    EXPECT_TRUE(LoginStep::serverReady);
    EXPECT_EQ(readyCalls, 1);
    LoginStep::SetZone(2);
    EXPECT_FALSE(LoginStep::IsSelectServerCanCreateRole());
    LoginStep::SetZone(3);
    EXPECT_TRUE(LoginStep::IsSelectServerCanCreateRole());
}

TEST_F(LoginFixture, TheWatchStartsAndStopsWithoutMovingTheIndex) {
    auto step = MakeStep();
    step->Start();
    // The watch is a sub-step that runs beside the sequence: its processor is set and cleared
    // while the index stays 0, so the account input remains current.
    LoginStep::StartAutoRelogin();
    auto* watch = step->GetSubStep<SubStepAutoCheckRelogin>();
    EXPECT_TRUE(watch->autoReloginProcessor);
    EXPECT_EQ(step->subStepIndex, 0);
    LoginStep::StopAutoRelogin();
    EXPECT_FALSE(watch->autoReloginProcessor);
    EXPECT_EQ(step->subStepIndex, 0);
}

TEST_F(LoginFixture, LogoutAndStopCloseTheConnectionAndTheWatch) {
    auto game = StartGameServer();
    auto step = MakeStep();
    step->Start();
    LoginToGame(*game);
    LoginStep::StartAutoRelogin();
    auto* watch = step->GetSubStep<SubStepAutoCheckRelogin>();
    ASSERT_TRUE(watch->autoReloginProcessor);

    // The queue's quit button: a logout request, the watch stopped, the link closed.
    LoginStep::Logout();
    EXPECT_FALSE(watch->autoReloginProcessor);
    // The request crosses a real connection, so its arrival has to be waited for; the client is
    // checked after it, which shows that the link was not closed before the request got out.
    ASSERT_TRUE(Until([&] { return game->peer->ReceivedWithId(Packet::LOGOUT_REQ).size() == 1; }));
    ASSERT_TRUE(Until([&] { return !net->Client(); }));
    EXPECT_FALSE(net->Connected());

    // The stop of all steps: every sub-step in End with its forced stop set.
    LoginToGame(*game);
    LoginStep::StartAutoRelogin();
    // OnStop is a routine that runs over frames; the sub-step states are final only once it is no
    // longer running.
    auto stop = Start(step->OnStop());
    ASSERT_TRUE(Until([&] { return !stop.IsRunning(); }));
    for (const auto& sub : step->GetSubSteps()) {
        SCOPED_TRACE(sub->ToString());
        EXPECT_EQ(sub->state, SubStepState::End);
        EXPECT_TRUE(sub->forceStopStart);
        EXPECT_TRUE(sub->forceStopEnd);
    }
    EXPECT_FALSE(watch->autoReloginProcessor);
    EXPECT_FALSE(net->Client());

    // A restart checks again and begins at the account input.
    step->OnEnterGameCallBack = nullptr;
    // Restart repeats the checks of Start, so a callback lost in the meantime is reported here as
    // well.
    EXPECT_THROW(LoginStep::Restart(), std::logic_error);
    step->OnEnterGameCallBack = [](bool) {};
    // Reaching Wait again shows that the End state and the forced-stop flags left by the stop do
    // not block another run.
    LoginStep::Restart();
    // The account input waits for the host.
    EXPECT_EQ(step->subStepIndex, 0);
    EXPECT_EQ(step->GetSubSteps()[0]->state, SubStepState::Wait);
}

TEST_F(LoginFixture, TheStepTellsTheHostWhichSubStepEndedWithWhichOutcome) {
    auto step = MakeStep();
    std::vector<std::pair<std::string, Code>> ends;
    // The sub-step pointer may be null, which is recorded as an empty name.
    step->OnLoginSubStepEnd = [&](StartUpSubStep* s, Code c) { ends.emplace_back(s ? s->ToString() : "", c); };
    step->Start();
    auto* first = dynamic_cast<SubStepLoginBase*>(step->GetSubSteps()[0].get());
    // The code is planted by hand in place of a real failure; NextSubStep reports it with the
    // sub-step being left, then moves the index from 0 to 1.
    first->processErrorCode = Code::ERROR_PROCESS;
    step->NextSubStep();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, "SubStepInputUserNamePassword");
    EXPECT_EQ(ends[0].second, Code::ERROR_PROCESS);
    EXPECT_EQ(step->subStepIndex, 1);
}

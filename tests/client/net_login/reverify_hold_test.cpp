// Packets sent by scripts across drops and re-verifications reach the
// server exactly once and in order.
#include "login_fixture.h"

#include <random>

#include "client/net/login/Step7/ProcessGameReverify.h"

using namespace logintest;

// Packets go out while the link is up, while the drop is still unnoticed and while re-verification
// runs. Their numbered texts, p0 to p2999, let the check at the end tell a loss, a repeat and a
// swap apart.
TEST_F(LoginFixture, ScriptSendsSurviveRepeatedDropsExactlyOnceInOrder) {
    auto game = StartGameServer();
    LoginToGame(*game);
    // The fixed seed gives the same draws on each run, but the waiting loops below draw for as
    // long as real time takes, so the split of packets over frames can still vary.
    std::mt19937 rng(12345);
    const int kPackets = 3000;
    const int kDrops = 30;
    int sent = 0;
    // The counter advances as each text is built, so the numbers have no gaps. The cap makes later
    // calls do nothing, and a final call with the full total sends just what is left.
    auto send = [&](int n) {
        for (int i = 0; i < n && sent < kPackets; ++i) {
            Packet::ScriptCallNtf msg;
            msg.set_buff("p" + std::to_string(sent++));
            net->Send(Packet::SCRIPTCALL_NTF, msg, true);
        }
    };
    auto frame = [&] {
        send(int(rng() % 8));
        engine::FrameLoop::Instance().Step(0);
    };
    for (int drop = 0; drop < kDrops; ++drop) {
        int frames = 5 + int(rng() % 20);
        for (int f = 0; f < frames; ++f) frame();
        game->peer->DropAll();
        // The wait uses the real clock because frames step with zero time. Sending goes on
        // meanwhile, so some packets are handed over just before the client notices the drop.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (net->Connected() && std::chrono::steady_clock::now() < deadline) frame();
        ASSERT_FALSE(net->Connected());
        // The re-verification, and the queue re-sent on its success.
        auto reverify = std::make_shared<ProcessGameReverify>();
        bool done = false;
        Code code{};
        Start(reverify->Start([&](Code c, GoBackCode, int32_t) {
            done = true;
            code = c;
        }));
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done && std::chrono::steady_clock::now() < deadline) frame();
        ASSERT_TRUE(done);
        ASSERT_EQ(code, Code::ERROR_NONE);
        // The queue is sent again only after the result has been checked as ERROR_NONE, and before
        // the next round can drop the link.
        net->RetransCmd();
    }
    send(kPackets);
    auto all = [&] {
        std::vector<std::string> got;
        for (const auto& p : game->peer->ReceivedWithId(Packet::SCRIPTCALL_NTF)) {
            Packet::ScriptCallNtf msg;
            msg.ParseFromArray(p.body.data(), int(p.body.size()));
            got.push_back(msg.buff());
        }
        return got;
    };
    ASSERT_TRUE(Until([&] { return game->peer->ReceivedWithId(Packet::SCRIPTCALL_NTF).size() >= size_t(kPackets); }));
    // The wait above ends at 3000 or more packets. Ten further frames give a late duplicate time
    // to arrive and break the exact count below.
    engine::FrameLoop::Instance().StepFrames(10, 0);
    std::vector<std::string> got = all();
    ASSERT_EQ(got.size(), size_t(kPackets));
    for (int i = 0; i < kPackets; ++i) ASSERT_EQ(got[size_t(i)], "p" + std::to_string(i)) << "at " << i;
    EXPECT_EQ(net->HeldSendCnt(), 0u);
}

#include "client/net/login/Step7/ProcessAutoReloginWait.h"
#include "engine/core/Time.h"

namespace {
using KrelGame::StartUp::ProcessAutoReloginWait;

// The expected wait is min(2^(failures-1), 30) * (0.8 + 0.4 * unit), and zero without failures.
// The cap comes before the spread: 40 failures at unit 1 give 30 * 1.2 = 36.
TEST(ReverifyBackOff, StepsDoubleUpToThirtySecondsWithinTwentyPercent) {
    struct Case {
        int failures;
        double unit, seconds;
    } cases[] = {{0, 0.9, 0}, {1, 0, 0.8}, {1, 1, 1.2}, {2, 0.5, 2}, {3, 0.5, 4}, {4, 0.5, 8},
                 {5, 0.5, 16}, {6, 0.5, 30}, {7, 0, 24}, {40, 1, 36}};
    for (const Case& c : cases)
        EXPECT_NEAR(ProcessAutoReloginWait::BackOffSeconds(c.failures, c.unit), c.seconds, 1e-9)
            << c.failures << " at " << c.unit;
}

// Drops in a row: the first answered at once, each further one later; a connection that held a minute starts
// the count again. Virtual time.
TEST_F(LoginFixture, TheDropWatchBacksOffOnDropsInARowAndForgetsThemAfterAHeldMinute) {
    auto watch = std::make_shared<ProcessAutoReloginWait>();
    int calls = 0;
    Start(watch->Start([&] { ++calls; }));
    auto& loop = engine::FrameLoop::Instance();
    auto now = [] { return engine::Time::realtimeSinceStartupAsDouble(); };
    // Holds the connection `held` seconds, drops it; answers how long the watch waited before calling back.
    auto drop = [&](double held) {
        for (double t = 0; t < held; t += 0.5) loop.Step(0.5);
        // The count is taken before the disconnect because the callback may already run in the
        // zero-length frame that follows.
        const int before = calls;
        const double at = now();
        watch->OnDisconnect();
        loop.Step(0);
        // 2000 steps of 0.05 cover 100 virtual seconds, well past the longest wait of 36.
        for (int i = 0; i < 2000 && calls == before; ++i) loop.Step(0.05);
        EXPECT_EQ(calls, before + 1);
        const double waited = now() - at;
        watch->Continue();
        loop.Step(0);
        return waited;
    };
    // The margin of 0.06 is one step of 0.05 plus room for rounding.
    EXPECT_LT(drop(1), 0.06) << "the first drop is answered at once";
    const double steps[] = {1, 2, 4, 8, 16, 30, 30};
    for (double s : steps) {
        const double waited = drop(1);
        EXPECT_GE(waited, s * 0.8 - 0.06);
        EXPECT_LE(waited, s * 1.2 + 0.06);
    }
    EXPECT_LT(drop(61), 0.06) << "a connection that held a minute starts the count again";
    // The drop after the held minute counted as the first again, so this one waits about 1 second
    // and not 30.
    const double waited = drop(1);
    EXPECT_GE(waited, 0.8 - 0.06);
    EXPECT_LE(waited, 1.2 + 0.06);
    watch->Close();
    loop.Step(0);
}

}  // namespace

// Packets sent by scripts across drops and re-verifications reach the
// server exactly once and in order.
#include "login_fixture.h"

#include <random>

#include "client/net/login/Step7/ProcessGameReverify.h"

using namespace logintest;

TEST_F(LoginFixture, ScriptSendsSurviveRepeatedDropsExactlyOnceInOrder) {
    auto game = StartGameServer();
    LoginToGame(*game);
    std::mt19937 rng(12345);
    const int kPackets = 3000;
    const int kDrops = 30;
    int sent = 0;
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
    engine::FrameLoop::Instance().StepFrames(10, 0);
    std::vector<std::string> got = all();
    ASSERT_EQ(got.size(), size_t(kPackets));
    for (int i = 0; i < kPackets; ++i) ASSERT_EQ(got[size_t(i)], "p" + std::to_string(i)) << "at " << i;
    EXPECT_EQ(net->HeldSendCnt(), 0u);
}

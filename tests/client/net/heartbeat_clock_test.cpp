// Heartbeat pings and time-outs, and the server clock's sync, on the virtual clock.
#include "net_fixture.h"

#include "client/net/netproto/CSTimeSync.h"
#include "client/net/netproto/Protocol/PacketHandlerClientPingRep.h"
#include "client/net/netproto/Protocol/PacketHandlerServerTimeSyncRep.h"
#include "client/net/netproto/ServerTime.h"
#include "client/net/netproto/TcpClientHeartBeat.h"
#include "client/net/netutil/NetworkHelper.h"

using namespace nettest;
using Status = TcpClientHeartBeat::Status;

namespace {

// Test bed for the heartbeat and time-sync cases: it adds the two reply handlers to the base
// fixture and a way to advance frames by virtual seconds. The tests never call the handlers; the
// fixture just keeps them alive for the length of each test.
class HeartBeatFixture : public NetFixture {
protected:
    // The base set-up runs first, so the handlers are built on a fixture that is ready.
    void SetUp() override {
        NetFixture::SetUp();
        pingRep = std::make_unique<PacketHandlerClientPingRep>();
        syncRep = std::make_unique<PacketHandlerServerTimeSyncRep>();
    }
    void Step(double seconds) { engine::FrameLoop::Instance().Step(seconds); }
    std::unique_ptr<PacketHandlerClientPingRep> pingRep;
    std::unique_ptr<PacketHandlerServerTimeSyncRep> syncRep;
};

}  // namespace

// Ten one-second steps leave the link in PING_WAIT, the eleventh sends the ping, and the peer's
// answer brings the state back to PING_WAIT.
TEST_F(HeartBeatFixture, QuietLinkPingsAfterTenSecondsAndTheReplyRearms) {
    Open();
    Handshake();
    net->StartHeartBeat();
    EXPECT_TRUE(net->IsAliveHeartBeat());
    EXPECT_TRUE(log->Has("心跳检测开始heartBeatDelayTimeout=:0"));
    auto conn = peer->LatestConnection();
    // A steady stream from the server keeps it waiting; the client sends nothing.
    for (int i = 0; i < 10; ++i) {
        peer->ReplyBody(conn, Packet::CLIENT_PING, {});
        // Counted after the reply is queued, so index want - 1 is that very frame. Waiting for its
        // seq to be acknowledged makes sure the client has taken it in before the clock moves.
        size_t want = peer->Sent().size();
        ASSERT_TRUE(Until([&] { return net->Ack() == peer->Sent()[want - 1].seq; }));
        Step(1.0);
        EXPECT_EQ(net->HeartBeat()->status(), Status::PING_WAIT);
    }
    EXPECT_EQ(PeerGot(Packet::CLIENT_PING), 0u);  // 10 s exactly: strict comparison
    Step(1.0);
    // Checked straight after the step, before the waiting below lets the peer's answer change the
    // state again.
    EXPECT_EQ(net->HeartBeat()->status(), Status::PING_REPLY_WAIT);
    ASSERT_TRUE(Until([&] { return net->HeartBeat()->status() == Status::PING_WAIT; }));
    EXPECT_EQ(PeerGot(Packet::CLIENT_PING), 1u);
    auto ping = peer->ReceivedWithId(Packet::CLIENT_PING)[0];
    EXPECT_EQ(ping.body.size(), 0u);
    EXPECT_EQ(losses, 0);
}

TEST_F(HeartBeatFixture, UnansweredPingDisconnectsOnceAfterFiveSeconds) {
    Open();
    Handshake();
    peer->SetAnswerPings(false);
    net->StartHeartBeat();
    // Taken after the heartbeat has started, so its own subscription is in the count; the check
    // for one fewer at the end shows that it was removed.
    size_t subscribers = net->OnDisconnectHandler.Count();
    for (int i = 0; i < 11; ++i) Step(1.0);
    // The ping crosses real I/O, so it must reach the peer before more virtual seconds are counted
    // against the reply.
    ASSERT_TRUE(Until([&] { return PeerGot(Packet::CLIENT_PING) == 1; }));
    for (int i = 0; i < 5; ++i) Step(1.0);  // 5 s after the ping: not yet
    EXPECT_TRUE(net->Connected());
    EXPECT_EQ(losses, 0);
    Step(1.0);
    ASSERT_TRUE(Until([&] { return losses > 0 && log->Has("心跳检测结束"); }));
    // Extra time after the loss, in which a second time-out would raise losses above 1.
    for (int i = 0; i < 3; ++i) Step(1.0);
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(net->Connected());
    EXPECT_EQ(net->OnDisconnectHandler.Count(), subscribers - 1);
    EXPECT_EQ(log->CountPart("心跳检测结束"), 1u);
}

TEST_F(HeartBeatFixture, ShortestReplyTimeSetsTheClock) {
    Open();
    Handshake();
    // Server time first, local time second, both in milliseconds: local runs one hour ahead.
    ServerTime::Init(1.0e12, 1.0e12 + 3600000);
    ASSERT_TRUE(net->TimeSync());
    EXPECT_TRUE(log->Has("开启时间同步"));

    // One reply held back for `ms` of virtual time; answers its server time.
    auto syncOnce = [&](int ms) -> int64_t {
        // Replies are held before the request goes out, so none can arrive until the chosen delay
        // has passed.
        peer->SetHoldReplies(true);
        size_t before = PeerGot(Packet::SERVERTIME_SYNC_REQ);
        int64_t last = net->TimeSync()->LastTimeSend();
        // LastTimeSend changes when a request is sent; twelve one-second steps are the upper limit
        // for that.
        for (int i = 0; i < 12 && net->TimeSync()->LastTimeSend() == last; ++i) Step(1.0);
        EXPECT_TRUE(Until([&] { return peer->HeldCount() == 1; }));
        EXPECT_EQ(PeerGot(Packet::SERVERTIME_SYNC_REQ), before + 1);
        // The request is already with the peer, so this step alone makes up the round trip: 80
        // gives 0.08 s.
        Step(ms / 1000.0);
        size_t replies = peer->Sent().size();
        peer->SetHoldReplies(false);
        peer->ReleaseHeld();
        Packet::SyncTimeRep rep;
        auto sent = peer->Sent();
        EXPECT_EQ(sent.size(), replies + 1);
        rep.ParseFromArray(sent.back().body.data(), static_cast<int>(sent.back().body.size()));
        EXPECT_TRUE(Until([&] { return NetworkHelper::GetHeartHeatDelay() == ms; }));
        return rep.time();
    };

    int64_t t1 = syncOnce(80);
    EXPECT_EQ(net->TimeSync()->DeltaTime(), 80);
    // Half the round trip is added to the server's time: 80 / 2 = 40.
    EXPECT_EQ(ServerTime::GetCurTime(), static_cast<uint64_t>(t1 + 40));
    EXPECT_TRUE(log->Has("[同步服务器时间]修正时间 delta_time:80, time:" + std::to_string(t1 + 40) +
                         ", delta_time:80"));
    int64_t tick1 = ServerTime::GetTickCount();

    int64_t t2 = syncOnce(120);
    EXPECT_EQ(net->TimeSync()->DeltaTime(), 80);
    // The clock kept running from the first correction.
    EXPECT_EQ(ServerTime::GetCurTime(), static_cast<uint64_t>(t1 + 40 + ServerTime::GetTickCount() - tick1));
    // 120 ms is slower than the best of 80, so the correction it would have given, 120 / 2 = 60,
    // must not appear.
    EXPECT_NE(ServerTime::GetCurTime(), static_cast<uint64_t>(t2 + 60));
}

TEST_F(HeartBeatFixture, ReplyTimesOfZeroAndFromTheFuture) {
    ServerTime::Init(5000, 6000);
    CSTimeSync sync;
    int64_t now = ServerTime::GetTickCount();
    struct Case {
        int64_t clientTime;
        int64_t time;
        int64_t expectDelta;
        int64_t expectCur;  // GetCurTime right after
    };
    // Order matters, as all rows feed the same sync object. The second row takes 500 ms, so the
    // clock becomes 200000 + 250; the third takes 900 and changes nothing.
    const Case cases[] = {
        {now, 100000, 0, 100000},           // reply time 0 is accepted
        {now - 500, 200000, 500, 200250},   // and after a 0 everything is
        {now - 900, 300000, 500, 200250},   // slower than the best: clock stays
        {now + 777, 400000, 0, 400000},     // from the future counts as 0
    };
    for (const Case& c : cases) {
        sync.OnSyncTime(c.time, c.time, c.clientTime);
        EXPECT_EQ(sync.DeltaTime(), c.expectDelta) << c.time;
        EXPECT_EQ(ServerTime::GetCurTime(), static_cast<uint64_t>(c.expectCur)) << c.time;
    }
}

TEST_F(HeartBeatFixture, SecondInitKeepsTheStopwatchAndSyncsAtOnce) {
    Open();
    Handshake();
    ServerTime::Init(1000, 2000);
    // Kept so that the sync replaced by the second Init can still be asked whether it ended.
    auto firstSync = net->TimeSync();
    for (int i = 0; i < 12; ++i) Step(1.0);
    ASSERT_TRUE(Until([&] { return PeerGot(Packet::SERVERTIME_SYNC_REQ) == 1; }));
    int64_t tick = ServerTime::GetTickCount();
    EXPECT_GE(tick, 12000);

    ServerTime::Init(50000, 60000);
    EXPECT_TRUE(firstSync->ended());
    EXPECT_NE(net->TimeSync(), firstSync);
    EXPECT_EQ(ServerTime::GetTickCount(), tick);  // not restarted
    // The new base counts from the current stopwatch reading: with 12000 ms already elapsed the
    // time is still 50000, not 62000.
    EXPECT_EQ(ServerTime::GetCurTime(), 50000u);
    EXPECT_EQ(ServerTime::GetCurLocalTime(), 60000u);
    // The new sync sends at once: its last send is 0 and the stopwatch is past 10 s.
    ASSERT_TRUE(Until([&] { return PeerGot(Packet::SERVERTIME_SYNC_REQ) == 2; }));
    auto req = peer->ReceivedWithId(Packet::SERVERTIME_SYNC_REQ)[1];
    Packet::SyncTimeReq msg;
    msg.ParseFromArray(req.body.data(), static_cast<int>(req.body.size()));
    // The request carries the stopwatch reading, which has not moved since before the second Init.
    EXPECT_EQ(msg.client_time(), tick);
    Step(1.0);
    EXPECT_TRUE(log->Has("时间同步断开"));
}

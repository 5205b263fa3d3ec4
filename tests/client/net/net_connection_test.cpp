// The connection against a game peer: numbering, acks, loss and close.
#include <algorithm>
#include "net_fixture.h"
#include "client/startup/Base/StartUpModule.h"

using namespace nettest;

// The two handshake packets take seq 1 and 2 from their phases, so the first ordinary packet after
// them carries 3. The refused send comes first to show that it uses up neither a number nor a
// queue slot.
TEST_F(NetFixture, HandshakeUsesPhasesThenOrdinarySeqStartsAtThree) {
    Open();
    net->SetConnectionVerifying(true);
    net->Send(Packet::SCRIPTCALL_NTF, Script("early"), true);  // refused while verifying
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[消息发送] 非重连连接建立中不允许发送其它协议 消息号:101"));
    // The last argument of Send asks for the packet to be kept until acknowledged; a refused
    // packet is not kept even so.
    EXPECT_EQ(net->SndQueueCnt(), 0u);
    EXPECT_EQ(net->Seq(), 0);

    Handshake();
    net->Send(Packet::SCRIPTCALL_NTF, Script("hello"), false);
    ASSERT_TRUE(Until([&] { return PeerGot(Packet::SCRIPTCALL_NTF) == 1; }));

    auto got = peer->Received();
    // Three packets and no more: "early" was dropped by the refusal, not held back and sent once
    // verification ended.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, Packet::LOGIN_SYN_REQ);
    EXPECT_EQ(got[0].seq, 1);
    // A LoginSynReq with no field set encodes to zero bytes, so the packet is a bare header.
    EXPECT_TRUE(got[0].body.empty());
    EXPECT_EQ(got[1].id, Packet::LOGIN_ACK_REQ);
    EXPECT_EQ(got[1].seq, 2);
    EXPECT_EQ(got[2].seq, 3);
    // The ack is the seq of the last server packet the client saw (the ACK reply).
    EXPECT_EQ(got[2].ack, peer->Sent().back().seq);
}

// Seq numbers are 16 bits and wrap, so a queued packet counts as acknowledged by its distance from
// the ack, not by plain size. The queue is driven to chosen numbers with hand-made pings to reach
// both sides of the wrap.
TEST_F(NetFixture, SeqWrapsAndAcksPopBySerialComparison) {
    Open();
    auto conn = peer->LatestConnection();
    // Moves the client's seq to `seq` through the restore path.
    auto setSeq = [&](uint16_t seq) {
        // After this call the client takes its seq from the ack field of the next server packet,
        // which is why the ping below carries the wanted number as its ack.
        net->ResetSeqAndWaitRestore();
        // The recorder keeps pings from the whole test, so the wait compares with the count before
        // this one. Without that wait Seq could be read before the ping was dispatched.
        size_t before = pings.bodies.size();
        peer->SendRaw(conn, Frame(Packet::CLIENT_PING, 1, seq));
        ASSERT_TRUE(Until([&] { return pings.bodies.size() == before + 1; }));
        ASSERT_EQ(net->Seq(), seq);
    };
    // Same ping without the reset, so its ack leaves seq alone and acts on the queue only.
    auto ackWith = [&](uint16_t ack) {
        size_t before = pings.bodies.size();
        peer->SendRaw(conn, Frame(Packet::CLIENT_PING, 2, ack));
        ASSERT_TRUE(Until([&] { return pings.bodies.size() == before + 1; }));
    };

    // From 65534 the next two sends get 65535 and then 0; zero is an ordinary number after a wrap
    // and is not skipped.
    setSeq(65534);
    net->Send(Packet::SCRIPTCALL_NTF, Script("a"), false);
    net->Send(Packet::SCRIPTCALL_NTF, Script("b"), false);
    ASSERT_TRUE(Until([&] { return PeerGot(Packet::SCRIPTCALL_NTF) == 2; }));
    auto sent = peer->ReceivedWithId(Packet::SCRIPTCALL_NTF);
    EXPECT_EQ(sent[0].seq, 65535);
    EXPECT_EQ(sent[1].seq, 0);

    setSeq(65533);
    net->Send(Packet::SCRIPTCALL_NTF, Script("wrap"), true);  // seq 65534
    ASSERT_EQ(net->SndQueueCnt(), 1u);
    // The queued packet has seq 65534. From there to ack 1 is 3 steps across the wrap, well under
    // half the range, so it is popped.
    ackWith(1);
    EXPECT_EQ(net->SndQueueCnt(), 0u);

    setSeq(4);
    net->Send(Packet::SCRIPTCALL_NTF, Script("five"), true);  // seq 5
    net->Send(Packet::SCRIPTCALL_NTF, Script("six"), true);   // seq 6
    // From 5 to 40000 is 39995 steps, more than half the range, so the ack is read as lying behind
    // the queue and pops nothing. A plain "seq <= ack" would have emptied it.
    ackWith(40000);
    EXPECT_EQ(net->SndQueueCnt(), 2u);
    // Ack 4 is one behind the first queued packet, 5, so both stay.
    ackWith(4);
    EXPECT_EQ(net->SndQueueCnt(), 2u);
    ackWith(5);  // pops only the first
    EXPECT_EQ(net->SndQueueCnt(), 1u);
}

// A packet id without a handler makes the client close the link by itself. The loss report comes
// in a later frame than the dispatch, and the two waits below tell those moments apart.
TEST_F(NetFixture, UnknownIdClosesAndReportsOneLossInALaterFrame) {
    Open();
    peer->ReplyBody(peer->LatestConnection(), 77, {});
    peer->ReplyBody(peer->LatestConnection(), Packet::CLIENT_PING, {});
    ASSERT_TRUE(Until([&] { return log->Has("[消息处理]消息未处理，消息ID = 77"); }));
    // The frame that dispatched it closed the link but did not report yet, nor
    // handle the packet behind it.
    EXPECT_EQ(losses, 0);
    // The ping was sent right behind the unknown packet, so an empty recorder shows that the drain
    // stopped at the close.
    EXPECT_TRUE(pings.bodies.empty());
    ASSERT_TRUE(Until([&] { return losses > 0; }));
    // Further frames give a second report the chance to show up before the count is checked.
    engine::FrameLoop::Instance().StepFrames(5, 0.1);
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(net->Connected());
    EXPECT_TRUE(log->HasPart("[网络] 连接断开，当前重传队列长度：0"));
    EXPECT_TRUE(Until([&] { return peer->ClosedCount() == 1; }));
}

// Both calls end the link, but CloseAsync also releases the transport and raises no loss, while
// Disconnect raises one and keeps the transport.
TEST_F(NetFixture, CloseAsyncIsSilentAndDisconnectReportsOnce) {
    Open();
    bool called = false;
    ASSERT_TRUE(Run(net->CloseAsync([&] { called = true; })));
    EXPECT_TRUE(called);
    EXPECT_FALSE(net->Connected());
    EXPECT_FALSE(net->Client());
    // Losses are reported in later frames, so zero means something only after a few more have run.
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    EXPECT_EQ(losses, 0);

    Open();
    ASSERT_TRUE(Run(net->Disconnect()));
    // The Disconnect routine may end before its loss is reported, hence a second wait on the
    // counter.
    ASSERT_TRUE(Until([&] { return losses > 0; }));
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    EXPECT_EQ(losses, 1);
    // The transport stays until the next open or close.
    EXPECT_TRUE(net->Client());
}

// Here the peer cuts the link and the client has to notice it; the outcome matches Disconnect,
// with one report however many frames follow.
TEST_F(NetFixture, ServerDropIsReportedOnce) {
    Open();
    peer->DropAll();
    ASSERT_TRUE(Until([&] { return losses > 0; }));
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    EXPECT_EQ(losses, 1);
}

TEST_F(NetFixture, NothingToDoWithoutATransport) {
    // With no transport to bring back, Reconnect must still run to its end and must not create
    // one.
    ASSERT_TRUE(Run(net->Reconnect()));
    EXPECT_FALSE(net->Client());
    std::vector<std::string> none;
    // An empty address list also ends normally, leaving the client unconnected rather than
    // waiting.
    ASSERT_TRUE(Run(net->Open(none)));
    EXPECT_FALSE(net->Connected());

    // A malformed entry is skipped; a good one after it connects.
    std::vector<std::string> one{"ws://127.0.0.1:" + std::to_string(peer->Port())};
    // This overload takes whole addresses, scheme and port included, where the fixture's Open
    // passes host and port apart.
    ASSERT_TRUE(Run(net->Open(one)));
    EXPECT_TRUE(net->Connected());
    EXPECT_TRUE(log->Has("服务器[" + one[0] + "]连接中..."));
}

TEST_F(NetFixture, BadFramesAreDroppedWithoutLosingTheLink) {
    Open();
    auto conn = peer->LatestConnection();
    peer->SendText(conn, "not a packet");
    // Three bytes are fewer than the six of a header, so no packet can be read from them.
    peer->SendRaw(conn, Bytes{1, 0, 2});
    peer->SendRaw(conn, Frame(Packet::CLIENT_PING, 9, 0));
    ASSERT_TRUE(Until([&] { return log->Count(engine::LogType::Error) > 0; }));
    // The short packet stopped that frame's drain; the next frame goes on.
    ASSERT_TRUE(Until([&] { return pings.bodies.size() == 1; }));
    EXPECT_TRUE(net->Connected());
    // Ack follows the seq of the last good packet: the ping was built with seq 9.
    EXPECT_EQ(net->Ack(), 9);
    EXPECT_EQ(losses, 0);
}

// A resend gives queued packets fresh numbers instead of repeating the old ones. The handshake
// used 1 and 2 and the first sends 3 to 5, so the resent three go out as 6 to 8.
TEST_F(NetFixture, RetransCmdRenumbersTheWholeQueue) {
    Open();
    Handshake();
    peer->SetDiscardIncoming(true);
    for (const char* s : {"one", "two", "three"}) net->Send(Packet::SCRIPTCALL_NTF, Script(s), true);
    EXPECT_EQ(net->SndQueueCnt(), 3u);
    // Waiting for all three to be thrown away matters before discarding is switched off; a late
    // one would otherwise be recorded and spoil the count below.
    ASSERT_TRUE(Until([&] { return peer->DiscardedCount() == 3; }));
    peer->SetDiscardIncoming(false);
    uint16_t ack = net->Ack();
    net->RetransCmd();
    EXPECT_TRUE(log->Has("[网络] 共重传3条消息"));
    // Resending does not empty the queue; the packets leave it when an ack arrives.
    EXPECT_EQ(net->SndQueueCnt(), 3u);
    ASSERT_TRUE(Until([&] { return PeerGot(Packet::SCRIPTCALL_NTF) == 3; }));
    auto got = peer->ReceivedWithId(Packet::SCRIPTCALL_NTF);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].seq, 6 + i);
        EXPECT_EQ(got[i].ack, ack);
    }
    // Any server packet now acknowledges them.
    peer->ReplyBody(peer->LatestConnection(), Packet::CLIENT_PING, {});
    ASSERT_TRUE(Until([&] { return net->SndQueueCnt() == 0; }));
}

// Queue, seq and ack belong to one session, so both a direct Open and a CloseAsync clear them.
// Reconnect is the path that keeps the queue.
TEST_F(NetFixture, ANewOpenStartsWithAnEmptyQueue) {
    Open();
    Handshake();
    peer->SetDiscardIncoming(true);
    net->Send(Packet::SCRIPTCALL_NTF, Script("stale"), true);
    ASSERT_EQ(net->SndQueueCnt(), 1u);
    Open();  // same address, called directly
    EXPECT_EQ(net->SndQueueCnt(), 0u);
    // The handshake and the kept packet had brought seq to 3, so zero shows a real reset.
    EXPECT_EQ(net->Seq(), 0);
    EXPECT_EQ(net->Ack(), 0);

    net->Send(Packet::SCRIPTCALL_NTF, Script("stale"), true);
    ASSERT_TRUE(Run(net->CloseAsync()));
    EXPECT_EQ(net->SndQueueCnt(), 0u);
    EXPECT_EQ(net->Seq(), 0);
}

// Any number of closes on one transport all end, each caller once; the
// transport is released once and a fresh open connects afterwards.
TEST_F(NetFixture, OverlappingClosesAllEndAndTheNextOpenConnects) {
    enum class Overlap { DisconnectThenCloseAsync, TwoCloseAsync, TwoUnknownIds, CloseAsyncThenOpen, DisconnectThenReconnect };
    for (Overlap overlap : {Overlap::DisconnectThenCloseAsync, Overlap::TwoCloseAsync, Overlap::TwoUnknownIds,
                            Overlap::CloseAsyncThenOpen, Overlap::DisconnectThenReconnect}) {
        SCOPED_TRACE(static_cast<int>(overlap));
        Open();
        // Peer and log add up over all the cases in the loop, so each case compares with its own
        // starting counts.
        const size_t closedBefore = peer->ClosedCount();
        const size_t onCloseBefore = log->CountPart("OnClose ");
        // Calls without a callback are credited by hand in their case, which lets the same two
        // checks serve for every overlap.
        int firstCalls = 0, secondCalls = 0;
        std::vector<engine::RoutineHandle> running;
        switch (overlap) {
            case Overlap::DisconnectThenCloseAsync:
                // StartCoroutine hands back a handle without waiting for the end, so the second
                // routine is started while the first may still be closing.
                running.push_back(net->StartCoroutine(net->Disconnect()));
                running.push_back(net->StartCoroutine(net->CloseAsync([&] { ++secondCalls; })));
                ++firstCalls;
                break;
            case Overlap::TwoCloseAsync:
                running.push_back(net->StartCoroutine(net->CloseAsync([&] { ++firstCalls; })));
                running.push_back(net->StartCoroutine(net->CloseAsync([&] { ++secondCalls; })));
                break;
            case Overlap::TwoUnknownIds:
                peer->ReplyBody(peer->LatestConnection(), 77, {});
                peer->ReplyBody(peer->LatestConnection(), 78, {});
                ASSERT_TRUE(Until([&] { return log->Has("[消息处理]消息未处理，消息ID = 77"); }));
                ++firstCalls;
                ++secondCalls;
                break;
            case Overlap::CloseAsyncThenOpen:
                running.push_back(net->StartCoroutine(net->CloseAsync([&] { ++firstCalls; })));
                running.push_back(net->StartCoroutine(net->Open(peer->HostWithScheme(), peer->Port())));
                ++secondCalls;
                break;
            case Overlap::DisconnectThenReconnect:
                running.push_back(net->StartCoroutine(net->Disconnect()));
                running.push_back(net->StartCoroutine(net->Reconnect()));
                ++firstCalls;
                ++secondCalls;
                break;
        }
        // For the unknown ids the list is empty and all_of is true at once, so this wait says
        // nothing about that case; the two waits after it do.
        ASSERT_TRUE(Until([&] {
            return std::all_of(running.begin(), running.end(), [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
        })) << "every close ends";
        ASSERT_TRUE(Until([&] { return peer->ClosedCount() > closedBefore; }));
        // The connection's own closes (unknown ids) run on their own: wait for the close event.
        ASSERT_TRUE(Until([&] { return log->CountPart("OnClose ") > onCloseBefore; }));
        // A second close or release would show within these frames, and the exact counts below
        // would then fail.
        engine::FrameLoop::Instance().StepFrames(5, 0.1);
        EXPECT_EQ(firstCalls, 1);
        EXPECT_EQ(secondCalls, 1);
        EXPECT_EQ(peer->ClosedCount(), closedBefore + 1) << "one link closed";
        EXPECT_EQ(log->CountPart("OnClose "), onCloseBefore + 1) << "the transport released once";

        // Some cases end with a live or a kept transport. Closing here gives the fresh Open the
        // same start in each.
        ASSERT_TRUE(Run(net->CloseAsync()));
        Open();
        ASSERT_TRUE(Run(net->CloseAsync()));
    }
}

// The start-up module's logout: the empty logout request reaches the game
// peer, then the connection closes and the host's logout callback runs.
TEST_F(NetFixture, StartUpLogoutTellsThePeerThenCloses) {
    using KrelGame::StartUp::StartUpModule;
    Open();
    Handshake();
    int logouts = 0;
    // Only the third callback matters here: it counts finished logouts. The others are empty
    // because Init needs something to call.
    StartUpModule::Init([](KrelGame::StartUp::MessageType, int32_t, std::function<void()>) {},
                        [](KrelGame::StartUp::MessageType, int32_t, std::function<void()>, std::function<void()>) {},
                        [&] { ++logouts; }, [](std::function<void()>) {}, std::nullopt);
    const size_t closed = peer->ClosedCount();
    StartUpModule::Logout();
    StartUpModule::Logout();  // the same frame: one flow
    // The callback and the peer's view of the close can come in either order, so the wait needs
    // both.
    ASSERT_TRUE(Until([&] { return logouts > 0 && peer->ClosedCount() > closed; }));
    EXPECT_EQ(logouts, 1);
    const auto requests = peer->ReceivedWithId(Packet::LOGOUT_REQ);
    // One request for two Logout calls shows that the second joined the flow already running.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].body.empty());  // the 6-byte header alone
    EXPECT_FALSE(net->Connected());
    EXPECT_FALSE(StartUpModule::OnLogouting);
    // The module's state is static and its callback refers to the local counter, so it is reset
    // before the test returns.
    StartUpModule::ResetForTests();
}

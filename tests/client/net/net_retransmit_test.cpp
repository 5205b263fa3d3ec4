// Retransmitted packets across a drop and a re-verification.
#include "net_fixture.h"

using namespace nettest;

namespace {
std::vector<std::string> Payloads(const std::vector<krel::tools::GamePacket>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets) {
        Packet::ScriptCallNtf msg;
        msg.ParseFromArray(p.body.data(), static_cast<int>(p.body.size()));
        out.push_back(msg.buff());
    }
    return out;
}
}  // namespace

TEST_F(NetFixture, NothingQueuedIsLostOrRepeatedAcrossADrop) {
    Open();
    Handshake();
    auto conn = peer->LatestConnection();

    // Seen by the peer, but its acks never reach the client.
    peer->SetHoldReplies(true);
    peer->On(Packet::SCRIPTCALL_NTF, [](krel::tools::GamePeer& p, auto c, const auto& pk) {
        p.ReplyBody(c, Packet::CLIENT_PING, {});
    });
    net->Send(Packet::SCRIPTCALL_NTF, Script("seen-1"), true);
    net->Send(Packet::SCRIPTCALL_NTF, Script("seen-2"), true);
    ASSERT_TRUE(Until([&] { return PeerGot(Packet::SCRIPTCALL_NTF) == 2; }));
    peer->DiscardHeld();
    peer->SetHoldReplies(false);

    // Lost on the way: the peer never sees this one.
    peer->SetDiscardIncoming(true);
    net->Send(Packet::SCRIPTCALL_NTF, Script("unseen"), true);
    ASSERT_TRUE(Until([&] { return peer->DiscardedCount() == 1; }));
    peer->Drop(conn);
    ASSERT_TRUE(Until([&] { return losses == 1; }));
    peer->SetDiscardIncoming(false);
    // Sent while the link is down.
    net->Send(Packet::SCRIPTCALL_NTF, Script("down-1"), true);
    net->Send(Packet::SCRIPTCALL_NTF, Script("down-2"), true);
    net->Send(Packet::SCRIPTCALL_NTF, Script("not-kept"), false);
    EXPECT_EQ(net->SndQueueCnt(), 5u);
    EXPECT_TRUE(log->HasPart("[网络] 新增重传消息。当前cnt=5,id=101"));

    // Re-verification, as the login runs it after a drop.
    net->SetConnectionVerifying(true);
    net->SetInReverifying(true);
    ASSERT_TRUE(Run(net->Reconnect()));
    ASSERT_TRUE(net->Connected());
    EXPECT_EQ(net->SndQueueCnt(), 5u);
    net->Send(Packet::SCRIPTCALL_NTF, Script("held"), true);  // numbered and queued, not sent
    EXPECT_EQ(net->SndQueueCnt(), 6u);
    size_t before = peer->Received().size();

    net->SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_SYN);
    net->Send(Packet::LOGIN_SYN_REQ, Packet::LoginSynReq{}, false);
    ASSERT_TRUE(Until([&] { return synReplies.bodies.size() == 2; }));
    net->SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_ACK);
    net->ResetSeqAndWaitRestore();
    Packet::LoginAckReq ack;
    ack.set_isfirst(false);
    net->Send(Packet::LOGIN_ACK_REQ, ack, false);
    ASSERT_TRUE(Until([&] { return ackReplies.bodies.size() == 2; }));
    // The server saw up to seen-2: that much is popped and seq resumes after it.
    EXPECT_EQ(net->Seq(), 4);
    EXPECT_EQ(net->SndQueueCnt(), 4u);
    net->SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::NONE);
    net->SetConnectionVerifying(false);
    net->SetInReverifying(false);
    net->RetransCmd();

    ASSERT_TRUE(Until([&] { return peer->Received().size() == before + 6; }));
    auto all = peer->Received();
    std::vector<krel::tools::GamePacket> after(all.begin() + before, all.end());
    EXPECT_EQ(after[0].id, Packet::LOGIN_SYN_REQ);
    EXPECT_EQ(after[0].seq, 1);
    EXPECT_EQ(after[1].id, Packet::LOGIN_ACK_REQ);
    EXPECT_EQ(after[1].seq, 2);
    std::vector<krel::tools::GamePacket> resent(after.begin() + 2, after.end());
    EXPECT_EQ(Payloads(resent), (std::vector<std::string>{"unseen", "down-1", "down-2", "held"}));
    for (size_t i = 0; i < resent.size(); ++i) EXPECT_EQ(resent[i].seq, 5 + i);
    // Nothing the peer had already seen came again.
    EXPECT_EQ(Payloads(peer->ReceivedWithId(Packet::SCRIPTCALL_NTF)),
              (std::vector<std::string>{"seen-1", "seen-2", "unseen", "down-1", "down-2", "held"}));
    // Its replies acknowledge the resent packets.
    ASSERT_TRUE(Until([&] { return net->SndQueueCnt() == 0; }));
}

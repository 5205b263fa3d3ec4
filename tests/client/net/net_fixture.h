/*
 * Runs the client's shared Net and a scripted server in one process and steps the frame loop until
 * a condition holds. SetUp resets the loop, gives the server its two handshake replies, starts it
 * and subscribes the loss counter. A test calls Open, then usually Handshake, before it sends
 * ordinary packets. Replies travel back through the dispatch table into the recording handlers,
 * and their counts are what the waits look at.
 */
#pragma once
// A connection under test against a game peer on 127.0.0.1, on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/PacketHandler.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "tools/gamepeer/peer/GamePeer.h"

namespace nettest {

using namespace KrelGame::Network;
using Bytes = std::vector<uint8_t>;
// Limit passed to StepUntil, so a condition that never comes true fails the test instead of
// hanging it.
constexpr double kRealTimeout = 10.0;

// Keeps every body it is given.
struct RecordingHandler : PacketHandler {
    explicit RecordingHandler(uint16_t id) : PacketHandler(id) {}
    // The span only views the packet's bytes, so they are copied to outlive the call.
    void OnMessage(std::span<const uint8_t> body) override { bodies.emplace_back(body.begin(), body.end()); }
    std::vector<Bytes> bodies;
};

// Builds a raw packet by hand, low byte first in each header field: id 101, seq 3, ack 2 gives 65
// 00 03 00 02 00, then the body. Going around the client's encoder lets tests choose any seq and
// ack.
inline Bytes Frame(uint16_t id, uint16_t seq, uint16_t ack, Bytes body = {}) {
    Bytes out{uint8_t(id), uint8_t(id >> 8), uint8_t(seq), uint8_t(seq >> 8), uint8_t(ack), uint8_t(ack >> 8)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Packet::ScriptCallNtf Script(std::string payload) {
    Packet::ScriptCallNtf msg;
    msg.set_buff(std::move(payload));
    return msg;
}

class NetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        peer = std::make_unique<krel::tools::GamePeer>();
        // The login's handshake replies, as small as the connection needs them.
        peer->On(Packet::LOGIN_SYN_REQ, [](krel::tools::GamePeer& p, auto conn, const auto&) {
            Packet::LoginSynRep rep;
            // Handshake answers this value with 42, one more; the reply to the second request does
            // not look at it.
            rep.set_syn(41);
            p.Reply(conn, Packet::LOGIN_SYN_REP, rep);
        });
        peer->On(Packet::LOGIN_ACK_REQ, [](krel::tools::GamePeer& p, auto conn, const auto&) {
            p.Reply(conn, Packet::LOGIN_ACK_REP, Packet::LoginAckRep{});
        });
        peer->Start();
        net = &Net::Instance();
        disconnectSub = net->OnDisconnectHandler.Add([this] { ++losses; });
    }

    void TearDown() override {
        engine::FrameLoop::Instance().Reset();
        peer.reset();
    }

    // False means the time ran out, so callers wrap it in an assertion.
    bool Until(const std::function<bool()>& cond) { return engine::FrameLoop::Instance().StepUntil(cond, kRealTimeout); }

    // Runs a routine on the connection's object to its end.
    bool Run(engine::Routine routine) {
        engine::RoutineHandle h = net->StartCoroutine(std::move(routine));
        return Until([&] { return !h.IsRunning(); });
    }

    void Open() {
        // The client can be connected before the peer has counted the new link. Waiting for the
        // count to rise makes LatestConnection return this link and not an earlier one.
        size_t accepted = peer->AcceptedCount();
        ASSERT_TRUE(Run(net->Open(peer->HostWithScheme(), peer->Port())));
        ASSERT_TRUE(net->Connected());
        ASSERT_TRUE(Until([&] { return peer->AcceptedCount() > accepted; }));
    }

    size_t PeerGot(uint16_t id) const { return peer->ReceivedWithId(id).size(); }

    // The first verification, as the login runs it.
    void Handshake() {
        // Verifying is switched on before the phase is chosen and off after it is cleared, so
        // ordinary packets stay refused for the whole exchange.
        net->SetConnectionVerifying(true);
        net->SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_SYN);
        net->Send(Packet::LOGIN_SYN_REQ, Packet::LoginSynReq{}, false);
        // The recorder keeps replies for the whole test, so this exact count allows one Handshake
        // per test; a later verification has to wait for two.
        ASSERT_TRUE(Until([&] { return synReplies.bodies.size() == 1; }));
        net->SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_ACK);
        Packet::LoginAckReq ack;
        ack.set_isfirst(true);
        ack.set_ack(42);
        net->Send(Packet::LOGIN_ACK_REQ, ack, false);
        ASSERT_TRUE(Until([&] { return ackReplies.bodies.size() == 1; }));
        net->SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::NONE);
        net->SetConnectionVerifying(false);
    }

    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
    std::unique_ptr<krel::tools::GamePeer> peer;
    Net* net = nullptr;
    int losses = 0;
    engine::EventHandle disconnectSub = 0;
    // A handler registers for its id when built and leaves the table when destroyed. As members
    // these cover the whole test, and a handler built later for the same id takes over from them.
    RecordingHandler synReplies{Packet::LOGIN_SYN_REP};
    RecordingHandler ackReplies{Packet::LOGIN_ACK_REP};
    RecordingHandler pings{Packet::CLIENT_PING};
    RecordingHandler scripts{Packet::SCRIPTCALL_NTF};
};

}  // namespace nettest

// Script messages sent through the game connection to the game peer, which
// echoes each with its ack; frames are stepped until every echo is handled
// and the retransmit queue is empty.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/net/EchoLoad.h"
#include "bench/support/InterleavedMain.h"
#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/net/netproto/PacketHandler.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "tools/gamepeer/peer/GamePeer.h"

namespace {

using namespace KrelGame::Network;
using Clock = std::chrono::steady_clock;

struct CountingHandler : PacketHandler {
    explicit CountingHandler(uint16_t id) : PacketHandler(id) {}
    void OnMessage(std::span<const uint8_t>) override { ++count; }
    size_t count = 0;
};

// Frames back to back with the real elapsed time, until `done` or the time-out.
template <class F>
bool StepUntil(F&& done) {
    auto start = Clock::now();
    auto last = start;
    while (!done()) {
        auto now = Clock::now();
        if (now - start > std::chrono::duration<double>(netbench::kTimeoutSeconds)) return false;
        engine::FrameLoop::Instance().Step(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    return true;
}

bool RunRoutine(Net& net, engine::Routine routine) {
    engine::RoutineHandle h = net.StartCoroutine(std::move(routine));
    return StepUntil([&] { return !h.IsRunning(); });
}

// Opens the connection and passes the login's verification, as the client does.
bool OpenVerified(Net& net, krel::tools::GamePeer& peer) {
    CountingHandler syn{Packet::LOGIN_SYN_REP};
    CountingHandler ack{Packet::LOGIN_ACK_REP};
    if (!RunRoutine(net, net.Open(peer.HostWithScheme(), peer.Port())) || !net.Connected()) return false;
    net.SetConnectionVerifying(true);
    net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_SYN);
    net.Send(Packet::LOGIN_SYN_REQ, Packet::LoginSynReq{}, false);
    if (!StepUntil([&] { return syn.count == 1; })) return false;
    net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::LOGIN_ACK);
    Packet::LoginAckReq req;
    req.set_isfirst(true);
    req.set_ack(42);
    net.Send(Packet::LOGIN_ACK_REQ, req, false);
    if (!StepUntil([&] { return ack.count == 1; })) return false;
    net.SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ::NONE);
    net.SetConnectionVerifying(false);
    return true;
}

void Client(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::FrameLoop::Instance().Reset();
    krel::tools::GamePeer::Options options;
    options.record = false;
    options.echoScriptCalls = true;
    auto peer = std::make_unique<krel::tools::GamePeer>(options);
    peer->On(Packet::LOGIN_SYN_REQ, [](krel::tools::GamePeer& p, auto conn, const auto&) {
        Packet::LoginSynRep rep;
        rep.set_syn(41);
        p.Reply(conn, Packet::LOGIN_SYN_REP, rep);
    });
    peer->On(Packet::LOGIN_ACK_REQ, [](krel::tools::GamePeer& p, auto conn, const auto&) {
        p.Reply(conn, Packet::LOGIN_ACK_REP, Packet::LoginAckRep{});
    });
    peer->Start();
    Net& net = Net::Instance();
    if (!OpenVerified(net, *peer)) {
        state.SkipWithError("cannot open a verified connection to the game peer");
        engine::FrameLoop::Instance().Reset();
        return;
    }

    const Packet::ScriptCallNtf msg = netbench::ScriptMessage();
    CountingHandler echoes{Packet::SCRIPTCALL_NTF};
    for (auto _ : state) {
        echoes.count = 0;
        for (int i = 0; i < netbench::kMessages; ++i) net.Send(Packet::SCRIPTCALL_NTF, msg, true);
        bool done = StepUntil([&] {
            return echoes.count == size_t(netbench::kMessages) && net.SndQueueCnt() == 0;
        });
        if (!done) {
            state.SkipWithError("the echoes did not all come back");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * netbench::kMessages);

    RunRoutine(net, net.CloseAsync());
    engine::FrameLoop::Instance().Reset();
    peer.reset();
}

}  // namespace

// Three exchanges per repetition and five repetitions whatever the command
// line asks: the repetitions of both sides interleave, so that they share the
// machine's busy and quiet moments, and the median of five rides out one busy
// stretch.
BENCHMARK(Client)
    ->Name("net_echo_100k/client")
    ->Iterations(3)
    ->Repetitions(netbench::kRepetitions)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
KREL_BENCHMARK_INTERLEAVED_MAIN()

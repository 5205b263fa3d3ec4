/*
 * Turns binary WebSocket frames into numbered game packets and back. An incoming frame is parsed,
 * updates the session numbers, is recorded and then goes to the handler registered for its id,
 * which usually answers through Reply. Outgoing messages pass ReplyBody, which either queues them
 * or has SendNumbered stamp and send them. The mutex is recursive because handlers run while
 * OnBinary holds it and call back into methods that lock it again.
 */
#include "tools/gamepeer/peer/GamePeer.h"

#include "client/net/netproto/Packet.h"
#include "client/net/netproto/PacketData.h"
#include "engine/core/Clock.h"

namespace krel::tools {

using KrelGame::Network::PacketData;
using KrelGame::Network::PacketHead;

namespace {
// An empty message yields an empty vector; the size check avoids handing the serializer the data
// pointer of an empty buffer.
std::vector<uint8_t> Encode(const google::protobuf::MessageLite& msg) {
    std::vector<uint8_t> out(msg.ByteSizeLong());
    if (!out.empty()) msg.SerializeToArray(out.data(), static_cast<int>(out.size()));
    return out;
}
}  // namespace

GamePeer::GamePeer() : GamePeer(Options{}) {}

GamePeer::GamePeer(Options options)
    : options_(options), server_(WsServer::Options{options.certFile, options.keyFile}) {
    server_.OnAccept([this](ConnId conn) {
        std::lock_guard lock(mutex_);
        latest_ = conn;
        ++accepted_;
    });
    // Only the counter moves here, so latest_ goes on naming the last accepted connection even
    // after it has closed.
    server_.OnClose([this](ConnId) {
        std::lock_guard lock(mutex_);
        ++closed_;
    });
    server_.OnBinary([this](ConnId conn, const std::vector<uint8_t>& data) { OnBinary(conn, data); });
    InstallBuiltIns();
}

// Stopping in the body matters: mutex_ and handlers_ are declared after server_ and so are
// destroyed before it, yet the server's callbacks use them.
GamePeer::~GamePeer() { Stop(); }

void GamePeer::InstallBuiltIns() {
    handlers_[Packet::CLIENT_PING] = [](GamePeer& peer, ConnId conn, const GamePacket&) {
        if (peer.answerPings_) peer.ReplyBody(conn, Packet::CLIENT_PING, {});
    };
    // Sends back the client's own timestamp next to the server's UTC and local milliseconds. A
    // request that does not parse gets no reply.
    handlers_[Packet::SERVERTIME_SYNC_REQ] = [](GamePeer& peer, ConnId conn, const GamePacket& p) {
        Packet::SyncTimeReq req;
        if (!req.ParseFromArray(p.body.data(), static_cast<int>(p.body.size()))) return;
        const engine::Clock& clock = engine::Clock::Current();
        Packet::SyncTimeRep rep;
        rep.set_time(clock.UtcMillis());
        rep.set_local_time(clock.LocalMillis());
        rep.set_client_time(req.client_time());
        peer.Reply(conn, Packet::SERVERTIME_SYNC_REP, rep);
    };
    // The option is read once, at construction; later changes to this behaviour go through On().
    if (options_.echoScriptCalls) {
        handlers_[Packet::SCRIPTCALL_NTF] = [](GamePeer& peer, ConnId conn, const GamePacket& p) {
            peer.ReplyBody(conn, Packet::SCRIPTCALL_NTF, p.body);
        };
    }
}

uint16_t GamePeer::Start(uint16_t port) { return server_.Start(port); }
void GamePeer::Stop() { server_.Stop(); }
uint16_t GamePeer::Port() const { return server_.Port(); }
std::string GamePeer::HostWithScheme() const { return server_.HostWithScheme(); }
std::string GamePeer::Url() const { return server_.Url(); }

void GamePeer::On(uint16_t id, Handler handler) {
    std::lock_guard lock(mutex_);
    if (handler) handlers_[id] = std::move(handler);
    else handlers_.erase(id);
}

// The discard check comes before parsing, so a bad frame that arrives while discarding counts as
// discarded, not malformed. Neither kind reaches receivedCount_. The lock is kept until the
// handler returns, so other threads see the packet's effects as one step.
void GamePeer::OnBinary(ConnId conn, const std::vector<uint8_t>& data) {
    std::lock_guard lock(mutex_);
    if (discardIncoming_) {
        ++discarded_;
        return;
    }
    auto parsed = PacketData::FromBytes(data);
    if (!parsed) {
        ++malformed_;
        return;
    }
    GamePacket packet;
    packet.conn = conn;
    packet.id = parsed->_head._id;
    packet.seq = parsed->_head._seq;
    packet.ack = parsed->_head._ack;
    packet.body = std::move(parsed->_body);
    // Counts even when recording is off, and ClearRecords leaves it alone.
    ++receivedCount_;
    // The handshake packets carry phase numbers, not sequence numbers.
    if (packet.id == Packet::LOGIN_SYN_REQ || packet.id == Packet::LOGIN_ACK_REQ) {
        if (packet.id == Packet::LOGIN_ACK_REQ) {
            Packet::LoginAckReq req;
            // A login that is not the first keeps the old number: with 57 as the last seq seen,
            // replies after a reconnect still acknowledge 57, while a first login takes them back
            // to 2.
            if (req.ParseFromArray(packet.body.data(), static_cast<int>(packet.body.size())) && req.isfirst()) {
                lastClientSeq_ = 2;  // a fresh session: the handshake used up 1 and 2
            }
        }
    } else {
        // Taken as it comes, with no check for gaps or order: 7 followed by 5 leaves 5.
        lastClientSeq_ = packet.seq;
    }
    // Recording and the seq update come before the handler, so its replies acknowledge this very
    // packet and it can already find it in Received().
    if (options_.record) received_.push_back(packet);
    auto it = handlers_.find(packet.id);
    if (it != handlers_.end()) {
        Handler handler = it->second;  // a handler may replace itself
        handler(*this, conn, packet);
    }
}

void GamePeer::Reply(ConnId conn, uint16_t id, const google::protobuf::MessageLite& msg) {
    ReplyBody(conn, id, Encode(msg));
}

void GamePeer::ReplyBody(ConnId conn, uint16_t id, std::vector<uint8_t> body) {
    std::lock_guard lock(mutex_);
    if (hold_) {
        held_.push_back(Held{conn, id, std::move(body)});
        return;
    }
    SendNumbered(conn, id, std::move(body));
}

// The caller must hold mutex_, which keeps the order of sending equal to the order of numbers. The
// counter is raised before use, so the first packet of a session has seq 1, and after 65535 it
// wraps to 0.
void GamePeer::SendNumbered(ConnId conn, uint16_t id, std::vector<uint8_t> body) {
    PacketData packet(PacketHead(id, ++serverSeq_, lastClientSeq_), std::move(body));
    if (options_.record) {
        sent_.push_back(GamePacket{conn, packet._head._id, packet._head._seq, packet._head._ack, packet._body});
    }
    server_.Send(conn, packet.ToArray());
}

// Goes straight to the server: no number is used up, nothing is recorded, and holding replies does
// not delay it.
void GamePeer::SendRaw(ConnId conn, std::vector<uint8_t> bytes) { server_.Send(conn, std::move(bytes)); }
void GamePeer::SendText(ConnId conn, std::string text) { server_.SendText(conn, std::move(text)); }
void GamePeer::Close(ConnId conn) { server_.Close(conn); }
void GamePeer::Drop(ConnId conn) { server_.Drop(conn); }
void GamePeer::DropAll() {
    for (ConnId c : server_.Connections()) server_.Drop(c);
}
void GamePeer::SetRefuseConnections(bool refuse) { server_.SetRefuseConnections(refuse); }

void GamePeer::SetHoldReplies(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
}

// Numbers are given now, in queue order: with serverSeq_ at 4, three held replies leave as 5, 6
// and 7, all acknowledging the client seq known at this moment. hold_ stays as it is, so later
// replies still queue until SetHoldReplies(false).
void GamePeer::ReleaseHeld() {
    std::lock_guard lock(mutex_);
    std::deque<Held> held;
    held.swap(held_);
    for (Held& h : held) SendNumbered(h.conn, h.id, std::move(h.body));
}

void GamePeer::DiscardHeld() {
    std::lock_guard lock(mutex_);
    held_.clear();
}

size_t GamePeer::HeldCount() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

void GamePeer::SetDiscardIncoming(bool discard) {
    std::lock_guard lock(mutex_);
    discardIncoming_ = discard;
}

void GamePeer::SetAnswerPings(bool answer) {
    std::lock_guard lock(mutex_);
    answerPings_ = answer;
}

uint16_t GamePeer::LastClientSeq() const {
    std::lock_guard lock(mutex_);
    return lastClientSeq_;
}

uint16_t GamePeer::ServerSeq() const {
    std::lock_guard lock(mutex_);
    return serverSeq_;
}

// The next numbered packet then has seq 1 and ack 0, unless a client packet arrives first. Records
// and held replies stay.
void GamePeer::ResetSession() {
    std::lock_guard lock(mutex_);
    lastClientSeq_ = 0;
    serverSeq_ = 0;
}

std::vector<GamePacket> GamePeer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// Searches the records, so it finds nothing when options_.record is off or after ClearRecords.
std::vector<GamePacket> GamePeer::ReceivedWithId(uint16_t id) const {
    std::lock_guard lock(mutex_);
    std::vector<GamePacket> out;
    for (const GamePacket& p : received_)
        if (p.id == id) out.push_back(p);
    return out;
}

size_t GamePeer::ReceivedCount() const {
    std::lock_guard lock(mutex_);
    return receivedCount_;
}

std::vector<GamePacket> GamePeer::Sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

void GamePeer::ClearRecords() {
    std::lock_guard lock(mutex_);
    received_.clear();
    sent_.clear();
}

std::vector<GamePeer::ConnId> GamePeer::Connections() const { return server_.Connections(); }

// Gives 0 until the first connection is accepted.
GamePeer::ConnId GamePeer::LatestConnection() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

size_t GamePeer::AcceptedCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

size_t GamePeer::ClosedCount() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

size_t GamePeer::RefusedCount() const { return server_.RefusedCount(); }

size_t GamePeer::MalformedCount() const {
    std::lock_guard lock(mutex_);
    return malformed_;
}

}  // namespace krel::tools

namespace krel::tools {
size_t GamePeer::DiscardedCount() const {
    std::lock_guard lock(mutex_);
    return discarded_;
}
}  // namespace krel::tools

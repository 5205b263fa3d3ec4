/*
 * Runs the game's single server connection: opening, numbering, sending, resending, receiving and
 * closing. Send stamps each packet with a sequence number and the last one received, and keeps a
 * copy of those marked for resending. Update drains the transport once per call, drops
 * acknowledged copies, and hands each body to its handler. A reconnect keeps the queue and the
 * counters so that RetransCmd can send what is left, while a plain open or close resets them. The
 * verification flags decide what may go out during a handshake.
 */
#include "client/net/netproto/Net.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <random>

#include "client/net/netproto/CSTimeSync.h"
#include "client/net/netproto/NetSettings.h"
#include "client/net/netproto/PacketHandlerFactory.h"
#include "client/net/netproto/ProtobufSerializer.h"
#include "client/net/netproto/TcpClientHeartBeat.h"
#include "client/net/netutil/TcpClientConnector.h"
#include "client/net/netutil/TcpClientWebSocket.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace KrelGame::Network {

namespace {

// The transport key handed over on every connect; the WebSocket transport ignores it.
std::string Hex(std::span<const uint8_t> data) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    // Three characters a byte: 0x0A becomes "0A" and a space.
    out.reserve(data.size() * 3);
    for (uint8_t b : data) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
        out.push_back(' ');
    }
    return out;
}

std::string LocalStamp() {
    int64_t ms = engine::Clock::Current().LocalMillis();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    int64_t frac = ms % 1000;
    // C++ remainders take the dividend's sign. At -1 ms, secs is 0 and frac is -1, which become -1
    // and 999, the same instant with a non-negative fraction.
    if (frac < 0) {
        frac += 1000;
        --secs;
    }
    std::tm tm{};
    // gmtime_r adds no zone offset, so the LocalMillis value is printed as it stands.
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%04d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(frac * 10));
    return buf;
}

// Bodies that carry passwords, tokens, activation codes or the client secret.
bool IsSecretBody(uint16_t id) { return id == 3 || id == 4 || id == 17 || id == 23 || id == 29; }

std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

}  // namespace

// Uses the cached object, then one already in the scene, and creates one only if both fail. The
// created object is kept across scene loads, so the connection outlives a scene change.
Net& Net::Instance() {
    if (Net* net = _instance.Get()) return *net;
    if (Net* found = engine::GameObject::FindObjectOfType<Net>(true)) {
        _instance = found;
        return *found;
    }
    engine::GameObject* go = engine::GameObject::Create("Net");
    Net* net = go->AddComponent<Net>();
    engine::DontDestroyOnLoad(go);
    _instance = net;
    return *net;
}

Net::Net() : _cipher(NetSettings::TransportKey()) {}

Net::~Net() = default;

void Net::Send(uint16_t msgid, const google::protobuf::MessageLite& msg, bool retrans) {
    CONNECTION_VERIFYING_SEQ phase = _connection_verifying_seq;
    // Ordinary messages are refused while a first connection is being verified. During a
    // re-verification they pass this check, so they can still be held or queued.
    if (phase == CONNECTION_VERIFYING_SEQ::NONE && _connection_verifying && !_in_reverifying) {
        engine::Log::Error("[消息发送] 非重连连接建立中不允许发送其它协议 消息号:" + std::to_string(msgid));
        return;
    }
    // Encode first so that a failed encoding leaves the numbering untouched.
    auto body = ProtobufSerializer::Serialize(msg);
    if (!body) return;

    PacketHead head;
    head._id = msgid;
    // Held packets get no number yet. RetransCmd numbers them after the resent queue, which keeps
    // the order in which they were made.
    if (phase == CONNECTION_VERIFYING_SEQ::NONE && _hold_sends) {
        _held_sends.push_back(HeldSend{PacketData(head, std::move(*body)), retrans});
        return;
    }
    if (phase != CONNECTION_VERIFYING_SEQ::NONE) {
        // Handshake packets carry the phase value as their sequence number. The counter still
        // advances for them, except during a re-verification, where it must stay as the old
        // session left it.
        head._seq = static_cast<uint16_t>(phase);
        if (!_in_reverifying) ++_seq;
    } else {
        head._seq = ++_seq;
    }
    head._ack = _ack;

    PacketData packet(head, std::move(*body));
    RawSend(packet.ToArray());
    // Kept even if RawSend had no transport or dropped the packet, so that RetransCmd can send it
    // later. Without retrans such a message is lost.
    if (retrans) {
        _snd_queue.push_back(std::move(packet));
        if (DetailedLog || !connected_) {
            engine::Log::Info("[网络] 新增重传消息。当前cnt=" + std::to_string(_snd_queue.size()) +
                              ",id=" + std::to_string(head._id) + ",seq=" + std::to_string(head._seq) +
                              ",ack=" + std::to_string(head._ack));
        }
    }
}

void Net::Send(std::vector<uint8_t> data) { RawSend(std::move(data)); }

void Net::RawSend(std::vector<uint8_t> data) {
    // While verification runs, only packets sent in a handshake phase get through. The raw Send
    // overload meets this check too.
    if (_connection_verifying && _connection_verifying_seq == CONNECTION_VERIFYING_SEQ::NONE) return;
    if (_client_heartbeat) _client_heartbeat->OnSendPacket();
    if (_client) _client->Send(std::move(data));
}

// Tries the servers in random order until one connects. The caller's list is itself shuffled, and
// the caller must look at the connection state afterwards, since running out of servers raises no
// error.
engine::Routine Net::Open(std::vector<std::string>& urls) {
    // Writing i + 1 < size() avoids the unsigned wrap that size() - 1 would give for an empty
    // list.
    for (size_t i = 0; i + 1 < urls.size(); ++i) {
        std::uniform_int_distribution<size_t> pick(i, urls.size() - 1);
        std::swap(urls[i], urls[pick(Rng())]);
    }
    // The caller's list may not outlive the first wait.
    std::vector<std::string> order = urls;
    for (const std::string& entry : order) {
        engine::Log::Info("服务器[" + entry + "]连接中...");
        // The last colon separates the port, so a host may contain colons itself.
        size_t colon = entry.rfind(':');
        int port = 0;
        const char* first = entry.data() + (colon == std::string::npos ? 0 : colon + 1);
        const char* last = entry.data() + entry.size();
        auto parsed = std::from_chars(first, last, port);
        // The port must use up the rest of the text: "host:80x", "host:0", "host:65536" and ":80"
        // are all skipped, and the next entry is tried.
        if (colon == std::string::npos || colon == 0 || first == last || parsed.ec != std::errc() ||
            parsed.ptr != last || port <= 0 || port > 65535) {
            engine::Log::Error("服务器地址格式错误: " + entry);
            continue;
        }
        co_await Open(entry.substr(0, colon), port);
        if (connected_) co_return;
    }
}

engine::Routine Net::Open(std::string host, int port) { co_await OpenInternal(std::move(host), port, false); }

engine::Routine Net::Reconnect() {
    if (!_client) co_return;
    // Copied out first, because OpenInternal releases the client they come from.
    std::string host = _client->Host();
    int port = _client->Port();
    co_await OpenInternal(std::move(host), port, true);
}

engine::Routine Net::OpenInternal(std::string host, int port, bool keepQueue) {
    if (_client) {
        // The local pointer keeps the old transport alive across the wait, when _client may be
        // reset or replaced.
        std::shared_ptr<TcpClientBase> old = _client;
        connected_ = false;  // a close we asked for is no loss to report
        co_await old->CloseAsync();
        // Another close may have released it meanwhile; release it once.
        if (_client == old) CloseInternal(keepQueue);
    } else if (!keepQueue) {
        // With no transport there may still be queued packets and counters from an earlier
        // session, and a fresh open must not inherit them.
        CloseInternal(false);
    }
    _client = std::make_shared<TcpClientWebSocket>(std::move(host), port, false);
    co_await Connect();
}

engine::Routine Net::Connect() {
    // Held locally for the same reason as in OpenInternal; the comparison after the wait tells
    // whether this attempt still counts.
    std::shared_ptr<TcpClientBase> client = _client;
    if (!client) co_return;
    client->SetKey(_cipher);
    TcpClientConnector connector(client);
    co_await connector.Connect();
    // A close or a newer open during the attempts replaced the transport.
    if (_client == client) connected_ = connector.Connected();
}

engine::Routine Net::Disconnect() {
    // Leaves connected_ set, unlike CloseAsync, so Update reports the loss once the transport is
    // no longer connected.
    if (std::shared_ptr<TcpClientBase> client = _client) co_await client->CloseAsync();
}

engine::Routine Net::CloseAsync(std::function<void()> callback) {
    if (std::shared_ptr<TcpClientBase> client = _client) {
        connected_ = false;  // a close we asked for is no loss to report
        co_await client->CloseAsync();
        if (_client == client) CloseInternal(false);
    }
    // Runs even if there was nothing to close or the transport was replaced during the wait.
    if (callback) callback();
}

void Net::Close() {
    if (_client) _client->Close();
    CloseInternal(false);
}

// Releases the transport and ends both background routines. With keepQueue, the unacknowledged and
// held packets and both counters survive for the next connection.
void Net::CloseInternal(bool keepQueue) {
    _client.reset();
    CloseHeartBeat();
    CloseTimeSync();
    if (!keepQueue) {
        _snd_queue.clear();
        _held_sends.clear();
        _hold_sends = false;
        _seq_restore_wait = false;
        _seq = 0;
        _ack = 0;
    }
    connected_ = false;
}

void Net::RetransCmd() {
    size_t count = 0;
    for (PacketData& packet : _snd_queue) {
        // Resent packets get new numbers and the current acknowledgement. With _seq at 10, three
        // queued packets go out as 11, 12 and 13, and the first held one as 14.
        packet._head._seq = ++_seq;
        packet._head._ack = _ack;
        RawSend(packet.ToArray());
        ++count;
    }
    engine::Log::Info("[网络] 共重传" + std::to_string(count) + "条消息");
    // Held sends follow the queue, in the order they were made.
    _hold_sends = false;
    std::deque<HeldSend> held;
    // Swapped out, so the member list is already empty while the held packets are sent.
    held.swap(_held_sends);
    for (HeldSend& h : held) {
        h.packet._head._seq = ++_seq;
        h.packet._head._ack = _ack;
        RawSend(h.packet.ToArray());
        if (h.retrans) _snd_queue.push_back(std::move(h.packet));
    }
}

void Net::SetClietKey(const std::string& secrets) {
    // An empty secret leaves the key given in Connect in place.
    if (_client && !secrets.empty()) _client->SetKey(std::vector<uint8_t>(secrets.begin(), secrets.end()));
}

void Net::StartHeartBeat() {
    // Ends the previous routine first, so two heartbeats do not run side by side.
    CloseHeartBeat();
    _client_heartbeat = std::make_shared<TcpClientHeartBeat>();
    StartCoroutine(TcpClientHeartBeat::Run(_client_heartbeat));
}

void Net::CloseHeartBeat() {
    if (_client_heartbeat) _client_heartbeat->Close();
    _client_heartbeat.reset();
}

void Net::StartTimeSync() {
    // The old routine holds its own pointer, so it outlives the reset and ends when it next sees
    // its closed flag.
    CloseTimeSync();
    _client_timesync = std::make_shared<CSTimeSync>();
    StartCoroutine(CSTimeSync::Run(_client_timesync));
}

void Net::CloseTimeSync() {
    if (_client_timesync) _client_timesync->Close();
    _client_timesync.reset();
}

void Net::OnSyncTime(int64_t time, int64_t local_time, int64_t client_time) {
    // A reply that arrives after the sync was closed is ignored.
    if (_client_timesync) _client_timesync->OnSyncTime(time, local_time, client_time);
}

uint64_t Net::GetHeartBeatDelay() const { return _client_heartbeat ? _client_heartbeat->GetHeartBeatDelay() : 0; }

void Net::SetHeartBeatDelayTimeout(int seconds) {
    TcpClientHeartBeat::SetHeartBeatDelayTimeout(seconds);
    engine::Log::Warning("动态调整心跳的超时时间delayTimeout=" + std::to_string(seconds) + "秒");
}

uint64_t Net::GetHeartBeatDelayTimeout() const { return TcpClientHeartBeat::GetHeartBeatDelayTimeout(); }

void Net::Update() {
    if (!_client) return;
    while (true) {
        // Fetched again each round, because a handler may have closed or replaced the transport.
        std::shared_ptr<TcpClientBase> client = _client;
        if (!client) break;
        std::optional<std::vector<uint8_t>> data = client->DequeuePacket();
        if (!data) break;
        if (_client_heartbeat) _client_heartbeat->OnRecvPacket();
        // The body is handed on in place: no copy per packet.
        PacketHead head;
        if (!head.ParseFromArray(*data)) {
            engine::Log::Error("[网络] 收到的消息长度不足 长度:" + std::to_string(data->size()));
            // Leaves the loop for this call only; packets still waiting are read by the next
            // Update.
            break;
        }
        const std::span<const uint8_t> body = std::span<const uint8_t>(*data).subspan(PacketHead::Length);
        // The first packet after the flag is set restores the counter from the server's side: an
        // acknowledgement of 7 makes the next ordinary send 8.
        if (_seq_restore_wait) {
            _seq_restore_wait = false;
            _seq = head._ack;
        }
        // Set before the handler runs, so an answer sent from it acknowledges this packet. It
        // stays frozen during a re-verification.
        if (!_in_reverifying) _ack = head._seq;
        // Stops at the first packet not yet acknowledged, so the queue must stay in sending order.
        while (!_snd_queue.empty() && IsAcked(_snd_queue.front()._head._seq, head._ack)) {
            PacketHead removed = _snd_queue.front()._head;
            _snd_queue.pop_front();
            if (DetailedLog || !connected_) {
                engine::Log::Info("[网络] 删除重传消息。当前cnt=" + std::to_string(_snd_queue.size()) +
                                  ",id=" + std::to_string(removed._id) + ",seq=" + std::to_string(removed._seq) +
                                  ",ack=" + std::to_string(removed._ack));
            }
        }
        if (!PacketHandlerFactory::Process(head._id, body)) {
            // A body the factory turns down ends the connection. The close waits, so it runs as
            // its own routine and the loop stops here.
            StartCoroutine(Disconnect());
            break;
        }
    }
    if (connected_ && _client && !_client->Connected()) {
        // Cleared before the event, so a loss is raised once and a handler that reopens the
        // connection does not have its new state overwritten.
        connected_ = false;
        engine::Log::Info("[网络] 连接断开，当前重传队列长度：" + std::to_string(_snd_queue.size()));
        if (!OnDisconnectHandler.Empty()) OnDisconnectHandler.Raise();
    }
}

void Net::PrintDataSend(std::span<const uint8_t> data) {
    std::string stamp = LocalStamp();
    PacketHead head;
    if (!head.ParseFromArray(data)) {
        engine::Log::Info(stamp + "：[发送数据], 长度:" + std::to_string(data.size()) + ", 内容:" + Hex(data));
        return;
    }
    engine::Log::Info(stamp + "：[消息发送]，消息ID:" + std::to_string(head._id) + ", 消息序号:" +
                      std::to_string(head._seq) + ", 确认序号:" + std::to_string(head._ack));
    // For these ids only the header bytes and the body's length are logged.
    if (IsSecretBody(head._id)) {
        engine::Log::Info(stamp + "：[发送数据], 长度:" + std::to_string(data.size()) + ", 内容:" +
                          Hex(data.first(PacketHead::Length)) + "(消息体" +
                          std::to_string(data.size() - PacketHead::Length) + "字节)");
        return;
    }
    engine::Log::Info(stamp + "：[发送数据], 长度:" + std::to_string(data.size()) + ", 内容:" + Hex(data));
}

void Net::PrintDataRecv(std::span<const uint8_t> data) {
    // Taken once, so all lines about one packet carry the same time.
    std::string stamp = LocalStamp();
    PacketHead head;
    // Data too short for a header has no id to check, so it is printed whole.
    if (!head.ParseFromArray(data)) {
        engine::Log::Info(stamp + "：[接收数据], 内容:" + Hex(data));
        return;
    }
    engine::Log::Info(stamp + "：[消息接收], 消息ID:" + std::to_string(head._id) + ", 消息序号:" +
                      std::to_string(head._seq) + ", 确认序号:" + std::to_string(head._ack));
    if (IsSecretBody(head._id)) {
        engine::Log::Info(stamp + "：[接收数据], 内容:" + Hex(data.first(PacketHead::Length)) + "(消息体" +
                          std::to_string(data.size() - PacketHead::Length) + "字节)");
        return;
    }
    engine::Log::Info(stamp + "：[接收数据], 内容:" + Hex(data));
}

}  // namespace KrelGame::Network

#pragma once
// The one game connection: frames messages into packets, numbers them,
// keeps the retransmit queue, drains received packets once per frame into
// their handlers, notices a lost link, and hosts the heartbeat and clock sync.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <google/protobuf/message_lite.h>

#include "client/net/netproto/PacketData.h"
#include "engine/core/GameObject.h"  // before Behaviour.h: it completes the component templates
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace KrelGame::Network {

class TcpClientBase;
class TcpClientHeartBeat;
class CSTimeSync;

enum class CONNECTION_VERIFYING_SEQ : int32_t { NONE = 0, LOGIN_SYN = 1, LOGIN_ACK = 2 };

class Net : public engine::Behaviour {
public:
    // The component on the persistent object "Net", created on first use.
    static Net& Instance();

    Net();
    ~Net() override;

    // Numbers, encodes and sends one message; `retrans` keeps it queued until acknowledged.
    void Send(uint16_t msgid, const google::protobuf::MessageLite& msg, bool retrans);
    // Sends already framed bytes.
    void Send(std::vector<uint8_t> data);

    // Tries the "host:port" entries in random order (the list is shuffled in place).
    engine::Routine Open(std::vector<std::string>& urls);
    engine::Routine Open(std::string host, int port);
    // Opens the current address again; keeps the retransmit queue, seq and ack.
    engine::Routine Reconnect();
    engine::Routine Connect();
    engine::Routine Disconnect();
    engine::Routine CloseAsync(std::function<void()> callback = {});
    void Close();

    void RetransCmd();
    void SetClietKey(const std::string& secrets);

    void SetConnectionVerifying(bool v) { _connection_verifying = v; }
    void SetConnectionVerifyingSeq(CONNECTION_VERIFYING_SEQ seq) { _connection_verifying_seq = seq; }
    void SetInReverifying(bool v) { _in_reverifying = v; }
    // The next received ack becomes seq. During a re-verification, sends
    // also wait unnumbered until the queue has been re-sent after it
    // (RetransCmd), so that nothing overtakes or repeats the queue.
    void ResetSeqAndWaitRestore() {
        _seq_restore_wait = true;
        if (_in_reverifying) _hold_sends = true;
    }
    size_t HeldSendCnt() const { return _held_sends.size(); }

    void StartHeartBeat();
    void CloseHeartBeat();
    void StartTimeSync();
    void CloseTimeSync();
    void OnSyncTime(int64_t time, int64_t local_time, int64_t client_time);
    uint64_t GetHeartBeatDelay() const;
    void SetHeartBeatDelayTimeout(int seconds);
    uint64_t GetHeartBeatDelayTimeout() const;

    bool Connected() const { return connected_; }
    void SetConnected(bool v) { connected_ = v; }
    bool IsAliveHeartBeat() const { return _client_heartbeat != nullptr; }
    size_t SndQueueCnt() const { return _snd_queue.size(); }
    uint16_t Seq() const { return _seq; }
    uint16_t Ack() const { return _ack; }
    const std::shared_ptr<TcpClientBase>& Client() const { return _client; }
    const std::shared_ptr<TcpClientHeartBeat>& HeartBeat() const { return _client_heartbeat; }
    const std::shared_ptr<CSTimeSync>& TimeSync() const { return _client_timesync; }

    engine::Event<> OnDisconnectHandler;
    bool DetailedLog = false;

    static void PrintDataSend(std::span<const uint8_t> data);
    static void PrintDataRecv(std::span<const uint8_t> data);

    // The per-frame drain.
    void Update() override;

    // Whether ack covers seq, by 16-bit serial comparison.
    static bool IsAcked(uint16_t seq, uint16_t ack) { return static_cast<uint16_t>(ack - seq) < 32768; }

private:
    engine::Routine OpenInternal(std::string host, int port, bool keepQueue);
    void CloseInternal(bool keepQueue = false);
    void RawSend(std::vector<uint8_t> data);

    std::shared_ptr<TcpClientBase> _client;
    std::shared_ptr<TcpClientHeartBeat> _client_heartbeat;
    std::shared_ptr<CSTimeSync> _client_timesync;
    bool _seq_restore_wait = false;
    bool _in_reverifying = false;
    CONNECTION_VERIFYING_SEQ _connection_verifying_seq = CONNECTION_VERIFYING_SEQ::NONE;
    uint16_t _seq = 0;
    uint16_t _ack = 0;
    std::deque<PacketData> _snd_queue;
    // Sends made between ResetSeqAndWaitRestore and the re-send of the queue:
    // numbered then, after the restored seq, so that nothing overtakes the queue.
    struct HeldSend {
        PacketData packet;
        bool retrans;
    };
    std::deque<HeldSend> _held_sends;
    bool _hold_sends = false;
    bool _connection_verifying = false;
    std::vector<uint8_t> _cipher;
    bool connected_ = false;

    static inline engine::Ref<Net> _instance;
};

}  // namespace KrelGame::Network

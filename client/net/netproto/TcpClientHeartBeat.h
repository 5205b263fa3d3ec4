#pragma once
// Pings the server when the link has been quiet and drops the connection
// when nothing answers a ping in time.
#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace KrelGame::Network {

class TcpClientHeartBeat {
public:
    enum class Status : int32_t { NONE = 0, PING_WAIT = 1, PING_REPLY_WAIT = 2 };

    static constexpr uint64_t kHeartBeatInterval = 10000;
    static constexpr uint64_t kHeartBeatReplyTimeout = 5000;

    // The routine; it holds the heartbeat alive until it ends.
    static engine::Routine Run(std::shared_ptr<TcpClientHeartBeat> self);

    void OnRecvPacket();
    void OnSendPacket();
    void OnDisconnect() { _closed = true; }
    void Close() { _closed = true; }
    void SendPing();
    uint64_t GetHeartBeatDelay() const;

    static void SetHeartBeatDelayTimeout(int seconds);
    static uint64_t GetHeartBeatDelayTimeout() { return heartBeatDelayTimeout; }

    Status status() const { return _status; }
    bool closed() const { return _closed; }
    bool running() const { return _running; }

private:
    uint64_t _last_time_send = 0;
    uint64_t _last_time_recv = 0;
    uint64_t _last_time_wait = 0;
    bool _closed = false;
    bool _running = false;
    Status _status = Status::NONE;

    static inline uint64_t heartBeatDelayTimeout = 0;
};

}  // namespace KrelGame::Network

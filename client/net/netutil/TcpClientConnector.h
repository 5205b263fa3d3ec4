#pragma once
// Connects a transport: five attempts, waits of 0, 1, 2, 4 and 8 s before
// them, a 2000 ms window for each, a fresh socket per attempt.
#include <array>
#include <cstdint>
#include <memory>

#include "client/net/netutil/TcpClientBase.h"
#include "engine/core/Routine.h"

namespace KrelGame::Network {

class TcpClientConnector {
public:
    static constexpr uint64_t kConnectTimeout = 2000;

    explicit TcpClientConnector(std::shared_ptr<TcpClientBase> client);
    // Run to completion, then read Connected().
    engine::Routine Connect();
    bool Connected() const { return _connected; }

private:
    std::shared_ptr<TcpClientBase> _client;
    uint64_t _last_time = 0;
    int32_t _times_tryopen = 0;
    std::array<uint64_t, 5> _time_tryopen{0, 1, 2, 4, 8};
    bool _connected = false;
};

}  // namespace KrelGame::Network

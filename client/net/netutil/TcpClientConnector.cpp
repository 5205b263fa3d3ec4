/*
 * Runs a transport's connection attempts as a coroutine that polls once per frame. The transport's
 * own state decides success, since a completed result may also mean failure, and a failed attempt
 * is closed to the end before the next one starts.
 */
#include "client/net/netutil/TcpClientConnector.h"

#include <string>

#include "client/net/netutil/NetworkHelper.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::Network {

TcpClientConnector::TcpClientConnector(std::shared_ptr<TcpClientBase> client) : _client(std::move(client)) {}

engine::Routine TcpClientConnector::Connect() {
    _connected = false;
    auto client = _client;
    if (!client) co_return;
    // The index is not reset here, so a second call goes on with the attempts left over and, after
    // the last, ends unconnected at once.
    while (_times_tryopen < int32_t(_time_tryopen.size())) {
        uint64_t waitMs = _time_tryopen[size_t(_times_tryopen)] * 1000;
        ++_times_tryopen;
        _last_time = NetworkHelper::GetTickCount();
        while (NetworkHelper::GetTickCount() < _last_time + waitMs) co_await engine::NextFrame{};

        engine::Log::Info(engine::Format("第{0}次尝试连接...", _times_tryopen));
        auto result = client->ConnectAsync();
        if (!result) continue;
        _last_time = NetworkHelper::GetTickCount();
        while (!result->IsCompleted() && NetworkHelper::GetTickCount() < _last_time + kConnectTimeout) {
            co_await engine::NextFrame{};
        }
        if (client->Connected()) {
            _connected = true;
            co_return;
        }
        co_await client->CloseAsync();
    }
}

}  // namespace KrelGame::Network

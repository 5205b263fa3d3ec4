#pragma once
// Completion of a WebSocket connect: done once the socket is open.
#include <memory>

#include "client/net/netutil/IAsyncResult.h"

namespace KrelGame::Network {

class WebSocket;

class WebSocketAsyncResult : public IAsyncResult {
public:
    explicit WebSocketAsyncResult(std::shared_ptr<WebSocket> socket = nullptr);
    bool IsCompleted() const override;
    bool CompletedSynchronously() const override { return false; }
    void SetSocket(std::shared_ptr<WebSocket> socket) { webSocket = std::move(socket); }

    std::shared_ptr<WebSocket> webSocket;
};

}  // namespace KrelGame::Network

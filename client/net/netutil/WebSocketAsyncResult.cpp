/*
 * Reads the socket's current state at each poll and stores no result; without a socket it reports
 * not completed.
 */
#include "client/net/netutil/WebSocketAsyncResult.h"

#include "client/net/netutil/WebSocket.h"

namespace KrelGame::Network {

WebSocketAsyncResult::WebSocketAsyncResult(std::shared_ptr<WebSocket> socket) : webSocket(std::move(socket)) {}

bool WebSocketAsyncResult::IsCompleted() const {
    return webSocket && webSocket->ReadyState() == WebSocketState::Open;
}

}  // namespace KrelGame::Network

#pragma once
// The game connection's transport: one binary WebSocket message per packet.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/net/netutil/TcpClientBase.h"
#include "engine/core/Event.h"

namespace KrelGame::Network {

class WebSocket;
struct WebSocketMessage;

class TcpClientWebSocket : public TcpClientBase {
public:
    // `host` carries the scheme: "ws://server" or "wss://server".
    TcpClientWebSocket(std::string host, int32_t port, bool compress);
    ~TcpClientWebSocket() override;

    bool Connected() const override;
    // The link carries packets in the clear: keys are ignored.
    void SetKey(const std::vector<uint8_t>& key) override {}
    bool PostSend(std::vector<uint8_t> data) override;
    bool Connect() override;
    std::shared_ptr<IAsyncResult> ConnectAsync() override;
    bool Close() override;
    engine::Routine CloseAsync() override;

    // Extra trusted roots for wss:// (a PEM file); server certificates and
    // host names are always verified.
    static void SetExtraCaFile(std::string path);

private:
    void InitWebSocket();
    bool CloseSocket();
    void ForceClose();
    void ResetSocket();

    void OnOpen();
    void OnMessage(WebSocketMessage&& message);
    void OnClose(uint16_t code, const std::string& reason);
    void OnError(const std::string& message);

    bool _closed = false;           // the socket's close event came
    bool _closeRequested = false;   // a close of the current socket is under way
    std::shared_ptr<WebSocket> _socket;
    std::mutex _lock;  // the close decision
    engine::EventHandle _onOpen = 0, _onClose = 0, _onError = 0;
};

}  // namespace KrelGame::Network

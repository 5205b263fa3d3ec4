#include "client/net/netutil/TcpClientWebSocket.h"

#include <exception>

#include "client/net/netutil/WebSocket.h"
#include "client/net/netutil/WebSocketAsyncResult.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::Network {

TcpClientWebSocket::TcpClientWebSocket(std::string host, int32_t port, bool compress)
    : TcpClientBase(std::move(host), port, compress) {
    engine::Log::Info(engine::Format("TcpClientWebSocket,{0},{1},{2}", _host, _port, compress));
}

TcpClientWebSocket::~TcpClientWebSocket() {
    // The socket may outlive us (a connect result holds it): no event may reach us after this.
    ResetSocket();
}

bool TcpClientWebSocket::Connected() const {
    if (_closed || !_socket) return false;
    auto state = _socket->ReadyState();
    return state == WebSocketState::Open || state == WebSocketState::Closing;
}

void TcpClientWebSocket::InitWebSocket() {
    std::string address = engine::Format("{0}:{1}", _host, _port);
    _socket = WebSocket::Create(address);
    _onOpen = _socket->OnOpen.Add([this] { OnOpen(); });
    _socket->MessageSink = [this](WebSocketMessage&& m) { OnMessage(std::move(m)); };
    _onClose = _socket->OnClose.Add([this](uint16_t code, const std::string& reason) { OnClose(code, reason); });
    _onError = _socket->OnError.Add([this](const std::string& message) { OnError(message); });
}

std::shared_ptr<IAsyncResult> TcpClientWebSocket::ConnectAsync() {
    auto result = std::make_shared<WebSocketAsyncResult>();
    try {
        if (!_socket) InitWebSocket();
        result->webSocket = _socket;
        _socket->ConnectAsync();
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        ForceClose();
    }
    return result;
}

bool TcpClientWebSocket::PostSend(std::vector<uint8_t> data) {
    if (!_socket) return false;
    try {
        _socket->SendAsync(std::move(data));
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        ForceClose();
        return false;
    }
}

bool TcpClientWebSocket::Connect() { return false; }

bool TcpClientWebSocket::Close() {
    engine::Log::Error("TcpClientWebSocket not support Close synchronous");
    return false;
}

engine::Routine TcpClientWebSocket::CloseAsync() {
    // Stay alive until the close event came, even if the owner lets go meanwhile.
    auto self = weak_from_this().lock();
    std::shared_ptr<WebSocket> socket = _socket;
    if (!socket) co_return;
    // Any number of closes may overlap: the first asks the socket, every one
    // waits for the same close event, and the first to see it releases the
    // socket, once. The others find it released and end too.
    if (!_closeRequested) {
        if (!CloseSocket()) {
            _closed = false;
            ResetSocket();
            co_return;
        }
        _closeRequested = true;
    }
    while (_socket == socket && !_closed) co_await engine::NextFrame{};
    if (_socket == socket) {
        // Cleared, so that the next ConnectAsync starts afresh.
        _closed = false;
        ResetSocket();
    }
}

bool TcpClientWebSocket::CloseSocket() {
    std::lock_guard lock(_lock);
    if (_closed || !_socket || _socket->ReadyState() == WebSocketState::Closed) return false;
    _socket->CloseAsync();
    return true;
}

void TcpClientWebSocket::ForceClose() {
    if (_closeRequested) return;  // a close under way finishes it
    if (CloseSocket()) {
        _closeRequested = true;  // the close event finishes it
        return;
    }
    _closed = false;
    ResetSocket();
}

void TcpClientWebSocket::ResetSocket() {
    if (!_socket) return;
    _socket->OnOpen.Remove(_onOpen);
    _socket->MessageSink = nullptr;
    _socket->OnClose.Remove(_onClose);
    _socket->OnError.Remove(_onError);
    _onOpen = _onClose = _onError = 0;
    _socket.reset();
    _closeRequested = false;
}

void TcpClientWebSocket::OnOpen() {
    engine::Log::Info(engine::Format("OnConnectCallback {0},{1}", _host, _port));
}

void TcpClientWebSocket::OnMessage(WebSocketMessage&& message) {
    if (!message.binary) return;  // the protocol is binary only
    try {
        EnqueuePacket(UnpackPacket(std::move(message.data)));
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

void TcpClientWebSocket::OnClose(uint16_t code, const std::string& reason) {
    engine::Log::Info(engine::Format("OnClose {0},{1}", CloseStatusName(code), code));
    _closed = true;
}

void TcpClientWebSocket::OnError(const std::string& message) {
    engine::Log::Error("WebSocket error: " + message);
}

void TcpClientWebSocket::SetExtraCaFile(std::string path) { WebSocket::SetExtraCaFile(std::move(path)); }

}  // namespace KrelGame::Network

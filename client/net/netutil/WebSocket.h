#pragma once
// The WebSocket client the transports sit on: ws:// and wss:// addresses,
// binary and text messages, asynchronous connect, send and close.
//
// Network work runs on a background I/O thread; every event is raised on the
// main thread (through engine::MainThreadQueue), and the state seen by
// ReadyState() moves only there, in step with the events. After a failed
// connect, a dropped link or a requested close the socket ends in Closed and
// raises OnClose exactly once. A socket is used for one connection only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace KrelGame::Network {

enum class WebSocketState : int32_t { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

// Close codes of the protocol, and the names the log prints for them.
enum class CloseStatusCode : uint16_t {
    Normal = 1000,
    Away = 1001,
    ProtocolError = 1002,
    UnsupportedData = 1003,
    Undefined = 1004,
    NoStatus = 1005,
    Abnormal = 1006,
    InvalidData = 1007,
    PolicyViolation = 1008,
    TooBig = 1009,
    MandatoryExtension = 1010,
    ServerError = 1011,
    TlsHandshakeFailure = 1015,
};
// "Normal", "Abnormal", ...; an unlisted code prints as its number.
std::string CloseStatusName(uint16_t code);

struct WebSocketMessage {
    bool binary = true;
    std::vector<uint8_t> data;
};

class WebSocket : public std::enable_shared_from_this<WebSocket> {
public:
    // Largest message accepted; a bigger one fails the connection (TooBig).
    static constexpr size_t kMaxMessageBytes = 16u * 1024u * 1024u;

    // Throws std::invalid_argument unless the address is ws://host[:port][/path]
    // or wss://host[:port][/path].
    static std::shared_ptr<WebSocket> Create(const std::string& address);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    const std::string& Address() const { return address_; }
    WebSocketState ReadyState() const { return state_; }

    // Starts the connect. Ignored while connecting, open or closing; throws
    // std::logic_error on a closed socket (make a new one).
    void ConnectAsync();
    // Queues one binary message. Throws std::logic_error unless the socket is
    // open; while closing the message is dropped.
    void SendAsync(std::vector<uint8_t> data);
    // Starts the close: the close handshake when open, an abort while
    // connecting. Nothing happens when already closing or closed.
    void CloseAsync();

    engine::Event<> OnOpen;
    engine::Event<const WebSocketMessage&> OnMessage;
    // One owner that takes each message over instead of OnMessage (the game
    // connection's transport): no copy and no handler snapshot per message.
    std::function<void(WebSocketMessage&&)> MessageSink;
    engine::Event<uint16_t /*code*/, const std::string& /*reason*/> OnClose;
    engine::Event<const std::string& /*message*/> OnError;

    // A PEM file of extra trusted roots for wss:// (tests use their own CA);
    // the system's roots stay trusted. Empty: none. Read at each connect.
    static void SetExtraCaFile(std::string path);
    static std::string ExtraCaFile();

    // Implementation detail shared with the I/O side.
    struct Channel;

private:
    explicit WebSocket(std::string address);
    void Deliver();

    std::string address_;
    WebSocketState state_ = WebSocketState::Connecting;
    bool started_ = false;
    std::shared_ptr<Channel> channel_;
};

}  // namespace KrelGame::Network

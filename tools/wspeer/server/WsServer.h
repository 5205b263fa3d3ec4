#pragma once
// A small in-process WebSocket server for tests and the local peers.
//
// Listens on 127.0.0.1 (port 0 picks a free port), plain ws:// or, with a
// certificate and key, wss://. It runs on a thread of its own: every callback
// is called on that thread, one at a time, in arrival order per connection.
// Send/SendText/Close/Drop may be called from any thread, callbacks included.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace krel::tools {

class WsServer {
public:
    using ConnId = uint64_t;

    struct Options {
        // PEM files; both set makes the server speak wss://.
        std::string certFile;
        std::string keyFile;
        // Larger messages fail the connection (close code 1009).
        size_t maxMessageBytes = 16u * 1024u * 1024u;
    };

    WsServer();
    explicit WsServer(Options options);
    ~WsServer();  // stops
    WsServer(const WsServer&) = delete;
    WsServer& operator=(const WsServer&) = delete;

    // Set before Start. OnAccept runs once the WebSocket handshake is done;
    // OnClose runs once per accepted connection, whatever ended it. What the
    // callbacks touch must live until Stop() has returned.
    void OnAccept(std::function<void(ConnId)> fn);
    void OnBinary(std::function<void(ConnId, const std::vector<uint8_t>&)> fn);
    void OnText(std::function<void(ConnId, const std::string&)> fn);
    void OnClose(std::function<void(ConnId)> fn);

    // Starts listening; returns the port. Throws std::runtime_error when the
    // port or the certificate cannot be used.
    uint16_t Start(uint16_t port = 0);
    uint16_t Port() const;
    bool Secure() const;
    // "ws://127.0.0.1:<port>" or "wss://...".
    std::string Url() const;
    // The scheme and host without the port, as the client's server lists
    // carry it: "ws://127.0.0.1".
    std::string HostWithScheme() const;

    // Queue one message; false when the connection is unknown or gone.
    bool Send(ConnId conn, std::vector<uint8_t> bytes);
    bool SendText(ConnId conn, std::string text);
    // Close handshake after the queued messages went out.
    void Close(ConnId conn, uint16_t code = 1000);
    // Abrupt TCP close, no close frame.
    void Drop(ConnId conn);

    // While set, new TCP connections are accepted and closed at once, before
    // any handshake; each such connection counts in RefusedCount.
    void SetRefuseConnections(bool refuse);
    size_t RefusedCount() const;
    // Connections whose handshake finished and that have not ended yet.
    size_t ConnectionCount() const;
    std::vector<ConnId> Connections() const;

    // Drops every connection and stops the thread; no callback runs after it.
    void Stop();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace krel::tools

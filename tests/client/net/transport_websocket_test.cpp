// The WebSocket transport against WsServer on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "TransportHarness.h"
#include "client/net/netutil/TcpClientWebSocket.h"
#include "client/net/netutil/WebSocket.h"
#include "engine/core/Log.h"
#include "tools/wspeer/server/WsServer.h"

using namespace KrelGame::Network;
using krel::test::TransportFrames;
using krel::tools::WsServer;

namespace {

using Bytes = std::vector<uint8_t>;

// What a server saw, readable from the test thread.
struct Seen {
    mutable std::mutex mutex;
    std::vector<WsServer::ConnId> accepted, closed;
    std::vector<Bytes> binary;

    void Hook(WsServer& server) {
        server.OnAccept([this](WsServer::ConnId id) {
            std::lock_guard lock(mutex);
            accepted.push_back(id);
        });
        server.OnBinary([this](WsServer::ConnId, const Bytes& b) {
            std::lock_guard lock(mutex);
            binary.push_back(b);
        });
        server.OnClose([this](WsServer::ConnId id) {
            std::lock_guard lock(mutex);
            closed.push_back(id);
        });
    }
    size_t Accepted() const { std::lock_guard lock(mutex); return accepted.size(); }
    size_t Closed() const { std::lock_guard lock(mutex); return closed.size(); }
    size_t Binary() const { std::lock_guard lock(mutex); return binary.size(); }
    WsServer::ConnId First() const { std::lock_guard lock(mutex); return accepted.at(0); }
};

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override { TcpClientWebSocket::SetExtraCaFile(""); }
    void TearDown() override { TcpClientWebSocket::SetExtraCaFile(""); }

    // Connects `t` with frames of dt 0; true once open.
    bool Connect(TcpClientWebSocket& t) {
        auto result = t.ConnectAsync();
        return frames.Until([&] { return result->IsCompleted(); }) && t.Connected();
    }
    void Close(TcpClientWebSocket& t) {
        auto r = t.CloseAsync();
        ASSERT_TRUE(frames.Run(r));
    }

    engine::ScopedLogCapture log;
    TransportFrames frames;
};

std::shared_ptr<TcpClientWebSocket> MakeTransport(const WsServer& server, const std::string& host = "") {
    return std::make_shared<TcpClientWebSocket>(host.empty() ? server.HostWithScheme() : host, server.Port(), false);
}

TEST_F(TransportTest, ConnectSendReceiveAndClose) {
    Seen seen;  // outlives the server: its callbacks run until Stop
    WsServer server;
    seen.Hook(server);
    server.Start();
    auto t = MakeTransport(server);
    EXPECT_TRUE(log->Has("TcpClientWebSocket,ws://127.0.0.1," + std::to_string(server.Port()) + ",False"));

    t->Send(Bytes{1, 2, 3});  // not connected yet: dropped silently
    ASSERT_TRUE(Connect(*t));
    EXPECT_TRUE(log->Has("OnConnectCallback ws://127.0.0.1," + std::to_string(server.Port())));
    ASSERT_TRUE(frames.Until([&] { return seen.Accepted() == 1; }));

    Bytes packet{7, 0, 1, 0, 0, 0, 0xAA, 0xBB};
    t->Send(packet);
    t->Send(Bytes{});
    ASSERT_TRUE(frames.Until([&] { return seen.Binary() == 2; }));
    {
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(seen.binary[0], packet);
        EXPECT_TRUE(seen.binary[1].empty());
    }

    // A text message never reaches the queue; binary ones arrive whole and in order.
    auto conn = seen.First();
    server.SendText(conn, "hello");
    server.Send(conn, Bytes{9, 8, 7});
    server.Send(conn, Bytes(70000, 0x5A));
    ASSERT_TRUE(frames.Until([&] { return t->PendingPackets() == 2; }));
    EXPECT_EQ(t->DequeuePacket(), Bytes({9, 8, 7}));
    EXPECT_EQ(t->DequeuePacket(), Bytes(70000, 0x5A));
    EXPECT_FALSE(t->DequeuePacket().has_value());

    Close(*t);
    EXPECT_TRUE(log->Has("OnClose Normal,1000"));
    EXPECT_FALSE(t->Connected());
    ASSERT_TRUE(frames.Until([&] { return seen.Closed() == 1; }));
}

TEST_F(TransportTest, SetKeyLeavesBytesUnchanged) {
    Seen seen;  // outlives the server: its callbacks run until Stop
    WsServer server;
    seen.Hook(server);
    server.Start();
    auto t = MakeTransport(server);
    t->SetKey(Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(Connect(*t));
    ASSERT_TRUE(frames.Until([&] { return seen.Accepted() == 1; }));
    t->SetKey(Bytes{'s', 'e', 'c', 'r', 'e', 't'});
    Bytes payload{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
    t->Send(payload);
    server.Send(seen.First(), payload);
    ASSERT_TRUE(frames.Until([&] { return seen.Binary() == 1 && t->PendingPackets() == 1; }));
    EXPECT_EQ(seen.binary[0], payload);
    EXPECT_EQ(t->DequeuePacket(), payload);
    Close(*t);
}

// However the link ends from the server's side, the transport reports it
// closed once, and a close afterwards returns at once, ready to connect again.
TEST_F(TransportTest, ServerEndsTheLink) {
    struct Case {
        const char* name;
        bool drop;
        uint16_t code;
        const char* line;
        bool error;
    };
    const Case cases[] = {
        {"close", false, 1000, "OnClose Normal,1000", false},
        {"close going away", false, 1001, "OnClose Away,1001", false},
        {"drop", true, 0, "OnClose Abnormal,1006", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        Seen seen;  // outlives the server: its callbacks run until Stop
        WsServer server;
        seen.Hook(server);
        server.Start();
        auto t = MakeTransport(server);
        ASSERT_TRUE(Connect(*t));
        ASSERT_TRUE(frames.Until([&] { return seen.Accepted() == 1; }));
        if (c.drop) server.Drop(seen.First());
        else server.Close(seen.First(), c.code);
        ASSERT_TRUE(frames.Until([&] { return log->Has(c.line); }));
        EXPECT_FALSE(t->Connected());
        EXPECT_EQ(log->CountPart("OnClose "), 1u);
        EXPECT_EQ(log->CountPart("WebSocket error: ") > 0, c.error);

        auto r = t->CloseAsync();
        EXPECT_FALSE(r.MoveNext()) << "closing a closed transport must not wait";
        ASSERT_TRUE(Connect(*t));
        ASSERT_TRUE(frames.Until([&] { return seen.Accepted() == 2; }));
        Close(*t);
        EXPECT_EQ(log->CountPart("OnClose "), 2u);
    }
}

// Stopping the server drops its links; nothing reaches the callbacks afterwards.
TEST_F(TransportTest, ServerStopDropsItsConnections) {
    Seen seen;
    WsServer server;
    seen.Hook(server);
    server.Start();
    auto t = MakeTransport(server);
    ASSERT_TRUE(Connect(*t));
    ASSERT_TRUE(frames.Until([&] { return seen.Accepted() == 1; }));
    auto conn = seen.First();
    server.Stop();
    EXPECT_EQ(seen.Closed(), 0u);
    EXPECT_EQ(server.ConnectionCount(), 0u);
    EXPECT_FALSE(server.Send(conn, Bytes{1}));
    EXPECT_FALSE(server.Send(conn + 100, Bytes{1}));
    ASSERT_TRUE(frames.Until([&] { return log->HasPart("OnClose "); }));
    EXPECT_FALSE(t->Connected());
    server.Stop();  // twice is harmless
}

// A failed connect ends in Closed with one close event; closing then returns at once.
TEST_F(TransportTest, FailedConnectsEndClosed) {
    krel::test::DeadPort dead;
    struct Case {
        const char* name;
        std::string host;
        const char* error;  // part of the logged failure
    };
    const Case cases[] = {
        {"refused", "ws://127.0.0.1", "WebSocket error: "},
        {"no scheme", "127.0.0.1", "Invalid WebSocket address"},
        {"other scheme", "http://127.0.0.1", "Invalid WebSocket address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        TcpClientWebSocket t(c.host, dead.port(), false);
        auto result = t.ConnectAsync();
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(frames.Until([&] { return log->HasPart(c.error); }));
        for (int i = 0; i < 5; ++i) frames.Frame();
        EXPECT_FALSE(result->IsCompleted());
        EXPECT_FALSE(t.Connected());
        // Ends at once, or as soon as the failed link's close event arrives
        // when it came in a later batch than the error.
        auto r = t.CloseAsync();
        EXPECT_TRUE(frames.Until([&] { return !r.MoveNext(); }));
    }
}

// Closing while the connect is still under way (a server that never answers)
// still ends with the close event, so the close routine does not hang.
TEST_F(TransportTest, CloseWhileConnecting) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);  // the kernel completes TCP; nobody speaks
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

    TcpClientWebSocket t("ws://127.0.0.1", ntohs(addr.sin_port), false);
    auto result = t.ConnectAsync();
    for (int i = 0; i < 20; ++i) frames.Frame();
    EXPECT_FALSE(result->IsCompleted());
    auto r = t.CloseAsync();
    ASSERT_TRUE(frames.Run(r));
    EXPECT_TRUE(log->HasPart("OnClose "));
    EXPECT_FALSE(t.Connected());
    ::close(fd);
}

// The WebSocket client itself: events on the main thread, in order, one close.
TEST_F(TransportTest, WebSocketEventsOnMainThread) {
    WsServer server;
    server.OnBinary([&](WsServer::ConnId id, const Bytes& b) { server.Send(id, b); });
    server.Start();
    auto socket = WebSocket::Create(server.Url() + "/game?x=1");
    std::vector<std::string> events;
    auto main = std::this_thread::get_id();
    bool offThread = false;
    auto note = [&](std::string what) {
        if (std::this_thread::get_id() != main) offThread = true;
        events.push_back(std::move(what));
    };
    socket->OnOpen.Add([&] { note("open"); });
    socket->OnMessage.Add([&](const WebSocketMessage& m) { note("message " + std::to_string(m.data.size())); });
    socket->OnClose.Add([&](uint16_t code, const std::string&) { note("close " + std::to_string(code)); });
    socket->OnError.Add([&](const std::string& e) { note("error " + e); });

    EXPECT_THROW(socket->SendAsync(Bytes{1}), std::logic_error);
    socket->ConnectAsync();
    EXPECT_EQ(socket->ReadyState(), WebSocketState::Connecting);
    ASSERT_TRUE(frames.Until([&] { return socket->ReadyState() == WebSocketState::Open; }));
    for (int i = 0; i < 3; ++i) socket->SendAsync(Bytes(size_t(i + 1), 1));
    ASSERT_TRUE(frames.Until([&] { return events.size() == 4; }));
    socket->CloseAsync();
    EXPECT_EQ(socket->ReadyState(), WebSocketState::Closing);
    socket->SendAsync(Bytes{1});  // dropped while closing
    ASSERT_TRUE(frames.Until([&] { return socket->ReadyState() == WebSocketState::Closed; }));
    for (int i = 0; i < 5; ++i) frames.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "message 1", "message 2", "message 3", "close 1000"}));
    EXPECT_FALSE(offThread);
    EXPECT_THROW(socket->ConnectAsync(), std::logic_error);
}

// wss:// verifies the chain against the configured CA and the host name.
TEST_F(TransportTest, SecureLinks) {
    const std::string certs = krel::test::CertDir();
    struct Case {
        const char* name;
        const char* serverCert;
        const char* host;
        bool trustTestCa;
        bool connects;
    };
    const Case cases[] = {
        {"trusted, by name", "localhost", "wss://localhost", true, true},
        {"trusted, by address", "localhost", "wss://127.0.0.1", true, true},
        {"unknown CA", "localhost", "wss://localhost", false, false},
        {"wrong host name", "otherhost", "wss://127.0.0.1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        WsServer::Options options;
        options.certFile = certs + "/test-" + c.serverCert + ".pem";
        options.keyFile = certs + "/test-" + c.serverCert + ".key";
        Seen seen;
        WsServer server(options);
        seen.Hook(server);
        server.OnBinary([&](WsServer::ConnId id, const Bytes& b) { server.Send(id, b); });
        server.Start();
        TcpClientWebSocket::SetExtraCaFile(c.trustTestCa ? certs + "/test-ca.pem" : "");
        auto t = MakeTransport(server, c.host);
        if (c.connects) {
            ASSERT_TRUE(Connect(*t));
            t->Send(Bytes{1, 2, 3, 4, 5, 6});
            ASSERT_TRUE(frames.Until([&] { return t->PendingPackets() == 1; }));
            EXPECT_EQ(t->DequeuePacket(), Bytes({1, 2, 3, 4, 5, 6}));
            Close(*t);
        } else {
            auto result = t->ConnectAsync();
            ASSERT_TRUE(frames.Until([&] { return log->HasPart("OnClose "); }));
            EXPECT_FALSE(result->IsCompleted());
            EXPECT_FALSE(t->Connected());
            EXPECT_TRUE(log->HasPart("WebSocket error: ")) << "the failure is reported";
            EXPECT_TRUE(log->Has("OnClose TlsHandshakeFailure,1015"));
            EXPECT_EQ(seen.Accepted(), 0u);
        }
    }
}

TEST_F(TransportTest, MissingCaFileFailsTheConnect) {
    WsServer::Options options;
    options.certFile = krel::test::CertDir() + "/test-localhost.pem";
    options.keyFile = krel::test::CertDir() + "/test-localhost.key";
    WsServer server(options);
    server.Start();
    TcpClientWebSocket::SetExtraCaFile(krel::test::CertDir() + "/no-such-ca.pem");
    auto t = MakeTransport(server, "wss://localhost");
    t->ConnectAsync();
    ASSERT_TRUE(frames.Until([&] { return log->HasPart("OnClose "); }));
    EXPECT_TRUE(log->HasPart("cannot load CA file"));
    EXPECT_FALSE(t->Connected());
}

TEST_F(TransportTest, OversizedMessageFailsTheLink) {
    Seen seen;  // outlives the server: its callbacks run until Stop
    WsServer server;
    seen.Hook(server);
    server.Start();
    auto t = MakeTransport(server);
    ASSERT_TRUE(Connect(*t));
    ASSERT_TRUE(frames.Until([&] { return seen.Accepted() == 1; }));
    server.Send(seen.First(), Bytes(WebSocket::kMaxMessageBytes + 1, 0));
    ASSERT_TRUE(frames.Until([&] { return log->HasPart("OnClose "); }));
    EXPECT_TRUE(log->Has("OnClose TooBig,1009"));
    EXPECT_FALSE(t->Connected());
    EXPECT_EQ(t->PendingPackets(), 0u);
}

// A hand-made peer: answers the upgrade correctly, then sends whatever it is given.
class RawPeer {
public:
    explicit RawPeer(std::string afterHandshake, bool goodHandshake = true)
        : reply_(std::move(afterHandshake)), good_(goodHandshake) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawPeer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    uint16_t port() const { return port_; }

private:
    void Serve() {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        std::string key;
        auto at = request.find("Sec-WebSocket-Key: ");
        if (at != std::string::npos) key = request.substr(at + 19, request.find("\r\n", at) - at - 19);
        std::string out;
        if (good_) {
            std::string magic = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
            unsigned char sha[SHA_DIGEST_LENGTH];
            SHA1(reinterpret_cast<const unsigned char*>(magic.data()), magic.size(), sha);
            unsigned char accept[64];
            EVP_EncodeBlock(accept, sha, SHA_DIGEST_LENGTH);
            out = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " + std::string(reinterpret_cast<char*>(accept)) + "\r\n\r\n";
        }
        out += reply_;
        ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
        while (::recv(c, buf, sizeof buf, 0) > 0) {
        }
        ::close(c);
    }

    std::string reply_;
    bool good_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

// Bad bytes from the peer end the link with an error, never a crash.
TEST_F(TransportTest, GarbageFromThePeer) {
    struct Case {
        const char* name;
        std::string bytes;
        bool handshake;
    };
    const Case cases[] = {
        {"masked server frame", std::string("\x82\x82\x01\x02\x03\x04\x05\x06", 8), true},
        {"length beyond the limit", std::string("\x82\x7f\x7f\xff\xff\xff\xff\xff\xff\xff", 10), true},
        {"not http", "SSH-2.0-nonsense\r\n\r\n", false},
        {"reserved opcode", std::string("\x83\x02hi", 4), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        RawPeer peer(c.bytes, c.handshake);
        TcpClientWebSocket t("ws://127.0.0.1", peer.port(), false);
        auto result = t.ConnectAsync();
        ASSERT_TRUE(frames.Until([&] { return log->HasPart("OnClose "); }));
        EXPECT_TRUE(log->HasPart("WebSocket error: "));
        EXPECT_FALSE(t.Connected());
        EXPECT_EQ(t.PendingPackets(), 0u);
        EXPECT_EQ(log->CountPart("OnClose "), 1u);
    }
}

}  // namespace

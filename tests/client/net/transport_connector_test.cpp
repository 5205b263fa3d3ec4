// The connector's attempts and waits, on the virtual clock, against real sockets.
#include <gtest/gtest.h>

#include "TransportHarness.h"
#include "client/net/netutil/TcpClientConnector.h"
#include "client/net/netutil/TcpClientWebSocket.h"
#include "engine/core/Log.h"
#include "tools/wspeer/server/WsServer.h"

using namespace KrelGame::Network;
using krel::test::TransportFrames;
using krel::tools::WsServer;

namespace {

std::string AttemptLine(int n) { return "第" + std::to_string(n) + "次尝试连接..."; }

class ConnectorTest : public ::testing::Test {
protected:
    // Runs the connector to its end. Frames move virtual time by `dt`, except
    // while real I/O is in flight (by default: between an attempt line and
    // its close event): then they stand still, so that no virtual deadline
    // runs out meanwhile. `onFrame` runs before every frame. Records the
    // virtual time of every attempt line.
    bool Run(TcpClientConnector& connector, std::function<void()> onFrame = {},
             std::function<bool()> inFlight = {}) {
        if (!inFlight) inFlight = [&] { return attempts.size() > log->CountPart("OnClose "); };
        auto routine = connector.Connect();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool first = true;  // the routine starts in a frame that moves no time
        while (!routine.IsDone()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (onFrame) onFrame();
            frames.Frame(&routine, first || inFlight() ? 0 : dt);
            first = false;
            for (size_t n = attempts.size() + 1; log->Has(AttemptLine(int(n))); ++n) attempts.push_back(frames.Now() - start);
        }
        return true;
    }

    engine::ScopedLogCapture log;
    TransportFrames frames;
    const double dt = 0.25;
    const double start = frames.Now();
    std::vector<double> attempts;  // virtual seconds since the start
};

TEST_F(ConnectorTest, FirstAttemptConnectsAtOnce) {
    WsServer server;
    server.Start();
    auto t = std::make_shared<TcpClientWebSocket>("ws://127.0.0.1", server.Port(), false);
    TcpClientConnector connector(t);
    auto routine = connector.Connect();
    ASSERT_TRUE(frames.Run(routine));  // frames of dt 0: the 2000 ms window cannot be what ended it
    EXPECT_TRUE(connector.Connected());
    EXPECT_TRUE(t->Connected());
    EXPECT_EQ(log->CountPart("次尝试连接..."), 1u);
    EXPECT_TRUE(log->Has(AttemptLine(1)));
    EXPECT_EQ(frames.Now(), start);
    auto close = t->CloseAsync();
    ASSERT_TRUE(frames.Run(close));
}

TEST_F(ConnectorTest, ThirdAttemptConnectsOnAFreshSocket) {
    WsServer server;
    server.SetRefuseConnections(true);
    server.Start();
    auto t = std::make_shared<TcpClientWebSocket>("ws://127.0.0.1", server.Port(), false);
    TcpClientConnector connector(t);
    ASSERT_TRUE(Run(connector, [&] {
        if (server.RefusedCount() == 2) server.SetRefuseConnections(false);
    }));
    EXPECT_TRUE(connector.Connected());
    EXPECT_TRUE(t->Connected());
    EXPECT_EQ(server.RefusedCount(), 2u);
    EXPECT_TRUE(frames.Until([&] { return server.ConnectionCount() == 1; }));
    // Each failed attempt waits out its 2 s window, then the next wait: 1 s, 2 s.
    EXPECT_EQ(attempts, (std::vector<double>{0, 3, 7}));
    auto close = t->CloseAsync();
    ASSERT_TRUE(frames.Run(close));
}

TEST_F(ConnectorTest, FiveRefusedAttemptsGiveUp) {
    krel::test::DeadPort dead;
    auto t = std::make_shared<TcpClientWebSocket>("ws://127.0.0.1", dead.port(), false);
    TcpClientConnector connector(t);
    ASSERT_TRUE(Run(connector));
    EXPECT_FALSE(connector.Connected());
    EXPECT_FALSE(t->Connected());
    EXPECT_EQ(attempts, (std::vector<double>{0, 3, 7, 13, 23}));
    EXPECT_EQ(frames.Now() - start, 25.0);
    EXPECT_EQ(log->CountPart("OnClose "), 5u) << "one socket and one close per attempt";
}

TEST_F(ConnectorTest, BadAddressFailsLikeAnUnansweredOne) {
    auto t = std::make_shared<TcpClientWebSocket>("tcp://127.0.0.1", 1, false);
    TcpClientConnector connector(t);
    ASSERT_TRUE(Run(connector, {}, [] { return false; }));
    EXPECT_FALSE(connector.Connected());
    EXPECT_EQ(attempts, (std::vector<double>{0, 3, 7, 13, 23}));
    EXPECT_EQ(log->CountPart("Invalid WebSocket address"), 5u);
}

// An attempt whose peer never answers is cut off after its window; the next
// attempt on the same transport connects.
TEST_F(ConnectorTest, UnansweredAttemptThenServer) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);  // TCP completes in the backlog; no WebSocket answer
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    uint16_t port = ntohs(addr.sin_port);

    WsServer server;
    auto t = std::make_shared<TcpClientWebSocket>("ws://127.0.0.1", port, false);
    TcpClientConnector connector(t);
    bool swapped = false;
    ASSERT_TRUE(Run(connector, [&] {
        if (!swapped && log->CountPart("OnClose ") == 1) {
            ::close(fd);
            server.Start(port);
            swapped = true;
        }
    }, [&] { return attempts.size() >= 2 && !log->HasPart("OnConnectCallback"); }));
    EXPECT_TRUE(connector.Connected());
    EXPECT_TRUE(t->Connected());
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_GE(attempts[1], 3.0);  // plus the frames the aborted socket took to report its close
    auto close = t->CloseAsync();
    ASSERT_TRUE(frames.Run(close));
    if (!swapped) ::close(fd);
}

}  // namespace

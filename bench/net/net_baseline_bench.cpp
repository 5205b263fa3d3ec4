// The baseline of the echo benchmark: a bare WebSocket client and echo server
// on 127.0.0.1 exchanging the same framed packets, one message per write.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <sys/socket.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "bench/net/EchoLoad.h"

namespace {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace asio = boost::asio;
using tcp = boost::asio::ip::tcp;
using Ws = websocket::stream<beast::tcp_stream>;

// A blocking echo server on its own thread and an asynchronous client on the benchmark's thread
// exchange framed packets over a loopback WebSocket. The client runs two handler chains on one
// io_context, one writing and one reading, so packets go out without waiting for their echoes. A
// frame is six head bytes, holding the id, the sequence number and two zeros, and then the encoded
// body. Connecting and the handshake come before the timed loop, and one connection serves all its
// iterations.
constexpr size_t kHeadBytes = 6;
constexpr uint16_t kScriptId = 101;

// Echoes every binary message of one connection, each with its own write.
class EchoServer {
public:
    // Port 0 lets the kernel pick a free port. The acceptor is already listening when the thread
    // starts, so a client may connect before Serve reaches accept.
    EchoServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { Serve(); });
    }
    ~EchoServer() {
        // Wakes an accept that never got its client.
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
        thread_.join();
    }
    uint16_t Port() const { return port_; }

private:
    void Serve() {
        beast::error_code ec;
        tcp::socket socket(io_);
        acceptor_.accept(socket, ec);
        if (ec) return;
        socket.set_option(tcp::no_delay(true), ec);  // as the game peer does
        if (ec) return;
        Ws ws(std::move(socket));
        ws.accept(ec);
        if (ec) return;
        ws.binary(true);
        beast::flat_buffer buffer;
        for (;;) {
            ws.read(buffer, ec);
            if (ec) return;
            ws.write(buffer.cdata(), ec);
            if (ec) return;
            // A read appends to what the buffer still holds, so without this the next echo would
            // carry the old message too.
            buffer.consume(buffer.size());
        }
    }

    asio::io_context io_{1};
    tcp::acceptor acceptor_;
    uint16_t port_ = 0;
    std::thread thread_;
};

// Writes every packet in turn while reading the echoes, on one I/O thread.
class EchoClient {
public:
    EchoClient(asio::io_context& io, uint16_t port, const std::vector<uint8_t>& body)
        : ws_(io), body_(body), deadline_(io) {
        tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        beast::get_lowest_layer(ws_).connect(endpoint);
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));  // as the client's transport does
        ws_.handshake("127.0.0.1:" + std::to_string(port), "/");
        ws_.binary(true);
    }

    // Sends `count` packets and waits for as many echoes; false on an error or a time-out.
    bool Run(asio::io_context& io, int count) {
        count_ = count;
        sent_ = 0;
        echoed_ = 0;
        failed_ = false;
        deadline_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(netbench::kTimeoutSeconds)));
        // Cancelling the timer also runs this handler, but with an error code, so a finished run
        // does not count as failed.
        deadline_.async_wait([this](beast::error_code ec) {
            if (!ec) Fail();
        });
        Read();
        Write();
        // The previous run ended for want of work and left the context stopped; without the
        // restart, run would return at once on the second iteration.
        io.restart();
        io.run();
        return !failed_ && echoed_ == count_;
    }

    void Close() {
        beast::error_code ec;
        ws_.close(websocket::close_code::normal, ec);
    }

private:
    void Write() {
        if (sent_ == count_ || failed_) return;
        ++sent_;
        // The sequence starts at 1 and wraps at 16 bits: packet 65536 carries 0 and packet 100000
        // carries 34464.
        uint16_t seq = uint16_t(sent_);
        current_.resize(kHeadBytes + body_.size());
        uint8_t head[kHeadBytes] = {uint8_t(kScriptId), uint8_t(kScriptId >> 8), uint8_t(seq), uint8_t(seq >> 8), 0, 0};
        std::memcpy(current_.data(), head, kHeadBytes);
        std::memcpy(current_.data() + kHeadBytes, body_.data(), body_.size());
        // A stream takes one outstanding write at a time and current_ must stay unchanged until it
        // completes, so the next packet is built in the completion handler.
        ws_.async_write(asio::buffer(current_), [this](beast::error_code ec, size_t) {
            if (ec) return Fail();
            Write();
        });
    }

    void Read() {
        ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
            if (ec) return Fail();
            auto data = buffer_.cdata();
            const auto* p = static_cast<const uint8_t*>(data.data());
            // An echo counts by its length and id; sequence and body are not compared. A frame
            // that does not count leaves the run waiting for the deadline.
            if (data.size() >= kHeadBytes && uint16_t(p[0] | p[1] << 8) == kScriptId) ++echoed_;
            buffer_.consume(buffer_.size());
            if (echoed_ == count_) {
                deadline_.cancel();
                return;
            }
            Read();
        });
    }

    // Cancelling the socket makes pending operations complete with an error. Their handlers come
    // back here and stop at the flag, and io.run can return.
    void Fail() {
        if (failed_) return;
        failed_ = true;
        deadline_.cancel();
        beast::get_lowest_layer(ws_).cancel();
    }

    Ws ws_;
    // Held by reference: the caller's vector must outlive the client, as body does in Baseline.
    const std::vector<uint8_t>& body_;
    asio::steady_timer deadline_;
    beast::flat_buffer buffer_;
    std::vector<uint8_t> current_;
    int count_ = 0;
    int sent_ = 0;
    int echoed_ = 0;
    bool failed_ = false;
};

void Baseline(benchmark::State& state) {
    const std::vector<uint8_t> body = netbench::EncodedBody();
    EchoServer server;
    asio::io_context io{1};
    std::optional<EchoClient> client;
    try {
        client.emplace(io, server.Port(), body);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        if (!client->Run(io, netbench::kMessages)) {
            state.SkipWithError("the echoes did not all come back");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * netbench::kMessages);
    // The close ends the server's blocking read, so Serve returns and the join in ~EchoServer can
    // finish.
    client->Close();
}

}  // namespace

// As many exchanges per repetition as the client side.
BENCHMARK(Baseline)
    ->Name("net_echo_100k/baseline")
    ->Iterations(3)
    ->Repetitions(netbench::kRepetitions)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

/*
 * Serves WebSocket connections from one I/O thread, over plain TCP or TLS. Start binds the port
 * and launches the thread; Impl::Accept turns each socket it keeps into a Conn, which shakes
 * hands, registers itself under an id, then reads messages into the callbacks while an outbox
 * sends replies one at a time. The public calls look a connection up by id under the mutex and run
 * their work on the I/O thread, so a connection's own state needs no lock. Stop closes the
 * acceptor, drops what is left and joins the thread.
 */
#include "tools/wspeer/server/WsServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace krel::tools {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr auto kHandshakeTimeout = std::chrono::seconds(10);

// A throwing callback is logged and the connection goes on.
template <class F>
void Guarded(F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    } catch (...) {
        engine::Log::Error("WsServer: a callback threw a non-standard exception");
    }
}

// Hides the stream type so that plain and TLS connections share one map. Run, Queue, Close and
// Drop touch unlocked state and must be called on the I/O thread.
class ConnBase : public std::enable_shared_from_this<ConnBase> {
public:
    virtual ~ConnBase() = default;
    virtual void Run() = 0;
    virtual void Queue(bool text, std::vector<uint8_t> bytes) = 0;
    virtual void Close(uint16_t code) = 0;
    virtual void Drop() = 0;
};

}  // namespace

// Connections point back here with a plain pointer: they live as handlers in
// `io`, which goes when this goes.
struct WsServer::Impl {
    Options options;
    // Declared ahead of acceptor and conns, so it is destroyed after them: their sockets refer to
    // it.
    net::io_context io{1};
    std::optional<ssl::context> tls;
    std::optional<tcp::acceptor> acceptor;
    std::thread thread;
    std::atomic<uint16_t> port{0};
    std::atomic<bool> refuse{false};
    std::atomic<size_t> refused{0};
    // Set once by Stop and never cleared. Handlers test it to avoid taking on new connections
    // while the server goes down.
    std::atomic<bool> stopping{false};
    bool started = false;

    std::function<void(ConnId)> onAccept;
    std::function<void(ConnId, const std::vector<uint8_t>&)> onBinary;
    std::function<void(ConnId, const std::string&)> onText;
    std::function<void(ConnId)> onClose;

    mutable std::mutex mutex;  // guards conns and nextId
    // Holds a strong reference, which keeps a registered connection alive between handlers; End
    // removes it.
    std::unordered_map<ConnId, std::shared_ptr<ConnBase>> conns;  // handshake done, not ended
    ConnId nextId = 1;
    // Every connection from accept to end, handshake or not (I/O thread only).
    std::unordered_map<ConnBase*, std::weak_ptr<ConnBase>> live;

    // Lets Stop wait with a time limit for the thread's loop to finish, which a plain join cannot
    // do.
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;

    // Returns a shared_ptr, so the caller may use the connection after the lock is released even
    // if it ends meanwhile. An ended connection still accepts calls and ignores them.
    std::shared_ptr<ConnBase> Find(ConnId id) const {
        std::lock_guard lock(mutex);
        auto it = conns.find(id);
        return it == conns.end() ? nullptr : it->second;
    }

    void Accept();
};

namespace {

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<ssl::stream<beast::tcp_stream>>;

// The handler of each asynchronous step holds a shared_ptr to the connection, so the stream and
// buffers outlive the operation using them. The flags only ever move forward, except writing_,
// which follows the outbox.
template <class Ws>
class Conn final : public ConnBase {
    static constexpr bool kTls = std::is_same_v<Ws, TlsWs>;

public:
    Conn(WsServer::Impl* server, tcp::socket socket) : server_(server) {
        if constexpr (kTls) {
            ws_.emplace(std::move(socket), *server_->tls);
        } else {
            ws_.emplace(std::move(socket));
        }
    }

    void Run() override {
        auto self = Self();
        // Bounds the TLS handshake: a client that connects and then stays silent fails after ten
        // seconds and is ended.
        beast::get_lowest_layer(*ws_).expires_after(kHandshakeTimeout);
        if constexpr (kTls) {
            ws_->next_layer().async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
                if (ec) return self->End();
                self->AcceptWs();
            });
        } else {
            AcceptWs();
        }
    }

    // Appends the message and starts the write chain if it is idle. After Close or the end of the
    // connection, messages are silently discarded.
    void Queue(bool text, std::vector<uint8_t> bytes) override {
        if (ended_ || closing_) return;
        outbox_.push_back({text, std::move(bytes)});
        if (!writing_) WriteNext();
    }

    void Close(uint16_t code) override {
        if (ended_ || closing_) return;
        closing_ = true;
        closeCode_ = code;
        // With a write in flight the close waits: WriteNext calls DoClose once the outbox is
        // empty. With A being written and B queued, B still goes out before the close frame.
        if (!writing_) DoClose();
    }

    void Drop() override {
        if (ended_) return;
        beast::get_lowest_layer(*ws_).close();
        End();
    }

private:
    struct Out {
        bool text;
        std::vector<uint8_t> bytes;
    };

    std::shared_ptr<Conn> Self() { return std::static_pointer_cast<Conn>(shared_from_this()); }

    void AcceptWs() {
        // From here the WebSocket layer keeps its own timeouts. The deadline Run set on the TCP
        // stream has to go first, or it would cut the connection ten seconds after it was
        // accepted.
        beast::get_lowest_layer(*ws_).expires_never();
        // The fields are the handshake limit, the idle limit and keep-alive pings. With no idle
        // limit and no pings, a quiet connection stays open indefinitely.
        websocket::stream_base::timeout opt{kHandshakeTimeout, websocket::stream_base::none(), false};
        ws_->set_option(opt);
        ws_->read_message_max(server_->options.maxMessageBytes);
        auto self = Self();
        ws_->async_accept([self](beast::error_code ec) {
            if (ec) return self->End();
            auto& server = *self->server_;
            // Stop may have begun during the handshake. accepted_ is still false, so the
            // connection goes without an id or any callback.
            if (server.stopping) return self->Drop();
            {
                // Registration comes before onAccept so that the callback can already Send to the
                // new id. The lock is released first, because Send takes the same mutex through
                // Find.
                std::lock_guard lock(server.mutex);
                self->id_ = server.nextId++;
                server.conns[self->id_] = self;
            }
            self->accepted_ = true;
            Guarded([&] { if (server.onAccept) server.onAccept(self->id_); });
            self->Read();
        });
    }

    // Keeps one read outstanding: the next starts only after the callback returns, which keeps
    // messages in order and makes a slow callback hold back further reading.
    void Read() {
        if (ended_) return;
        auto self = Self();
        ws_->async_read(buffer_, [self](beast::error_code ec, size_t) {
            if (self->ended_) return;
            if (ec) {
                if (self->closeStarted_) return;  // the close handler ends it
                return self->End();
            }
            auto data = self->buffer_.cdata();
            const auto* p = static_cast<const uint8_t*>(data.data());
            auto& server = *self->server_;
            if (self->ws_->got_text()) {
                // The payload is copied out before consume, which invalidates the pointer into the
                // buffer. Leftover bytes would otherwise be joined to the next message.
                std::string text(reinterpret_cast<const char*>(p), data.size());
                self->buffer_.consume(self->buffer_.size());
                Guarded([&] { if (server.onText) server.onText(self->id_, text); });
            } else {
                // One buffer for every message: the callback only borrows it.
                self->message_.assign(p, p + data.size());
                self->buffer_.consume(self->buffer_.size());
                Guarded([&] { if (server.onBinary) server.onBinary(self->id_, self->message_); });
            }
            self->Read();
        });
    }

    // Sends the outbox one message at a time, since a Beast stream allows only one write in
    // flight. Each completion calls back here until the outbox is empty, when a waiting close gets
    // its turn.
    void WriteNext() {
        if (ended_) return;
        if (outbox_.empty()) {
            writing_ = false;
            if (closing_) DoClose();
            return;
        }
        writing_ = true;
        // async_write only refers to the bytes, so they are parked in a member until the handler
        // runs.
        current_ = std::move(outbox_.front());
        outbox_.pop_front();
        ws_->text(current_.text);
        auto self = Self();
        ws_->async_write(net::buffer(current_.bytes), [self](beast::error_code ec, size_t) {
            if (self->ended_) return;
            if (ec) return self->End();
            self->WriteNext();
        });
    }

    void DoClose() {
        if (ended_ || closeStarted_) return;
        closeStarted_ = true;
        auto self = Self();
        // The result is ignored because the connection ends either way, whether or not the peer
        // answered the close frame.
        ws_->async_close(websocket::close_reason(closeCode_), [self](beast::error_code) { self->End(); });
    }

    // The single exit for errors, finished closes and drops. ended_ makes later calls do nothing,
    // so onClose cannot run twice. Callers must hold a shared_ptr, since erasing the entry in
    // conns may release the map's last reference.
    void End() {
        if (ended_) return;
        ended_ = true;
        beast::get_lowest_layer(*ws_).close();
        outbox_.clear();
        auto& server = *server_;
        server.live.erase(this);
        // A connection that failed before its handshake was done was never announced, so its end
        // is not reported either.
        if (!accepted_) return;
        {
            // The id is removed before onClose runs, so a Send to it from that callback returns
            // false. The lock is not held during the callback, which may call back into the
            // server.
            std::lock_guard lock(server.mutex);
            server.conns.erase(id_);
        }
        Guarded([&] { if (server.onClose) server.onClose(id_); });
    }

    WsServer::Impl* server_;
    // Optional because the constructor body builds it, with arguments that depend on the stream
    // type.
    std::optional<Ws> ws_;
    beast::flat_buffer buffer_;
    std::vector<uint8_t> message_;
    std::deque<Out> outbox_;
    Out current_;
    // Stays 0 until the handshake is done; real ids start at 1.
    WsServer::ConnId id_ = 0;
    uint16_t closeCode_ = 1000;
    bool accepted_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    bool ended_ = false;
};

}  // namespace

// Rearms itself after each attempt, failed ones included. The pending accept also gives io.run()
// work while no client is connected; once Stop closes the acceptor, the handler returns without
// rearming and the loop can run dry.
void WsServer::Impl::Accept() {
    auto* self = this;
    acceptor->async_accept([self](beast::error_code ec, tcp::socket socket) {
        if (self->stopping || !self->acceptor->is_open()) return;
        if (!ec) {
            if (self->refuse) {
                ++self->refused;
                beast::error_code ignored;
                socket.shutdown(tcp::socket::shutdown_both, ignored);
                socket.close(ignored);
            } else {
                // Replies go out as they are made, like a game server's.
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::shared_ptr<ConnBase> conn;
                if (self->tls) {
                    conn = std::make_shared<Conn<TlsWs>>(self, std::move(socket));
                } else {
                    conn = std::make_shared<Conn<PlainWs>>(self, std::move(socket));
                }
                // Listed before Run so that Stop can also find connections still in their
                // handshake. The entry is weak: the pending handlers own the connection.
                self->live[conn.get()] = conn;
                conn->Run();
            }
        }
        self->Accept();
    });
}

WsServer::WsServer() : WsServer(Options{}) {}

WsServer::WsServer(Options options) : impl_(std::make_shared<Impl>()) {
    impl_->options = std::move(options);
    if (impl_->options.certFile.empty() != impl_->options.keyFile.empty()) {
        throw std::runtime_error("WsServer: a certificate needs its key and a key its certificate");
    }
}

WsServer::~WsServer() { Stop(); }

void WsServer::OnAccept(std::function<void(ConnId)> fn) { impl_->onAccept = std::move(fn); }
void WsServer::OnBinary(std::function<void(ConnId, const std::vector<uint8_t>&)> fn) { impl_->onBinary = std::move(fn); }
void WsServer::OnText(std::function<void(ConnId, const std::string&)> fn) { impl_->onText = std::move(fn); }
void WsServer::OnClose(std::function<void(ConnId)> fn) { impl_->onClose = std::move(fn); }

uint16_t WsServer::Start(uint16_t port) {
    auto& impl = *impl_;
    if (impl.started) throw std::runtime_error("WsServer: already started");
    try {
        if (!impl.options.certFile.empty()) {
            impl.tls.emplace(ssl::context::tls_server);
            impl.tls->use_certificate_chain_file(impl.options.certFile);
            impl.tls->use_private_key_file(impl.options.keyFile, ssl::context::pem);
        }
        tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
        impl.acceptor.emplace(impl.io);
        impl.acceptor->open(endpoint.protocol());
        impl.acceptor->set_option(net::socket_base::reuse_address(true));
        impl.acceptor->bind(endpoint);
        impl.acceptor->listen(net::socket_base::max_listen_connections);
        // Read back from the socket, since a requested port of 0 is replaced by the one the system
        // picked.
        impl.port = impl.acceptor->local_endpoint().port();
    } catch (const std::exception& e) {
        // started is still false at this point, so a failed Start can be tried again, for instance
        // with another port. After a successful one it stays true, even past Stop.
        impl.acceptor.reset();
        throw std::runtime_error(std::string("WsServer: cannot start: ") + e.what());
    }
    impl.started = true;
    // The first accept must be pending before the thread runs: io.run() returns at once when it
    // has no work, and the loop would end.
    impl.Accept();
    // The thread shares ownership of Impl, so the state it uses stays valid until it exits.
    impl.thread = std::thread([impl = impl_] {
        for (;;) {
            try {
                // An exception leaves run() with the remaining work intact, so calling it again
                // resumes. A normal return means no work is left or the loop was stopped.
                impl->io.run();
                break;
            } catch (...) {
                // A throwing callback must not take the server down.
            }
        }
        std::lock_guard lock(impl->doneMutex);
        impl->done = true;
        impl->doneCv.notify_all();
    });
    return impl.port;
}

uint16_t WsServer::Port() const { return impl_->port; }
bool WsServer::Secure() const { return !impl_->options.certFile.empty(); }
std::string WsServer::HostWithScheme() const { return Secure() ? "wss://127.0.0.1" : "ws://127.0.0.1"; }
std::string WsServer::Url() const { return HostWithScheme() + ":" + std::to_string(Port()); }

// True means the message was handed over, not delivered: the connection may still end before it is
// written.
bool WsServer::Send(ConnId conn, std::vector<uint8_t> bytes) {
    auto c = impl_->Find(conn);
    if (!c) return false;
    // A reply from a callback is queued at once: no extra trip through the loop.
    if (impl_->io.get_executor().running_in_this_thread()) {
        c->Queue(false, std::move(bytes));
        return true;
    }
    net::post(impl_->io, [c, b = std::move(bytes)]() mutable { c->Queue(false, std::move(b)); });
    return true;
}

bool WsServer::SendText(ConnId conn, std::string text) {
    auto c = impl_->Find(conn);
    if (!c) return false;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // Posted even from a callback, so the text joins the outbox only after the running handler
    // returns.
    net::post(impl_->io, [c, b = std::move(bytes)]() mutable { c->Queue(true, std::move(b)); });
    return true;
}

void WsServer::Close(ConnId conn, uint16_t code) {
    if (auto c = impl_->Find(conn)) net::post(impl_->io, [c, code] { c->Close(code); });
}

void WsServer::Drop(ConnId conn) {
    if (auto c = impl_->Find(conn)) net::post(impl_->io, [c] { c->Drop(); });
}

void WsServer::SetRefuseConnections(bool refuse) { impl_->refuse = refuse; }
size_t WsServer::RefusedCount() const { return impl_->refused; }

size_t WsServer::ConnectionCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->conns.size();
}

std::vector<WsServer::ConnId> WsServer::Connections() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<ConnId> ids;
    for (auto& [id, conn] : impl_->conns) ids.push_back(id);
    return ids;
}

// Does nothing before Start, and a repeated call, such as the destructor's after an explicit Stop,
// returns at once. It waits for the I/O thread and joins it, so it must be called from another
// thread.
void WsServer::Stop() {
    auto impl = impl_;
    if (!impl->started || impl->stopping.exchange(true)) return;
    // The acceptor, live and the callbacks are used by the I/O thread without a lock, so they are
    // changed there too.
    net::post(impl->io, [impl] {
        beast::error_code ignored;
        impl->acceptor->close(ignored);
        // Drop leads to End, which erases from live. Collecting strong references first keeps that
        // from invalidating the iteration, and keeps each connection alive through its own Drop.
        std::vector<std::shared_ptr<ConnBase>> all;
        for (auto& [ptr, weak] : impl->live) {
            if (auto conn = weak.lock()) all.push_back(conn);
        }
        // No callbacks from here on: Stop's caller may be tearing down.
        impl->onAccept = nullptr;
        impl->onBinary = nullptr;
        impl->onText = nullptr;
        impl->onClose = nullptr;
        for (auto& conn : all) conn->Drop();
    });
    {
        // Let the dropped connections unwind; a handshake stuck in a timer is cut short.
        std::unique_lock lock(impl->doneMutex);
        if (!impl->doneCv.wait_for(lock, std::chrono::seconds(2), [&] { return impl->done; })) {
            impl->io.stop();
        }
    }
    if (impl->thread.joinable()) impl->thread.join();
}

}  // namespace krel::tools

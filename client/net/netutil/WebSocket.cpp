/*
 * Implements a client WebSocket whose handlers run on the main thread while its network work runs
 * on one shared I/O thread. The socket posts start, write and close requests to a session on that
 * thread; the session puts its results as events into a channel both sides hold, and Deliver hands
 * them out in order. The channel's mutex guards what both threads touch, while the socket's state
 * stays with the main thread and the session's with the I/O thread. A socket connects once: after
 * its close event a new one is needed.
 */
#include "client/net/netutil/WebSocket.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/core/Log.h"
#include "engine/core/Threads.h"

namespace KrelGame::Network {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

namespace {

// The connector gives up on an attempt long before these; they only keep a
// socket that nobody closes from hanging for ever.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
// After a protocol error the stream sends its close frame and, as a client,
// waits for the peer to hang up, with no timer of its own; a peer that never
// does would hold the link for ever. Checked this often, cut after two checks.
constexpr auto kWatchInterval = std::chrono::milliseconds(500);

// Guards the path below, which a session copies when it is constructed; a later change therefore
// affects new connections and leaves running ones alone.
std::mutex g_caMutex;
std::string g_extraCaFile;

struct Url {
    bool secure = false;
    std::string host;  // without brackets
    std::string port;
    std::string hostHeader;
    std::string target = "/";
};

// Tells addresses from names without a lookup. The TLS server name extension takes DNS names, so
// OnConnect leaves it out for a literal.
bool IsIpLiteral(const std::string& host) {
    boost::system::error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

Url ParseUrl(const std::string& address) {
    auto bad = [&](const char* why) {
        return std::invalid_argument("Invalid WebSocket address \"" + address + "\": " + why);
    };
    // Six characters cover the longer scheme; the copy is lowered just for the comparison, so the
    // path keeps its case.
    std::string lower = address.substr(0, std::min<size_t>(address.size(), 6));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    Url url;
    size_t pos;
    if (lower.rfind("wss://", 0) == 0) {
        url.secure = true;
        pos = 6;
    } else if (lower.rfind("ws://", 0) == 0) {
        pos = 5;
    } else {
        throw bad("the scheme must be ws:// or wss://");
    }
    size_t end = address.find_first_of("/?#", pos);
    std::string authority = address.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (end != std::string::npos) {
        std::string rest = address.substr(end);
        rest = rest.substr(0, rest.find('#'));
        if (rest.empty()) rest = "/";
        if (rest[0] != '/') rest = "/" + rest;
        url.target = rest;
    }
    // Host and target go into the text of the HTTP upgrade request, where a space or line break
    // would change its structure.
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7f) throw bad("blank or control character");
    }
    if (authority.find('@') != std::string::npos) throw bad("user information is not supported");
    std::string port;
    bool v6 = false;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) throw bad("unterminated IPv6 address");
        url.host = authority.substr(1, close - 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') throw bad("junk after the IPv6 address");
            port = after.substr(1);
        }
        v6 = true;
    } else {
        size_t colon = authority.rfind(':');
        if (colon != std::string::npos) {
            // First and last colon differ when there are several, as in "::1:80", where the port
            // could not be told from the address.
            if (authority.find(':') != colon) throw bad("IPv6 addresses need brackets");
            url.host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        } else {
            url.host = authority;
        }
    }
    if (url.host.empty()) throw bad("no host");
    const char* defaultPort = url.secure ? "443" : "80";
    if (port.empty()) {
        url.port = defaultPort;
    } else {
        // Five digits at most keep std::stoi from overflowing; an empty port was handled above.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            throw bad("the port is not a number");
        int n = std::stoi(port);
        if (n < 1 || n > 65535) throw bad("the port is out of range");
        // Written back from the number, so "00080" becomes "80" and compares equal to the default
        // port below.
        url.port = std::to_string(n);
    }
    url.hostHeader = v6 ? "[" + url.host + "]" : url.host;
    if (url.port != defaultPort) url.hostHeader += ":" + url.port;
    return url;
}

// One I/O thread serves every client socket of the process.
class IoThread {
public:
    static IoThread& Instance() {
        static IoThread instance;
        return instance;
    }
    net::io_context& Context() { return ctx_; }
    // Stopping makes run() return without waiting for open connections, and the join must come
    // before the context is destroyed, as the thread still uses it.
    ~IoThread() {
        guard_.reset();
        ctx_.stop();
        if (thread_.joinable()) thread_.join();
    }

private:
    // The work guard keeps run() from returning while no socket has anything pending; without it
    // the thread would end before the first connection.
    IoThread() : guard_(net::make_work_guard(ctx_)) {
        // Events are posted to the main-thread queue until the very end: make
        // sure it outlives this thread.
        engine::MainThreadQueue::Instance();
        // An exception from a handler leaves run(), so it is logged and the loop enters run()
        // again; otherwise one bad handler would end the I/O of every socket. A normal return
        // means the context was stopped.
        thread_ = std::thread([this] {
            for (;;) {
                try {
                    ctx_.run();
                    return;
                } catch (const std::exception& e) {
                    engine::Log::Exception(e);
                }
            }
        });
    }
    net::io_context ctx_{1};
    std::optional<net::executor_work_guard<net::io_context::executor_type>> guard_;
    std::thread thread_;
};

class SessionBase;

}  // namespace

// The meeting point of the two threads, owned jointly by the socket and its session so that either
// may go first. The mutex covers the events, the delivery flag, the outbox, the writing flag and
// the session handle; `front` is set once, before a session exists, and is read without it.
struct WebSocket::Channel {
    struct Event {
        enum Kind { Open, Message, Error, Close } kind = Open;
        WebSocketMessage message;
        uint16_t code = 0;
        std::string text;
    };

    std::mutex mutex;
    std::vector<Event> events;
    bool deliveryPosted = false;  // a Deliver is queued on the main thread and has not taken the events yet
    std::vector<Event> spare;  // main thread only: the last batch's storage, for the next one
    std::deque<std::vector<uint8_t>> outbox;
    bool writing = false;  // a write loop runs, or the close owns the stream
    // Weak: the session's pending operations own it, so that sessions still
    // in flight when the I/O context goes away at exit are freed with it
    // (a strong handle here and the session's own to us made a cycle).
    std::weak_ptr<SessionBase> session;  // cleared when the session ends
    std::weak_ptr<WebSocket> front;

    // From the I/O thread: queues an event and wakes the main thread once per batch.
    void Push(Event event) {
        // Three events pushed before the main thread gets to run cause one Post: the first finds
        // the flag clear, the other two just add to the batch. The post is made after the lock is
        // released.
        bool wake;
        {
            std::lock_guard lock(mutex);
            wake = !deliveryPosted;
            deliveryPosted = true;
            events.push_back(std::move(event));
        }
        if (wake) {
            // The weak handle lets a queued delivery outlive the socket: it then finds nothing and
            // its events are dropped.
            engine::MainThreadQueue::Instance().Post([weak = front] {
                if (auto socket = weak.lock()) socket->Deliver();
            });
        }
    }
};

namespace {

// Hides whether the stream is plain or TLS from the socket. These calls belong on the I/O thread,
// so the socket posts them instead of calling them directly.
class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    virtual ~SessionBase() = default;
    virtual void Start() = 0;
    virtual void WriteNext() = 0;
    virtual void RequestClose() = 0;
    virtual void Abort() = 0;
};

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<ssl::stream<beast::tcp_stream>>;

// One connection from name lookup to close. Its steps run on the single I/O thread, so the fields
// need no lock after construction. A pending operation captures the session and so keeps it alive,
// and its handler checks `finished_` first, because a completion may still arrive after Finish has
// cancelled the work.
template <class Ws>
class Session final : public SessionBase {
    static constexpr bool kTls = std::is_same_v<Ws, TlsStream>;
    using Event = WebSocket::Channel::Event;

public:
    // Runs on the thread that calls ConnectAsync, before anything is posted. A CA file that cannot
    // be loaded is remembered rather than thrown, so that Start reports it through the usual error
    // and close events.
    Session(net::io_context& io, Url url, std::shared_ptr<WebSocket::Channel> channel)
        : url_(std::move(url)), channel_(std::move(channel)), resolver_(io), watch_(io) {
        if constexpr (kTls) {
            ctx_.emplace(ssl::context::tls_client);
            ctx_->set_verify_mode(ssl::verify_peer);
            boost::system::error_code ec;
            ctx_->set_default_verify_paths(ec);
            std::string extra = WebSocket::ExtraCaFile();
            if (!extra.empty()) {
                ctx_->load_verify_file(extra, ec);
                if (ec) setupError_ = "cannot load CA file \"" + extra + "\": " + ec.message();
            }
            ws_.emplace(io, *ctx_);
        } else {
            ws_.emplace(io);
        }
    }

    void Start() override {
        if (finished_) return;
        if (!setupError_.empty()) {
            FailText(setupError_, uint16_t(CloseStatusCode::TlsHandshakeFailure));
            return;
        }
        auto self = Self();
        resolver_.async_resolve(url_.host, url_.port,
                                [self](beast::error_code ec, tcp::resolver::results_type results) {
                                    self->OnResolve(ec, std::move(results));
                                });
    }

    // Writes one message and is called again by its own completion, since the stream allows one
    // write at a time. With A and B queued, both move to `pending_` under one lock; a C sent
    // meanwhile waits in the outbox for the next swap.
    void WriteNext() override {
        if (finished_) return;
        bool have = false;
        if (pending_.empty()) {
            // The whole outbox at once: one lock per batch, not per message.
            std::lock_guard lock(channel_->mutex);
            if (!channel_->outbox.empty()) {
                pending_.swap(channel_->outbox);
            } else if (!closeRequested_) {
                // Cleared under the same lock that found the outbox empty. A sender therefore
                // either queued its message before this look or sees the flag clear and starts a
                // new loop, so no message is left lying. During a close the flag stays set.
                channel_->writing = false;
            }
        }
        if (!pending_.empty()) {
            // The stream reads from this buffer until the write completes, so it must stay
            // untouched until then.
            current_ = std::move(pending_.front());
            pending_.pop_front();
            have = true;
        }
        if (!have) {
            if (closeRequested_) DoClose();
            return;
        }
        auto self = Self();
        ws_->async_write(net::buffer(current_), [self](beast::error_code ec, size_t) {
            if (self->finished_) return;
            if (ec) {
                self->Fail(ec);
                return;
            }
            self->WriteNext();
        });
    }

    // Closes in order: what was queued before the request is still written, then the close
    // handshake starts. Further requests do nothing.
    void RequestClose() override {
        if (finished_ || closeRequested_) return;
        closeRequested_ = true;
        if (!open_) {
            // Still connecting: there is no handshake to close, just stop.
            Finish(uint16_t(CloseStatusCode::Abnormal), "");
            return;
        }
        bool idle;
        {
            std::lock_guard lock(channel_->mutex);
            // Taking the flag decides who closes. If no loop ran, this call does; if one did,
            // WriteNext finds both queues empty later and does it there.
            idle = !channel_->writing;
            channel_->writing = true;  // no new write loop from now on
        }
        if (idle) DoClose();  // otherwise the write loop closes once flushed
    }

    // Used when the socket object is gone, so there is no close handshake and no one left to
    // receive the events.
    void Abort() override {
        if (!finished_) Finish(uint16_t(CloseStatusCode::Abnormal), "");
    }

private:
    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (finished_) return;
        if (ec) return Fail(ec);
        auto& layer = beast::get_lowest_layer(*ws_);
        // One deadline covers the whole connect, however many resolved endpoints are tried in
        // turn.
        layer.expires_after(kConnectTimeout);
        auto self = Self();
        layer.async_connect(results, [self](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
    }

    void OnConnect(beast::error_code ec) {
        if (finished_) return;
        if (ec) return Fail(ec);
        // Game messages are small and each wants out at once: without this,
        // whether a write waits for the peer's ack depends on timing alone.
        beast::error_code ignored;
        beast::get_lowest_layer(*ws_).socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (kTls) {
            auto& stream = ws_->next_layer();
            if (!IsIpLiteral(url_.host) && !SSL_set_tlsext_host_name(stream.native_handle(), url_.host.c_str())) {
                return FailText("cannot set the TLS server name", uint16_t(CloseStatusCode::TlsHandshakeFailure));
            }
            // A valid chain alone would accept any site's certificate; this also requires it to
            // match the host asked for.
            stream.set_verify_callback(ssl::host_name_verification(url_.host));
            // Armed anew, so the TLS handshake gets its own ten seconds rather than what the TCP
            // connect left over.
            beast::get_lowest_layer(*ws_).expires_after(kConnectTimeout);
            auto self = Self();
            stream.async_handshake(ssl::stream_base::client, [self](beast::error_code ec) {
                if (self->finished_) return;
                if (ec) return self->Fail(ec, uint16_t(CloseStatusCode::TlsHandshakeFailure));
                self->Handshake();
            });
        } else {
            Handshake();
        }
    }

    void Handshake() {
        // The WebSocket layer has its own timer from here on, and a deadline left on the TCP layer
        // would cut an established link.
        beast::get_lowest_layer(*ws_).expires_never();
        // The limit covers the opening and closing handshakes. There is no idle timeout and no
        // keep-alive ping, so a quiet link stays up.
        websocket::stream_base::timeout opt{kHandshakeTimeout, websocket::stream_base::none(), false};
        ws_->set_option(opt);
        ws_->read_message_max(WebSocket::kMaxMessageBytes);
        ws_->binary(true);
        auto self = Self();
        ws_->async_handshake(url_.hostHeader, url_.target, [self](beast::error_code ec) {
            if (self->finished_) return;
            if (ec) return self->Fail(ec);
            self->open_ = true;
            // Pushed before the first read starts, so the open event precedes any message in the
            // queue.
            self->channel_->Push(Event{Event::Open, {}, 0, {}});
            self->Read();
            self->Watch();
        });
    }

    // Keeps one read outstanding while the link is up. Besides delivering messages, it is what
    // makes the stream answer pings and notice the peer's close.
    void Read() {
        auto self = Self();
        ws_->async_read(buffer_, [self](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void Watch() {
        watch_.expires_after(kWatchInterval);
        auto self = Self();
        watch_.async_wait([self](beast::error_code ec) {
            if (ec || self->finished_) return;
            // The stream is no longer open, yet the read has not ended and we did not start the
            // close. The first such check counts 1, the one 500 ms later counts 2 and cuts. Our
            // own close is left out, as the handshake timeout bounds it.
            if (!self->closeStarted_ && !self->ws_->is_open()) {
                if (++self->stuckChecks_ >= 2) {
                    self->cutStuck_ = true;
                    beast::get_lowest_layer(*self->ws_).close();  // the read completes now
                    return;
                }
            }
            self->Watch();
        });
    }

    void OnRead(beast::error_code ec) {
        if (finished_) return;
        // Must come before the error check: the error now merely reflects the cut made by Watch. A
        // close code received from the peer is preferred; without one the cause is given as a
        // protocol error.
        if (cutStuck_) {
            const auto& reason = ws_->reason();
            if (reason.code) return Finish(uint16_t(reason.code), std::string(reason.reason.c_str()));
            FailText("the peer broke the protocol and did not hang up", uint16_t(CloseStatusCode::ProtocolError));
            return;
        }
        if (ec) {
            if (closeStarted_) return;  // our close handshake finishes the session
            if (ec == websocket::error::closed) {
                const auto& reason = ws_->reason();
                // A close frame may carry no code, which the stream reports as zero.
                uint16_t code = reason.code ? uint16_t(reason.code) : uint16_t(CloseStatusCode::NoStatus);
                Finish(code, std::string(reason.reason.c_str()));
                return;
            }
            Fail(ec);
            return;
        }
        Event event{Event::Message, {}, 0, {}};
        event.message.binary = ws_->got_binary();
        // A flat buffer holds the message in one contiguous piece, so a single copy is enough. The
        // copy is needed because the buffer is emptied and reused by the next read.
        auto data = buffer_.cdata();
        const auto* bytes = static_cast<const uint8_t*>(data.data());
        event.message.data.assign(bytes, bytes + data.size());
        buffer_.consume(buffer_.size());
        channel_->Push(std::move(event));
        Read();
    }

    // Reached from RequestClose or from the end of the write loop. The session ends in the
    // completion handler, with Normal if the handshake succeeded and Abnormal if it failed or
    // timed out.
    void DoClose() {
        if (finished_ || closeStarted_) return;
        closeStarted_ = true;
        auto self = Self();
        ws_->async_close(websocket::close_code::normal, [self](beast::error_code ec) {
            if (self->finished_) return;
            self->Finish(uint16_t(ec ? CloseStatusCode::Abnormal : CloseStatusCode::Normal), "");
        });
    }

    // A zero code means it is derived from the error: a message over the size limit becomes
    // TooBig, other errors Abnormal.
    void Fail(beast::error_code ec, uint16_t code = 0) {
        if (code == 0) {
            code = ec == websocket::error::message_too_big ? uint16_t(CloseStatusCode::TooBig)
                                                           : uint16_t(CloseStatusCode::Abnormal);
        }
        FailText(ec.message(), code);
    }

    void FailText(const std::string& message, uint16_t code) {
        if (finished_) return;
        // Once a close was asked for, a broken link is no news, so just the close event follows.
        // Otherwise the error comes first and the close after it.
        if (!closeRequested_) channel_->Push(Event{Event::Error, {}, 0, message});
        Finish(code, "");
    }

    // Ends the session: the socket is shut, the channel let go, and the one
    // close event queued.
    void Finish(uint16_t code, std::string reason) {
        // Callers check this flag before they come here, which is what keeps the close event
        // single. It is set first so that handlers of the operations cancelled below return at
        // once.
        finished_ = true;
        resolver_.cancel();
        watch_.cancel();
        beast::get_lowest_layer(*ws_).close();
        {
            std::lock_guard lock(channel_->mutex);
            // From here SendAsync finds the session expired and drops its data instead of filling
            // an outbox that nobody empties.
            channel_->session.reset();
            channel_->outbox.clear();
        }
        pending_.clear();
        channel_->Push(Event{Event::Close, {}, code, std::move(reason)});
    }

    Url url_;
    std::shared_ptr<WebSocket::Channel> channel_;
    // Declared before the stream, which refers to it, so that it is destroyed after the stream.
    std::optional<ssl::context> ctx_;
    std::string setupError_;
    tcp::resolver resolver_;
    net::steady_timer watch_;
    std::optional<Ws> ws_;
    beast::flat_buffer buffer_;
    std::vector<uint8_t> current_;
    std::deque<std::vector<uint8_t>> pending_;  // taken from the outbox, not yet written
    bool open_ = false;
    // Set when the close is asked for, while `closeStarted_` marks the handshake itself; between
    // the two the queued messages are flushed.
    bool closeRequested_ = false;
    bool closeStarted_ = false;
    bool finished_ = false;
    bool cutStuck_ = false;
    int stuckChecks_ = 0;
};

}  // namespace

// Gives a readable name for the log; a code without a case here comes back as its digits.
std::string CloseStatusName(uint16_t code) {
    switch (CloseStatusCode(code)) {
        case CloseStatusCode::Normal: return "Normal";
        case CloseStatusCode::Away: return "Away";
        case CloseStatusCode::ProtocolError: return "ProtocolError";
        case CloseStatusCode::UnsupportedData: return "UnsupportedData";
        case CloseStatusCode::Undefined: return "Undefined";
        case CloseStatusCode::NoStatus: return "NoStatus";
        case CloseStatusCode::Abnormal: return "Abnormal";
        case CloseStatusCode::InvalidData: return "InvalidData";
        case CloseStatusCode::PolicyViolation: return "PolicyViolation";
        case CloseStatusCode::TooBig: return "TooBig";
        case CloseStatusCode::MandatoryExtension: return "MandatoryExtension";
        case CloseStatusCode::ServerError: return "ServerError";
        case CloseStatusCode::TlsHandshakeFailure: return "TlsHandshakeFailure";
    }
    return std::to_string(code);
}

std::shared_ptr<WebSocket> WebSocket::Create(const std::string& address) {
    ParseUrl(address);  // refuse a bad address before anything exists
    std::shared_ptr<WebSocket> socket(new WebSocket(address));
    // Cannot be done in the constructor, because no shared_ptr owns the object yet at that point.
    socket->channel_->front = socket;
    return socket;
}

WebSocket::WebSocket(std::string address)
    : address_(std::move(address)), channel_(std::make_shared<Channel>()) {}

// The session is aborted by a posted call, since its fields belong to the I/O thread; the captured
// handle keeps it alive until that call has run.
WebSocket::~WebSocket() {
    std::shared_ptr<SessionBase> session;
    {
        std::lock_guard lock(channel_->mutex);
        session = channel_->session.lock();
    }
    if (session) net::post(IoThread::Instance().Context(), [session] { session->Abort(); });
}

// Starts the one session this socket will have. A repeated call has no effect while the first is
// under way or open; after the close event, or after a close before any start, it throws
// std::logic_error.
void WebSocket::ConnectAsync() {
    if (state_ == WebSocketState::Closed || (state_ == WebSocketState::Closing && !started_)) {
        throw std::logic_error("WebSocket is closed: " + address_);
    }
    if (started_) return;
    started_ = true;
    Url url = ParseUrl(address_);
    auto& io = IoThread::Instance().Context();
    std::shared_ptr<SessionBase> session;
    if (url.secure) {
        session = std::make_shared<Session<TlsStream>>(io, std::move(url), channel_);
    } else {
        session = std::make_shared<Session<PlainStream>>(io, std::move(url), channel_);
    }
    {
        std::lock_guard lock(channel_->mutex);
        // Stored before Start is posted, so a close or send that follows finds the session. The
        // channel's handle is weak; the posted call holds the owning one.
        channel_->session = session;
    }
    net::post(io, [session] { session->Start(); });
}

// Queues a message from the main thread. While closing it is dropped silently; before the open
// event or after the close event the call throws.
void WebSocket::SendAsync(std::vector<uint8_t> data) {
    if (state_ == WebSocketState::Closing) return;
    if (state_ != WebSocketState::Open) throw std::logic_error("WebSocket is not open: " + address_);
    std::shared_ptr<SessionBase> kick;
    {
        std::lock_guard lock(channel_->mutex);
        if (channel_->session.expired()) return;  // already ended; the close event is on its way
        channel_->outbox.push_back(std::move(data));
        // The flag is set here, under the lock, and not by the loop itself, so that several sends
        // in a row start one write loop.
        if (!channel_->writing) {
            channel_->writing = true;
            kick = channel_->session.lock();
        }
    }
    if (kick) net::post(IoThread::Instance().Context(), [kick] { kick->WriteNext(); });
}

// The state changes at once, which stops further sends, but received messages are still delivered
// until the close event arrives.
void WebSocket::CloseAsync() {
    if (state_ == WebSocketState::Closing || state_ == WebSocketState::Closed) return;
    state_ = WebSocketState::Closing;
    // No session exists to report the end, so the close event is queued here and takes the usual
    // path through Deliver.
    if (!started_) {
        channel_->Push(Channel::Event{Channel::Event::Close, {}, uint16_t(CloseStatusCode::Normal), {}});
        return;
    }
    std::shared_ptr<SessionBase> session;
    {
        std::lock_guard lock(channel_->mutex);
        session = channel_->session.lock();
    }
    if (session) net::post(IoThread::Instance().Context(), [session] { session->RequestClose(); });
}

void WebSocket::Deliver() {
    // The batch's storage goes back and forth with the channel's, so that a
    // busy link allocates nothing per delivery (a nested call makes its own).
    std::vector<Channel::Event> batch;
    batch.swap(channel_->spare);
    {
        // The lock is held for the swap alone: handlers may call SendAsync or CloseAsync, which
        // take the same mutex. With the flag cleared, an event pushed while they run posts a new
        // delivery.
        std::lock_guard lock(channel_->mutex);
        batch.swap(channel_->events);
        channel_->deliveryPosted = false;
    }
    auto keepAlive = shared_from_this();  // a handler may drop the last owner
    // A destructor does the return so that it also happens when a handler throws. It runs before
    // `keepAlive` is released, while the channel is sure to exist. Storage for up to 1024 events
    // is kept if it is larger than the spare.
    struct GiveBack {
        std::vector<Channel::Event>& batch;
        std::vector<Channel::Event>& spare;
        ~GiveBack() {
            batch.clear();
            // A burst's storage is let go rather than kept for the socket's life.
            if (batch.capacity() > spare.capacity() && batch.capacity() <= 1024) spare.swap(batch);
        }
    } giveBack{batch, channel_->spare};
    for (auto& event : batch) {
        switch (event.kind) {
            case Channel::Event::Open:
                // If CloseAsync was called while this event was queued, the state is already
                // Closing and must not go back to Open.
                if (state_ == WebSocketState::Connecting) state_ = WebSocketState::Open;
                OnOpen.Raise();
                break;
            case Channel::Event::Message:
                if (state_ == WebSocketState::Open || state_ == WebSocketState::Closing) {
                    // A sink takes the message by move and replaces the event; OnMessage is raised
                    // when no sink is set.
                    if (MessageSink) MessageSink(std::move(event.message));
                    else OnMessage.Raise(event.message);
                }
                break;
            case Channel::Event::Error:
                OnError.Raise(event.text);
                break;
            case Channel::Event::Close:
                // Set before the handlers run, so they already see the socket as closed.
                state_ = WebSocketState::Closed;
                OnClose.Raise(event.code, event.text);
                break;
        }
    }
}

void WebSocket::SetExtraCaFile(std::string path) {
    std::lock_guard lock(g_caMutex);
    g_extraCaFile = std::move(path);
}

// Returns a copy made under the lock, so a concurrent change cannot touch what the caller reads.
std::string WebSocket::ExtraCaFile() {
    std::lock_guard lock(g_caMutex);
    return g_extraCaFile;
}

}  // namespace KrelGame::Network

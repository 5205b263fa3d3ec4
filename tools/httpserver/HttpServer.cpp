#include "tools/httpserver/HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace krel::tools {
namespace fs = std::filesystem;

struct HttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::vector<std::pair<std::string, fs::path>> mounts;

    mutable std::mutex mutex;
    std::condition_variable stallCv;
    std::map<std::string, HttpFault> faults;
    std::map<std::string, uint64_t> paces;  // path prefix -> bytes per second
    std::vector<HttpRequestRecord> requests;
    std::map<std::string, uint64_t> sent;  // body bytes handed to the socket, by path
    uint64_t stallEpoch = 0;
    std::atomic<bool> stopping{false};

    // Maps a request path to a file below one of the mounts; empty when none
    // (or when the path tries to leave the folder).
    fs::path Resolve(const std::string& path) const {
        for (auto& [prefix, root] : mounts) {
            if (path.rfind(prefix, 0) != 0) continue;
            fs::path rel = fs::path(path.substr(prefix.size())).lexically_normal();
            if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") continue;
            fs::path full = root / rel;
            std::error_code ec;
            if (fs::is_regular_file(full, ec)) return full;
        }
        return {};
    }

    bool TakeFault(const std::string& path, HttpFault& out) {
        std::lock_guard lock(mutex);
        auto it = faults.find(path);
        if (it == faults.end() || it->second.kind == HttpFault::Kind::None) return false;
        if (it->second.times == 0) return false;
        out = it->second;
        if (it->second.times > 0) --it->second.times;
        return true;
    }

    // The rate of the longest prefix that `path` starts with; 0 when unpaced.
    uint64_t PaceFor(const std::string& path) const {
        std::lock_guard lock(mutex);
        uint64_t rate = 0;
        size_t best = 0;
        for (auto& [prefix, r] : paces) {
            if (path.rfind(prefix, 0) == 0 && prefix.size() >= best) {
                best = prefix.size();
                rate = r;
            }
        }
        return rate;
    }

    void CountSent(const std::string& path, uint64_t n) {
        std::lock_guard lock(mutex);
        sent[path] += n;
    }

    // The body in one piece; counted as the bytes the asked ranges (or the whole body) hold.
    void SetCountedBody(const httplib::Request& req, httplib::Response& res, std::shared_ptr<std::string> body) {
        const int64_t size = int64_t(body->size());
        uint64_t n = 0;
        if (req.ranges.empty()) n = uint64_t(size);
        for (const auto& [first, last] : req.ranges) {
            int64_t from = first, to = last;
            if (from < 0) {  // the last `to` bytes
                from = std::max<int64_t>(0, size - to);
                to = size - 1;
            } else if (to < 0 || to >= size) {
                to = size - 1;
            }
            if (to >= from) n += uint64_t(to - from + 1);
        }
        res.set_content(*body, "application/octet-stream");
        CountSent(req.path, n);
    }

    // Sends `body` at `rate` bytes per second: each piece waits until the
    // moment the bytes before and in it would have taken at that rate.
    void SetPacedBody(httplib::Response& res, std::shared_ptr<std::string> body, uint64_t rate,
                      const std::string& path) {
        // Nothing to pace: a length of 0 ends the answer at once.
        if (body->empty()) {
            res.set_content("", "application/octet-stream");
            return;
        }
        struct Clock {
            std::chrono::steady_clock::time_point start{};
            uint64_t sent = 0;
            bool started = false;
        };
        auto clock = std::make_shared<Clock>();
        size_t piece = size_t(std::clamp<uint64_t>(rate / 50, 1024, 256 * 1024));
        res.set_content_provider(
            body->size(), "application/octet-stream",
            [this, body, rate, piece, clock, path](size_t offset, size_t length, httplib::DataSink& sink) {
                if (stopping.load()) return false;
                if (!clock->started) {
                    clock->started = true;
                    clock->start = std::chrono::steady_clock::now();
                }
                size_t n = std::min(piece, length);
                clock->sent += n;
                auto due = clock->start + std::chrono::microseconds(clock->sent * 1000000 / rate);
                // Sleep in short steps so that stopping the server is not held up.
                while (!stopping.load() && std::chrono::steady_clock::now() < due) {
                    auto left = due - std::chrono::steady_clock::now();
                    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                        left, std::chrono::milliseconds(50)));
                }
                if (stopping.load()) return false;
                if (!sink.write(body->data() + offset, n)) return false;
                CountSent(path, n);
                return true;
            });
    }

    // Blocks a response until released or stopping.
    void Stall() {
        std::unique_lock lock(mutex);
        uint64_t epoch = stallEpoch;
        stallCv.wait(lock, [&] { return stopping.load() || stallEpoch != epoch; });
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            HttpRequestRecord record{req.path, req.get_header_value("Range"), {}};
            for (const auto& [name, value] : req.headers) record.headers.emplace_back(name, value);
            requests.push_back(std::move(record));
        }
        {
            // A redirect answers before the path is looked up: its target may be served elsewhere.
            std::lock_guard lock(mutex);
            auto it = faults.find(req.path);
            if (it != faults.end() && it->second.kind == HttpFault::Kind::Redirect && it->second.times != 0) {
                if (it->second.times > 0) --it->second.times;
                res.set_redirect(it->second.location, 302);
                return;
            }
        }
        fs::path file = Resolve(req.path);
        if (file.empty()) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        auto body = std::make_shared<std::string>();
        {
            // One sized read: a large file byte by byte holds the answer back for seconds.
            std::ifstream in(file, std::ios::binary | std::ios::ate);
            const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
            if (size > 0) {
                body->resize(size_t(size));
                in.seekg(0);
                in.read(body->data(), size);
                body->resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
            }
        }
        HttpFault fault;
        if (!TakeFault(req.path, fault)) {
            if (uint64_t rate = PaceFor(req.path)) {
                SetPacedBody(res, body, rate, req.path);
                return;
            }
            SetCountedBody(req, res, body);
            return;
        }
        using K = HttpFault::Kind;
        switch (fault.kind) {
            case K::None:
            case K::Redirect:
                break;
            case K::IgnoreRange:
                const_cast<httplib::Request&>(req).ranges.clear();
                res.set_content(*body, "application/octet-stream");
                return;
            case K::Status:
                res.status = fault.status;
                res.set_content("error " + std::to_string(fault.status), "text/plain");
                return;
            case K::CorruptBody:
                if (!body->empty()) (*body)[body->size() / 2] ^= 0x5a;
                res.set_content(*body, "application/octet-stream");
                return;
            case K::StallAfterHeaders:
            case K::StallAfterBytes:
            case K::DropAfterBytes: {
                const_cast<httplib::Request&>(req).ranges.clear();
                uint64_t limit = fault.kind == K::StallAfterHeaders ? 0 : fault.bytes;
                bool drop = fault.kind == K::DropAfterBytes;
                res.set_content_provider(
                    body->size(), "application/octet-stream",
                    [this, body, limit, drop](size_t offset, size_t length, httplib::DataSink& sink) {
                        if (offset >= limit) {
                            if (!drop) Stall();
                            return false;
                        }
                        size_t n = std::min<size_t>(length, limit - offset);
                        n = std::min<size_t>(n, body->size() - offset);
                        return sink.write(body->data() + offset, n);
                    });
                return;
            }
            case K::Pace: {
                int pace = fault.paceMillis;
                size_t chunk = size_t(std::max(1, fault.chunkBytes));
                res.set_content_provider(
                    body->size(), "application/octet-stream",
                    [this, body, pace, chunk](size_t offset, size_t length, httplib::DataSink& sink) {
                        if (stopping.load()) return false;
                        std::this_thread::sleep_for(std::chrono::milliseconds(pace));
                        size_t n = std::min(chunk, length);
                        return sink.write(body->data() + offset, n);
                    });
                return;
            }
            case K::Chunked: {
                size_t chunk = size_t(std::max(1, fault.chunkBytes));
                res.set_chunked_content_provider(
                    "application/octet-stream", [body, chunk](size_t offset, httplib::DataSink& sink) {
                        if (offset >= body->size()) {
                            sink.done();
                            return true;
                        }
                        size_t n = std::min(chunk, body->size() - offset);
                        return sink.write(body->data() + offset, n);
                    });
                return;
            }
        }
        res.set_content(*body, "application/octet-stream");
    }
};

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {}

HttpServer::~HttpServer() { Stop(); }

namespace {
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::string HttpRequestRecord::Header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (SameName(n, name)) return v;
    return {};
}

bool HttpRequestRecord::HasHeader(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (SameName(n, name)) return true;
    return false;
}

void HttpServer::AddMount(const std::string& prefix, const std::string& root) {
    std::string p = prefix.empty() ? "/" : prefix;
    if (p.front() != '/') p.insert(p.begin(), '/');
    if (p.back() != '/') p.push_back('/');
    impl_->mounts.emplace_back(p, fs::path(root));
}

bool HttpServer::Start(const std::string& root, int port) {
    AddMount("/", root);
    return Start(port);
}

bool HttpServer::Start(int port) {
    if (impl_->server) return false;
    impl_->server = std::make_unique<httplib::Server>();
    tls_ = false;
    return Launch(port);
}

bool HttpServer::StartTls(const std::string& certFile, const std::string& keyFile, int port) {
    if (impl_->server) return false;
    auto server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    if (!server->is_valid()) return false;
    impl_->server = std::move(server);
    tls_ = true;
    return Launch(port);
}

bool HttpServer::Launch(int port) {
    auto& server = *impl_->server;
    // Short keep-alive: Stop() waits for idle connections to time out.
    server.set_keep_alive_timeout(1);
    // Headers and body go out as separate writes; with Nagle on, the second small
    // write waits for the peer's delayed ACK (tens of ms on loopback).
    server.set_tcp_nodelay(true);
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); });
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        return false;
    }
    port_ = port;
    impl_->stopping = false;
    impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
    // No wait-until-ready in this server: poll.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

void HttpServer::Stop() {
    if (!impl_->server) return;
    impl_->stopping = true;
    impl_->stallCv.notify_all();
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
}

bool HttpServer::IsRunning() const { return impl_->server && impl_->server->is_running(); }

std::string HttpServer::BaseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void HttpServer::SetFault(const std::string& path, HttpFault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path] = fault;
}

void HttpServer::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

void HttpServer::SetPace(const std::string& prefix, uint64_t bytesPerSecond) {
    std::lock_guard lock(impl_->mutex);
    if (bytesPerSecond == 0) {
        impl_->paces.erase(prefix);
    } else {
        impl_->paces[prefix] = bytesPerSecond;
    }
}

void HttpServer::ReleaseStalls() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->stallEpoch;
    }
    impl_->stallCv.notify_all();
}

std::vector<HttpRequestRecord> HttpServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

size_t HttpServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    size_t n = 0;
    for (auto& r : impl_->requests)
        if (r.path == path) ++n;
    return n;
}

void HttpServer::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
    impl_->sent.clear();
}

std::map<std::string, uint64_t> HttpServer::BytesSent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sent;
}

}  // namespace krel::tools

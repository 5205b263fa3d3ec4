#pragma once
// A small HTTP(S) server for tests and the local deployment: serves folders on
// 127.0.0.1 under one or more path prefixes, honours Range requests, records
// what it was asked, and can misbehave per path (fault modes) so that
// downloaders can be tested against real sockets. Runs on threads of its own.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace krel::tools {

struct HttpFault {
    enum class Kind {
        None,
        IgnoreRange,        // answer 200 with the whole file even when a Range was asked
        Status,             // answer `status` (404, 416, 500...) with a small error body
        StallAfterHeaders,  // send the headers (with the full length), then nothing
        StallAfterBytes,    // send `bytes` bytes of the body, then nothing
        DropAfterBytes,     // send `bytes` bytes of the body, then close the connection
        Pace,               // send `chunkBytes` every `paceMillis` ms
        Chunked,            // chunked body without Content-Length (Range ignored)
        CorruptBody,        // the right length, one byte changed (the MD5 is wrong)
        Redirect,           // answer 302 to `location` (e.g. the same path on another port)
    };
    Kind kind = Kind::None;
    int status = 0;
    uint64_t bytes = 0;
    int paceMillis = 0;
    int chunkBytes = 4096;
    // How many requests the fault applies to; -1 for all. Later requests are served normally.
    int times = -1;
    std::string location{};  // for Redirect
};

struct HttpRequestRecord {
    std::string path;
    std::string range;  // the Range header, empty when none
    // Every request header as sent (names as the client wrote them).
    std::vector<std::pair<std::string, std::string>> headers;
    // The value of a header by name, case-insensitively; empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves `root` under `prefix` ("/" or e.g. "/cdn1/"). Call before Start; may be called several times.
    void AddMount(const std::string& prefix, const std::string& root);
    // Plain HTTP. Port 0 picks a free port. Returns false when the server cannot start.
    bool Start(const std::string& root, int port = 0);
    bool Start(int port = 0);  // with the mounts added
    // HTTPS with the given certificate chain and key (PEM files).
    bool StartTls(const std::string& certFile, const std::string& keyFile, int port = 0);
    void Stop();
    bool IsRunning() const;
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https://)
    std::string BaseUrl() const;

    // Faults by request path (e.g. "/cdn1/a.bin"); replaced when set again.
    void SetFault(const std::string& path, HttpFault fault);
    void ClearFaults();
    // Every response whose path starts with `prefix` is sent at `bytesPerSecond` (0 removes the pace).
    // Faults still take their path first.
    void SetPace(const std::string& prefix, uint64_t bytesPerSecond);
    // Wakes every stalled response; they then close their connection.
    void ReleaseStalls();

    std::vector<HttpRequestRecord> Requests() const;
    size_t RequestCount(const std::string& path) const;
    void ClearRequests();  // and the byte counts
    // Body bytes of served files handed to the socket, by request path (fault answers are not counted).
    std::map<std::string, uint64_t> BytesSent() const;

    struct Impl;

private:
    bool Launch(int port);
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace krel::tools

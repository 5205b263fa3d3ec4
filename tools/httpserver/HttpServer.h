#pragma once
// A small HTTP server for tests and the local deployment: serves a folder on
// 127.0.0.1 and honours Range requests. Runs on threads of its own.
#include <memory>
#include <string>

namespace krel::tools {

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves `root` under "/" (and under `mount` when given, e.g. "/cdn").
    // Port 0 picks a free port. Returns false when the server cannot start.
    bool Start(const std::string& root, int port = 0, const std::string& mount = "/");
    void Stop();
    bool IsRunning() const;
    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;

    // The underlying server object, for extensions that add handlers (fault modes).
    void* NativeHandle();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace krel::tools

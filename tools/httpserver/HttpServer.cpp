#include "tools/httpserver/HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace krel::tools {

struct HttpServer::Impl {
    httplib::Server server;
    std::thread thread;
};

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(const std::string& root, int port, const std::string& mount) {
    if (IsRunning()) return false;
    // Short keep-alive: Stop() waits for idle connections to time out.
    impl_->server.set_keep_alive_timeout(1);
    if (!impl_->server.set_mount_point(mount, root)) return false;
    if (port == 0) {
        port = impl_->server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
    } else if (!impl_->server.bind_to_port("127.0.0.1", port)) {
        return false;
    }
    port_ = port;
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // No wait-until-ready in this server: poll.
    for (int i = 0; i < 2000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->server.is_running();
}

void HttpServer::Stop() {
    if (impl_->thread.joinable()) {
        impl_->server.stop();
        impl_->thread.join();
    }
}

bool HttpServer::IsRunning() const { return impl_->server.is_running(); }

std::string HttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void* HttpServer::NativeHandle() { return &impl_->server; }

}  // namespace krel::tools

// krel-httpserver: serves a folder on 127.0.0.1 until stopped.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/httpserver/HttpServer.h"

static volatile std::sig_atomic_t g_stop = 0;

int main(int argc, char** argv) {
    std::string root = ".";
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--root") && i + 1 < argc) {
            root = argv[++i];
        } else if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--help")) {
            std::puts("usage: krel-httpserver --root DIR [--port N]");
            return 0;
        } else {
            std::fprintf(stderr, "krel-httpserver: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    krel::tools::HttpServer server;
    if (!server.Start(root, port)) {
        std::fprintf(stderr, "krel-httpserver: cannot serve %s on port %d\n", root.c_str(), port);
        return 1;
    }
    std::printf("%s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}

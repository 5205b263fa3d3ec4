// krel-gamepeer: a local game server for manual runs.
//   krel-gamepeer [--port N] [--cert FILE --key FILE]
// Answers pings and clock syncs and echoes script calls until SIGINT/SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "tools/gamepeer/peer/GamePeer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    krel::tools::GamePeer::Options options;
    options.record = false;
    options.echoScriptCalls = true;
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value after %s\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port") {
            char* end = nullptr;
            port = std::strtol(value(), &end, 10);
            if (!end || *end || port < 0 || port > 65535) {
                std::fprintf(stderr, "bad port\n");
                return 2;
            }
        } else if (arg == "--cert") {
            options.certFile = value();
        } else if (arg == "--key") {
            options.keyFile = value();
        } else {
            std::fprintf(stderr, "usage: krel-gamepeer [--port N] [--cert FILE --key FILE]\n");
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    krel::tools::GamePeer peer(options);
    try {
        peer.Start(static_cast<uint16_t>(port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot start: %s\n", e.what());
        return 1;
    }
    std::printf("listening on %s\n", peer.Url().c_str());
    std::fflush(stdout);
    while (!g_stop) pause();
    peer.Stop();
    return 0;
}

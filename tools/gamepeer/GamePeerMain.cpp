// krel-gamepeer: a local login and game server for manual runs.
//   krel-gamepeer [--port N] [--cert FILE --key FILE] [--role login|game|both] [--data FILE]
// Answers pings and clock syncs, echoes script calls and, with a data file,
// serves its accounts, zones, roles, queue and version until SIGINT/SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <memory>

#include "tools/gamepeer/peer/GamePeer.h"
#include "tools/gamepeer/peer/GameServerRole.h"
#include "tools/gamepeer/peer/LoginServerRole.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    krel::tools::GamePeer::Options options;
    options.record = false;
    options.echoScriptCalls = true;
    long port = 0;
    std::string role = "both";
    std::string dataFile;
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
        } else if (arg == "--role") {
            role = value();
            if (role != "login" && role != "game" && role != "both") {
                std::fprintf(stderr, "bad role\n");
                return 2;
            }
        } else if (arg == "--data") {
            dataFile = value();
        } else {
            std::fprintf(stderr,
                         "usage: krel-gamepeer [--port N] [--cert FILE --key FILE] [--role login|game|both] [--data FILE]\n");
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    krel::tools::GamePeer peer(options);
    std::unique_ptr<krel::tools::LoginServerRole> loginRole;
    std::unique_ptr<krel::tools::GameServerRole> gameRole;
    try {
        krel::tools::PeerData data;
        if (!dataFile.empty()) data = krel::tools::PeerData::LoadFile(dataFile);
        if (role != "game") loginRole = std::make_unique<krel::tools::LoginServerRole>(peer, data);
        if (role != "login") gameRole = std::make_unique<krel::tools::GameServerRole>(peer, data);
        peer.Start(static_cast<uint16_t>(port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot start: %s\n", e.what());
        return 1;
    }
    // The address first, alone on its line, as krel-httpserver prints its own.
    std::printf("%s\n", peer.Url().c_str());
    std::fflush(stdout);
    while (!g_stop) pause();
    peer.Stop();
    return 0;
}

#pragma once
// The sample deployment run in-process for the warm-start pair: the packed
// sample's packaged folder and web tree copied into a run folder with the
// in-process HTTP server's and peers' addresses filled in, the device
// settings the launch gives the client, logo pages off, and a data folder
// brought to the current content version by one untimed run.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/gamepeer/peer/GamePeer.h"
#include "tools/gamepeer/peer/GameServerRole.h"
#include "tools/gamepeer/peer/LoginServerRole.h"
#include "tools/httpserver/HttpServer.h"

namespace krel::bench {

class WarmStartSite {
public:
    WarmStartSite();
    ~WarmStartSite();
    WarmStartSite(const WarmStartSite&) = delete;
    WarmStartSite& operator=(const WarmStartSite&) = delete;

    // Puts the folders and the device settings in force (every iteration: a
    // process start does it once).
    void Apply() const;

    std::filesystem::path root;       // the run folder, removed at the end
    std::filesystem::path packaged;   // the filled copy of the packaged folder
    std::filesystem::path persistent;
    std::string webUrl;               // the server's base address, no slash at the end
    krel::tools::HttpServer server;

private:
    std::unique_ptr<krel::tools::GamePeer> loginPeer_, gamePeer_;
    std::unique_ptr<krel::tools::LoginServerRole> loginRole_;
    std::unique_ptr<krel::tools::GameServerRole> gameRole_;
    std::vector<std::string> settings_;
};

// The first scene started afresh, run to the SDK login request. `onFrame` runs
// after every frame (the untimed preparing run presses the download prompt's OK).
// False when the request did not come within a minute.
bool RunWarmStart(const std::function<void()>& onFrame = {});
// Frames of the last run: those that advanced the clock and those that did not
// (real I/O in flight).
struct FrameCounts {
    int advanced = 0;
    int still = 0;
};
FrameCounts LastFrames();
// Ends the run: the scene objects with the Lua state, the bundles, the
// client's and the engine's state, as a quit and a new process would.
void EndWarmStart();

// Presses OK on the start-up message box on screen, if any.
void PressShownBoxOk();

}  // namespace krel::bench

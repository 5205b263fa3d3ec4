#pragma once
// The login against login and game peers on 127.0.0.1, on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "client/net/login/LoginRecord.h"
#include "client/net/login/MessageManager.h"
#include "client/net/login/RoleController.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/LoginBehaviour.h"
#include "client/net/netproto/Net.h"
#include "client/net/netproto/Packet.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "tools/gamepeer/peer/GamePeer.h"
#include "tools/gamepeer/peer/GameServerRole.h"
#include "tools/gamepeer/peer/LoginServerRole.h"
#include "tests/support/TempDir.h"

namespace logintest {

using namespace KrelGame::StartUp;
using namespace KrelGame::StartUp::Login;
using KrelGame::Network::Net;
using krel::tools::GamePeer;
using krel::tools::GameServerRole;
using krel::tools::LoginServerRole;
using krel::tools::PeerData;
using krel::tools::ReplyMode;
using Code = CoroutineProcessErrorCode;

inline PeerData SampleData() {
    return PeerData::Parse(R"({
      "server_version": "7.1.0",
      "accounts": [
        {"account": "alice", "password": "Pw-alice-77", "accid": 1001,
         "roles": [{"zone": 5, "id": 51, "nickname": "Al", "level": 9, "timestamp": 100, "role": 2}]},
        {"account": "bob", "password": "Pw-bob-88", "accid": 1002, "state": "waits_for_activation",
         "activation_code": "CODE-1"}
      ],
      "game_roles": [{"accid": 1001, "zone": 5, "id": 51, "nickname": "Al", "role": 2}]
    })");
}

// A port on 127.0.0.1 that refuses connections (bound, never listening).
uint16_t DeadPort();

// One shown message box.
struct Box {
    MessageType kind;
    int32_t code;
    std::function<void()> ok;
    std::function<void()> cancel;
};

class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A peer with the login-server role.
    void StartLoginPeer();
    // A peer with the game-server role; answers ack, queue, roles.
    struct GameServer {
        std::unique_ptr<GamePeer> peer;
        std::unique_ptr<GameServerRole> role;
        // The peer's I/O thread calls into the role: stop it before the role goes.
        ~GameServer() { if (peer) peer->Stop(); }
        std::string Address() const { return "ws://127.0.0.1:" + std::to_string(peer->Port()); }
    };
    std::unique_ptr<GameServer> StartGameServer();
    std::string LoginAddress() const { return "ws://127.0.0.1:" + std::to_string(loginPeer->Port()); }

    // Frames without virtual time until `cond` (real I/O in flight).
    bool Until(const std::function<bool()>& cond, double realSeconds = 15.0) {
        return engine::FrameLoop::Instance().StepUntil(cond, realSeconds);
    }
    // Lets real I/O land, then moves virtual time by dt; until `cond`.
    bool Advance(const std::function<bool()>& cond, double dt = 0.25, double maxVirtualSeconds = 120.0);
    // Starts a routine on the login's host; `done` turns true when it ends.
    engine::RoutineHandle Start(engine::Routine routine) {
        return GetLoginBehaviour()->StartCoroutine(std::move(routine));
    }
    static LoginBehaviour* GetLoginBehaviour() { return KrelGame::StartUp::Login::Login::GetLoginBehaviour(); }

    // A login step with its 13 sub-steps and recording host callbacks.
    std::shared_ptr<KrelGame::StartUp::Login::Login> MakeStep();

    // A completed game verification against `server` (account "alice", zone 5).
    void LoginToGame(GameServer& server);

    struct Report {
        bool done = false;
        Code code = Code::ERROR_NONE;
        int32_t error = 0;
    };
    InternalLoginContinue Reporter(Report& r) {
        return [&r](Code c, int32_t e) {
            EXPECT_FALSE(r.done) << "reported twice";
            r.done = true;
            r.code = c;
            r.error = e;
        };
    }

    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
    krel::test::TempDir dir;
    std::unique_ptr<GamePeer> loginPeer;
    std::unique_ptr<LoginServerRole> loginRole;
    std::vector<Box> boxes;
    std::vector<std::string> screens;
    std::vector<bool> entered;
    std::vector<std::pair<bool, int32_t>> rolesSynced;
    std::vector<GoBackCode> gobacks;
    // What the game-login sub-steps are given as game-server addresses.
    std::vector<std::string> gameServerUrls;
    Net* net = nullptr;
};

}  // namespace logintest

#pragma once
// Sub-step 4: the game login over the zone's game servers.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepGameLogin : public SubStepLoginBase {
public:
    GetServerUrls getGameServerUrls;

    static constexpr const char* kRoutineName = "game_verify";

    void Start() override;
    void OnUpdate() override;
    void OnStopStart() override;
};

}  // namespace KrelGame::StartUp::Login

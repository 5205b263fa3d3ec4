#pragma once
// Sub-step 11: a new game login after a refused re-verification.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepGameRelogin : public SubStepLoginBase {
public:
    GetServerUrls getGameServerUrls;

    static constexpr const char* kRoutineName = "game_verify";

    void Start() override;
    void OnUpdate() override;
    void OnStopStart() override;
};

}  // namespace KrelGame::StartUp::Login

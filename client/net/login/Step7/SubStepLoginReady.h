#pragma once
// Sub-step 12: lists the roles and waits for entering the game.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepLoginReady : public SubStepLoginBase {
public:
    void Start() override;
    void OnUpdate() override;
};

}  // namespace KrelGame::StartUp::Login

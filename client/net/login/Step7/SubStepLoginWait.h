#pragma once
// Sub-step 7: waits for the queue or the game-ready notice.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepLoginWait : public SubStepLoginBase {
public:
    void Start() override;
    void OnUpdate() override;
};

}  // namespace KrelGame::StartUp::Login

#pragma once
// Sub-step 5: the activation-code input.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepInputActivationCode : public SubStepLoginBase {
public:
    void Start() override;
    void OnUpdate() override;
};

}  // namespace KrelGame::StartUp::Login

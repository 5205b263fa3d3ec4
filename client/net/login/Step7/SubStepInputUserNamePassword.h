#pragma once
// Sub-step 0: the account input.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepInputUserNamePassword : public SubStepLoginBase {
public:
    void Start() override;
    void OnUpdate() override;
};

}  // namespace KrelGame::StartUp::Login

#pragma once
// Sub-step 1: the account verification at a login server.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepAccountLogin : public SubStepLoginBase {
public:
    GetServerUrls getLoginUrls;

    static constexpr const char* kRoutineName = "login_verify";

    void Start() override;
    void OnUpdate() override;
    void OnStopStart() override;
};

}  // namespace KrelGame::StartUp::Login

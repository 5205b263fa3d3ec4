#pragma once
// Sub-step 1: the account verification at a login server.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepAccountLogin : public SubStepLoginBase {
public:
    GetServerUrls getLoginUrls;
};

}  // namespace KrelGame::StartUp::Login

#pragma once
// Sub-step 11: a new game login after a refused re-verification.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepGameRelogin : public SubStepLoginBase {
public:
    GetServerUrls getGameServerUrls;
};

}  // namespace KrelGame::StartUp::Login

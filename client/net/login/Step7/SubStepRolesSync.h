#pragma once
// Sub-step 2: the zone-role sync, running on in the background.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepRolesSync : public SubStepLoginBase {
public:
    std::function<void(bool success, int32_t errCode)> OnRolesSyncCallBack;
    GetServerUrls getLoginUrls;
};

}  // namespace KrelGame::StartUp::Login

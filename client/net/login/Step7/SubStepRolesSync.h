#pragma once
// Sub-step 2: the zone-role sync, running on in the background.
#include <functional>

#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepRolesSync : public SubStepLoginBase {
public:
    std::function<void(bool success, int32_t errCode)> OnRolesSyncCallBack;
    GetServerUrls getLoginUrls;

    static constexpr const char* kRoutineName = "login_roles";

    void Start() override;
    void OnStopStart() override;
    // The background sync's report.
    void RolesSyncCallBack(CoroutineProcessErrorCode code, int32_t errCode);
};

}  // namespace KrelGame::StartUp::Login

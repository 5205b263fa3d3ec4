#pragma once
// Sub-step 9: the drop watch. Started and force-stopped by the login, not
// entered through the step's index; a drop jumps to the re-verification.
#include <memory>

#include "client/net/login/Step7/ProcessAutoReloginWait.h"
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepAutoCheckRelogin : public SubStepLoginBase {
public:
    static constexpr const char* kRoutineName = "auto_relogin";

    std::shared_ptr<ProcessAutoReloginWait> autoReloginProcessor;

    void Start() override;
    void ForceStop() override;
    void DoRelogin();
};

}  // namespace KrelGame::StartUp::Login

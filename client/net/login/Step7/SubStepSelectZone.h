#pragma once
// Sub-step 3: the zone selection.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepSelectZone : public SubStepLoginBase {
public:
    void Start() override;
    void OnUpdate() override;
};

}  // namespace KrelGame::StartUp::Login

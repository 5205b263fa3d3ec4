#pragma once
// Sub-step 3: the zone selection.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepSelectZone : public SubStepLoginBase {
public:
};

}  // namespace KrelGame::StartUp::Login

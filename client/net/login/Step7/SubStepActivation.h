#pragma once
// Sub-step 6: the account activation.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepActivation : public SubStepLoginBase {
public:
};

}  // namespace KrelGame::StartUp::Login

#pragma once
// Sub-step 0: the account input.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepInputUserNamePassword : public SubStepLoginBase {
public:
};

}  // namespace KrelGame::StartUp::Login

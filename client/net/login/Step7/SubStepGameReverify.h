#pragma once
// Sub-step 10: the re-verification after a drop.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepGameReverify : public SubStepLoginBase {
public:
    DoReloginGoBackAction GoBackAction;
};

}  // namespace KrelGame::StartUp::Login

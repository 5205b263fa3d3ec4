#pragma once
// Sub-step 10: the re-verification after a drop.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepGameReverify : public SubStepLoginBase {
public:
    DoReloginGoBackAction GoBackAction;

    static constexpr const char* kRoutineName = "game_reverify";

    void Start() override;
    void OnUpdate() override;
    // The re-verification's report; the sub-step stays in Wait unless it pauses for a box.
    void ReloginEnd(CoroutineProcessErrorCode code, GoBackCode gobackCode, int32_t errCode);
};

}  // namespace KrelGame::StartUp::Login

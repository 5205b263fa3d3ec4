/*
 * Declares the activation sub-step, which gives its routine a fixed key and overrides the start,
 * update and stop hooks.
 */
#pragma once
// Sub-step 6: the account activation.
#include "client/net/login/Step7/SubStepLoginBase.h"

namespace KrelGame::StartUp::Login {

class SubStepActivation : public SubStepLoginBase {
public:
    static constexpr const char* kRoutineName = "login_activate";

    void Start() override;
    void OnUpdate() override;
    void OnStopStart() override;
};

}  // namespace KrelGame::StartUp::Login

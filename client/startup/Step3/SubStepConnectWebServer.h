#pragma once
// Step 3, sub-step 2: waits for network reachability.
#include "client/startup/Base/IStartUpStepAction.h"
#include "client/startup/Base/StartUpSubStep.h"

namespace KrelGame::StartUp {

class SubStepConnectWebServer : public StartUpSubStep, public IStartUpStepAction {
public:
    SubStepConnectWebServer() : StartUpSubStep("VersionLocationStep.Connect_WebServer") {}

    void OnUpdate() override;
    void OnSuccess() override { Finish(); }
    // Box 10304; OK asks again in the next frame.
    void OnFailure() override;
};

}  // namespace KrelGame::StartUp

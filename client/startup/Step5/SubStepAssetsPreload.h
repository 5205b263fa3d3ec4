#pragma once
// Step 5, second sub-step: the bundle manifest, then the configured preloads.
#include "client/startup/Base/StartUpSubStep.h"
#include "client/startup/Step5/AssetsPreload.h"

namespace KrelGame::StartUp {

class SubStepAssetsPreload : public StartUpSubStep {
public:
    SubStepAssetsPreload() : StartUpSubStep("SubStepAssetsPreload") {}

    AssetsPreload assetsPreload;

    void Start() override;
    // Ends at once, whatever is still in flight.
    engine::Routine Stop() override;

private:
    void OnPreloadFinish();
};

}  // namespace KrelGame::StartUp

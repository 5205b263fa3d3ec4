#pragma once
// Step 5, first sub-step: brings the content up to date before login.
#include <cstdint>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/startup/Base/StartUpSubStep.h"

namespace KrelGame::StartUp {

class SubStepAssetsUpdate : public StartUpSubStep {
public:
    SubStepAssetsUpdate() : StartUpSubStep("SubStepAssetsUpdate") {}

    AssetBundleModule::AssetBundleDefine::AssetsUpdateCallBack assetsUpdate;
    AssetBundleModule::AssetBundleDefine::AssetsUpdateEndCallBack assetsUpdateEnd;
    bool IsServerMaintenanceDuring = false;

    void Start() override;
    // Ends at once, whatever is still in flight.
    engine::Routine Stop() override;

    void OnAssetsUpdateEnd(int32_t downloadGroupID);

private:
    void RunUpdate();
};

}  // namespace KrelGame::StartUp

#pragma once
// Step 5, second sub-step: the bundle manifest, then the configured preloads.
// A downloaded manifest that does not read is removed, and the failure box's
// OK fetches it again before the next read.
#include <memory>
#include <string>

#include "client/net/netutil/HttpDownloaderUpdate.h"
#include "client/startup/Base/StartUpSubStep.h"
#include "client/startup/Step5/AssetsPreload.h"

namespace KrelGame::StartUp {

class SubStepAssetsPreload : public StartUpSubStep {
public:
    SubStepAssetsPreload() : StartUpSubStep("SubStepAssetsPreload") {}

    AssetsPreload assetsPreload;

    void Start() override;
    void OnUpdate() override;
    // Ends at once, whatever is still in flight.
    engine::Routine Stop() override;

private:
    void OnPreloadFinish();
    void OnManifestFailed(bool fetchAgain);
    void FetchManifest();

    std::unique_ptr<Network::HttpDownloaderUpdate> manifestFetch_;
};

}  // namespace KrelGame::StartUp

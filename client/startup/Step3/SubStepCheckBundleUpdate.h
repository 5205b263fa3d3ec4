#pragma once
// Step 3, sub-step 9: is the installed package still allowed (else the
// forced update), and has the patch server's content version changed (then
// the location runs again with it).
#include <cstdint>
#include <string>

#include "client/startup/Base/StartUpCallBacks.h"
#include "client/startup/Step3/Step3DownloadSubStep.h"

namespace KrelGame::StartUp {

class SubStepCheckBundleUpdate : public Step3DownloadSubStep {
public:
    static constexpr const char* kClientVersionFile = "client_version";
    SubStepCheckBundleUpdate() : Step3DownloadSubStep("VersionLocationStep.CheckBundleUpdate") {}

    int32_t fixedVersionNum = 4;
    BundleUpdateCallBack bundleUpdateCallBack;
    CheckClientVersionCallBack checkClientVersionCallBack;
    bool isWebPlatform = false;

    void Start() override;
    // Hands the channel's download page to the callback; start-up stops here.
    void BundleUpdate();
    void UpdateClientVersion();
    void OnUpdate() override;

protected:
    void OnArrived(std::span<const uint8_t> bytes) override;
    void OnFetchFailed(const std::string& error) override;
    int32_t ErrorCode() const override;
    std::string FileName() const override { return kClientVersionFile; }
    // A version file is a few bytes: anything long is no version.
    uint64_t MaxBytes() const override { return AssetBundleModule::Utility::kMaxVersionFileBytes; }

private:
    // No patch server to ask: reported from the next tick, so that the box's
    // OK, which checks again, never shows the same box from inside itself.
    bool noPatchUrl_ = false;
};

}  // namespace KrelGame::StartUp

#pragma once
// Step 3, sub-step 4: "group.json" and the lookup of this client's group.
#include "client/startup/Step3/Step3DownloadSubStep.h"

namespace KrelGame::StartUp {

class SubStepDownloadGroupConfig : public Step3DownloadSubStep {
public:
    static constexpr const char* kGroupFile = "group.json";
    SubStepDownloadGroupConfig() : Step3DownloadSubStep("VersionLocationStep.DownloadGroupConfig") {}

    void Start() override;

protected:
    void OnArrived(std::span<const uint8_t> bytes) override;
    void OnFetchFailed(const std::string& error) override;
    int32_t ErrorCode() const override;
    std::string FileName() const override { return kGroupFile; }
};

}  // namespace KrelGame::StartUp

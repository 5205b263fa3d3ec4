#pragma once
// Step 3: the located group's "notice.json".
#include "client/startup/Step3/Step3DownloadSubStep.h"

namespace KrelGame::StartUp {

class SubStepDownloadNoticeConfig : public Step3DownloadSubStep {
public:
    static constexpr const char* kNoticeFile = "notice.json";
    SubStepDownloadNoticeConfig() : Step3DownloadSubStep("VersionLocationStep.DownloadNoticeConfig") {}

    void Start() override;

protected:
    void OnArrived(std::span<const uint8_t> bytes) override;
    void OnFetchFailed(const std::string& error) override;
    int32_t ErrorCode() const override;
    std::string FileName() const override { return kNoticeFile; }
};

}  // namespace KrelGame::StartUp

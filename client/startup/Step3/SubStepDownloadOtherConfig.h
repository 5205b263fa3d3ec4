#pragma once
// Step 3, sub-step 8: the located group's extra files, one after another.
#include <string>
#include <vector>

#include "client/startup/Step3/Step3DownloadSubStep.h"

namespace KrelGame::StartUp {

class SubStepDownloadOtherConfig : public Step3DownloadSubStep {
public:
    SubStepDownloadOtherConfig() : Step3DownloadSubStep("VersionLocationStep.SubStepDownloadOtherConfig") {}

    std::vector<std::string> configFileNames{"debug.json"};
    static inline int32_t otherConfigDownloadIndex = 0;

    void Start() override;
    void OnUpdate() override;

protected:
    void OnArrived(std::span<const uint8_t> bytes) override;
    void OnFetchFailed(const std::string& error) override;
    // OK fetches the same file again, keeping those already fetched.
    void Retry() override;
    int32_t ErrorCode() const override;
    std::string FileName() const override;

private:
    // Fetches file `otherConfigDownloadIndex`, skipping names that are not
    // plain file names.
    void DownloadCurrent();
};

}  // namespace KrelGame::StartUp

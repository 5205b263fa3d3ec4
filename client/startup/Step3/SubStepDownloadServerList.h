/*
 * Declares the download sub-step for the server list, which supplies the base class with a file
 * name, an error code and the arrival and failure handlers.
 */
#pragma once
// Step 3: the located group's "server_list.json".
#include "client/startup/Step3/Step3DownloadSubStep.h"

namespace KrelGame::StartUp {

class SubStepDownloadServerList : public Step3DownloadSubStep {
public:
    // Used for the end of the download path and for FileName, so the two agree.
    static constexpr const char* kServerListFile = "server_list.json";
    SubStepDownloadServerList() : Step3DownloadSubStep("VersionLocationStep.SubStepDownloadServerList") {}

    void Start() override;

protected:
    void OnArrived(std::span<const uint8_t> bytes) override;
    void OnFetchFailed(const std::string& error) override;
    int32_t ErrorCode() const override;
    std::string FileName() const override { return kServerListFile; }
};

}  // namespace KrelGame::StartUp

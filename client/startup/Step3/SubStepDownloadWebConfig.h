/*
 * Declares the download sub-step for the web configuration, which gives the base class its file
 * name, error code and result handlers.
 */
#pragma once
// Step 3: the located group's "web_config.json".
#include "client/startup/Step3/Step3DownloadSubStep.h"

namespace KrelGame::StartUp {

class SubStepDownloadWebConfig : public Step3DownloadSubStep {
public:
    // Both the download path and FileName take the name from here, so they agree.
    static constexpr const char* kWebConfigFile = "web_config.json";
    SubStepDownloadWebConfig() : Step3DownloadSubStep("VersionLocationStep.SubStepDownloadWebConfig") {}

    void Start() override;

protected:
    void OnArrived(std::span<const uint8_t> bytes) override;
    void OnFetchFailed(const std::string& error) override;
    int32_t ErrorCode() const override;
    std::string FileName() const override { return kWebConfigFile; }
};

}  // namespace KrelGame::StartUp

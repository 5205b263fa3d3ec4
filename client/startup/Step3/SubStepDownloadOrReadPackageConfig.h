#pragma once
// Step 3, sub-step 3: "package_config.json" (this package's sub-channel and
// product-table address), then the product table, downloaded or read from
// the packaged server archive.
#include <cstdint>
#include <string>
#include <vector>

#include "client/startup/Step3/Step3DownloadSubStep.h"
#include "client/startup/Utility/PackageConfig.h"

namespace KrelGame::StartUp {

class SubStepDownloadOrReadPackageConfig : public Step3DownloadSubStep {
public:
    static constexpr const char* kPackageFile = "package_config.json";
    static constexpr const char* kProductConfigFile = "product.json";
    SubStepDownloadOrReadPackageConfig() : Step3DownloadSubStep("VersionLocationStep.SubStepDownloadPackageConfig") {}

    std::string kDataPath;
    bool isReadLocalServerJson = false;
    std::vector<uint8_t> localServerJsonTempBuff;
    std::string _currentDownloadFileName = kPackageFile;
    int32_t _errorCode = 10311;
    PackageConfig packageConfig;

    void Start() override;
    void OnUpdate() override;

    // The entry for `key` under this package's own keys (logged).
    const PackageConfig::Group* GetPackageGroup(std::string_view key) const;

protected:
    void OnArrived(std::span<const uint8_t> bytes) override;
    void OnFetchFailed(const std::string& error) override;
    int32_t ErrorCode() const override { return _errorCode; }
    std::string FileName() const override;

private:
    void OnPackageConfig(std::span<const uint8_t> bytes);
    void StartProductConfig();
    void ReadLocalProductConfig();
};

}  // namespace KrelGame::StartUp

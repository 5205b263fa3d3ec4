#pragma once
// The client's bundle locator, built by the start-up controller.
#include <memory>

#include "client/content/assetbundle/Locator/IAssetBundleLocator.h"

namespace KrelGame::AssetBundleModule {

class ZinAssetBundleLocator : public IAssetBundleLocator {
public:
    std::shared_ptr<AssetBundleConfig> Config() const override { return config; }
    std::vector<std::string> DownloadPath() override { return downloadPath; }
    std::vector<std::string> ClientVersionPath() override { return clientVersionPath; }
    std::vector<std::string>& Variants() override { return variants; }
    std::string ConfigType() override { return configType; }
    std::string Language() override { return language; }
    float DelayRemoveTime() override;
    bool CacheAllAssetsForResident() override;
    bool CacheAllUsedAssets() override { return true; }
    bool IsServerMaintenanceDuring() override { return isServerMaintenanceDuring; }
    IAssetBundleException* ExceptionHandler() override;
    void OnResourceLoadError(const std::string& reason) override;
    bool NeedCacheAllAssetsForResident(const std::string& assetBundleName) override;

    std::shared_ptr<AssetBundleConfig> config;
    std::vector<std::string> downloadPath;
    std::vector<std::string> clientVersionPath;
    std::vector<std::string> variants;
    std::string configType;
    std::string language;
    bool isServerMaintenanceDuring = false;

private:
    std::unique_ptr<IAssetBundleException> exceptionHandler_;
};

}  // namespace KrelGame::AssetBundleModule

#pragma once
// A locator base with the module's defaults.
#include <memory>

#include "client/content/assetbundle/Locator/IAssetBundleLocator.h"
#include "client/content/assetbundle/Update/AssetBundleExceptionReceiver.h"

namespace KrelGame::AssetBundleModule {

class AbsAssetBundleLocator : public IAssetBundleLocator {
public:
    std::vector<std::string> ClientVersionPath() override { return clientVersionPath; }
    float DelayRemoveTime() override { return 15.0f; }
    bool CacheAllAssetsForResident() override { return true; }
    bool CacheAllUsedAssets() override { return true; }
    bool IsServerMaintenanceDuring() override { return isServerMaintenanceDuring; }
    IAssetBundleException* ExceptionHandler() override {
        if (!exceptionHandler_) exceptionHandler_ = std::make_unique<AssetBundleExceptionReceiver>();
        return exceptionHandler_.get();
    }
    virtual bool IsWebPlatform() { return false; }

    std::vector<std::string> clientVersionPath;
    bool isServerMaintenanceDuring = false;

protected:
    std::unique_ptr<IAssetBundleException> exceptionHandler_;
};

}  // namespace KrelGame::AssetBundleModule

#pragma once
// What the client tells the bundle module: content servers, variants, delays,
// caching and who handles failures.
#include <memory>
#include <string>
#include <vector>

#include "client/content/assetbundle/Config/AssetBundleConfig.h"
#include "client/content/assetbundle/Update/IAssetBundleException.h"

namespace KrelGame::AssetBundleModule {

// Only the settings are required; every other member answers "nothing
// configured" (no servers, no variants, no delay, no handler) unless a
// locator says more.
class IAssetBundleLocator {
public:
    virtual ~IAssetBundleLocator() = default;
    virtual std::shared_ptr<AssetBundleConfig> Config() const = 0;
    virtual std::vector<std::string> DownloadPath() { return {}; }
    virtual std::vector<std::string> ClientVersionPath() { return {}; }
    virtual std::vector<std::string>& Variants() { return noVariants_; }
    virtual std::string ConfigType() { return {}; }
    virtual std::string Language() { return {}; }
    virtual float DelayRemoveTime() { return 0; }
    virtual bool CacheAllAssetsForResident() { return false; }
    virtual bool CacheAllUsedAssets() { return false; }
    virtual bool IsServerMaintenanceDuring() { return false; }
    virtual IAssetBundleException* ExceptionHandler() { return nullptr; }
    virtual void OnResourceLoadError(const std::string&) {}
    virtual bool NeedCacheAllAssetsForResident(const std::string&) { return false; }

private:
    std::vector<std::string> noVariants_;
};

}  // namespace KrelGame::AssetBundleModule

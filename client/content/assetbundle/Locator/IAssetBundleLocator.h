#pragma once
// What the client tells the bundle module: content servers, variants, delays,
// caching and who handles failures.
#include <memory>
#include <string>
#include <vector>

#include "client/content/assetbundle/Config/AssetBundleConfig.h"
#include "client/content/assetbundle/Update/IAssetBundleException.h"

namespace KrelGame::AssetBundleModule {

class IAssetBundleLocator {
public:
    virtual ~IAssetBundleLocator() = default;
    virtual AssetBundleConfig* Config() = 0;
    virtual std::vector<std::string> DownloadPath() = 0;
    virtual std::vector<std::string> ClientVersionPath() = 0;
    virtual std::vector<std::string>& Variants() = 0;
    virtual std::string ConfigType() = 0;
    virtual std::string Language() = 0;
    virtual float DelayRemoveTime() = 0;
    virtual bool CacheAllAssetsForResident() = 0;
    virtual bool CacheAllUsedAssets() = 0;
    virtual bool IsServerMaintenanceDuring() = 0;
    virtual IAssetBundleException* ExceptionHandler() = 0;
    virtual void OnResourceLoadError(const std::string& reason) = 0;
    virtual bool NeedCacheAllAssetsForResident(const std::string& assetBundleName) = 0;
};

}  // namespace KrelGame::AssetBundleModule

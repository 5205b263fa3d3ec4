#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"

#include "client/content/assetbundle/Update/DownLoadExceptionReceiver.h"
#include "client/platform/Device/DeviceRating.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame::AssetBundleModule {

float ZinAssetBundleLocator::DelayRemoveTime() { return DeviceRating::UsingDelayRemoveTime(); }

bool ZinAssetBundleLocator::CacheAllAssetsForResident() { return DeviceRating::CacheAllAssetsForResident; }

IAssetBundleException* ZinAssetBundleLocator::ExceptionHandler() {
    if (!exceptionHandler_) exceptionHandler_ = std::make_unique<DownLoadExceptionReceiver>();
    return exceptionHandler_.get();
}

void ZinAssetBundleLocator::OnResourceLoadError(const std::string& reason) { engine::Log::Error(reason); }

bool ZinAssetBundleLocator::NeedCacheAllAssetsForResident(const std::string& assetBundleName) {
    if (!DeviceRating::CacheAllAssetsForResident) return false;
    if (!config) return false;
    const std::string name = engine::ToLowerInvariant(assetBundleName);
    for (const auto& entry : config->CacheAllAssetsResidentABList) {
        if (name.starts_with(engine::ToLowerInvariant(entry))) return true;
    }
    return false;
}

}  // namespace KrelGame::AssetBundleModule

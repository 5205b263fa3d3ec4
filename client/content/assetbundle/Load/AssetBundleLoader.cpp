#include "client/content/assetbundle/Load/AssetBundleLoader.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

void AssetBundleLoader::Reset() {
    loadingCount_ = 0;
    QuickRemoveBundles.clear();
    engine::Log::Info("[AssetBundleLoader.Initialize]AssetBundleLoader Reset");
}

std::string AssetBundleLoader::GetBundleName(const std::string& assetName) const {
    std::string key = assetName;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto it = assetDict.find(key);
    return it == assetDict.end() ? std::string() : it->second;
}

}  // namespace KrelGame::AssetBundleModule

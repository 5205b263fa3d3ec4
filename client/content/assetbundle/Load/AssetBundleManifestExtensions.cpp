#include "client/content/assetbundle/Load/AssetBundleManifestExtensions.h"

#include "client/content/assetbundle/AssetBundleDefine.h"

namespace KrelGame::AssetBundleModule {

std::vector<std::string> AssetBundleManifestExtensions::GetAllAssetBundlesWithVariantEx(
    const engine::AssetBundleManifest& manifest) {
    std::vector<std::string> out;
    for (const auto& b : manifest.bundles()) {
        if (b.name.find(AssetBundleDefine::ExtName) != std::string::npos && !b.name.ends_with(AssetBundleDefine::ExtName))
            out.push_back(b.name);
    }
    return out;
}

}  // namespace KrelGame::AssetBundleModule

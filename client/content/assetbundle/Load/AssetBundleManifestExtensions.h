#pragma once
#include <string>
#include <vector>

#include "engine/content/AssetBundleManifest.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleManifestExtensions {
public:
    // The variant copies ("<bundle>.quorl3d.<variant>"), in manifest order.
    static std::vector<std::string> GetAllAssetBundlesWithVariantEx(const engine::AssetBundleManifest& manifest);
};

}  // namespace KrelGame::AssetBundleModule

#pragma once
// One entry of the start-up preload lists.
#include <string>

namespace KrelGame::AssetBundleModule {

struct PreloadBundleRule {
    // Matches a bundle whose lower-cased name starts with this, lower-cased; the first match wins.
    std::string bundleName;
    bool unloadAllBundleAssets = true;
    bool unloadNextTime = false;
};

}  // namespace KrelGame::AssetBundleModule

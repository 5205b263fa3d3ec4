#pragma once
// What step 5 preloads, and who hears of its end.
#include <functional>
#include <memory>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"

namespace KrelGame::StartUp {

class AssetsPreload {
public:
    std::shared_ptr<AssetBundleModule::AssetBundleLoader::BundlePreload> bundlePreload;
    std::function<void()> preloadCallback;
};

}  // namespace KrelGame::StartUp

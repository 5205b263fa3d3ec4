#pragma once
// The static front of the bundle module.
#include <memory>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleManager {
public:
    // Null until the resource facade initialises the module.
    static inline std::shared_ptr<AssetBundleLoader> loader;
};

}  // namespace KrelGame::AssetBundleModule

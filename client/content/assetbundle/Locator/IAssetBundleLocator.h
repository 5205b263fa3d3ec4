#pragma once
// What the client tells the bundle module: its settings, content servers and
// variants. The module's own issue completes the contract.
#include <memory>

#include "client/content/assetbundle/Config/AssetBundleConfig.h"

namespace KrelGame::AssetBundleModule {

class IAssetBundleLocator {
public:
    virtual ~IAssetBundleLocator() = default;
    virtual std::shared_ptr<AssetBundleConfig> Config() const = 0;
};

}  // namespace KrelGame::AssetBundleModule

#pragma once
// The current locator, set while the bundle module is initialised.
#include <memory>
#include <stdexcept>

#include "client/content/assetbundle/Locator/IAssetBundleLocator.h"

namespace KrelGame::AssetBundleModule {

class Locator {
public:
    static const std::shared_ptr<IAssetBundleLocator>& Inst() { return _inst; }
    static void SetInst(std::shared_ptr<IAssetBundleLocator> locator) { _inst = std::move(locator); }
    // Requires a locator (std::logic_error without one); null when the
    // locator has no settings.
    static std::shared_ptr<AssetBundleConfig> Config() {
        if (!_inst) throw std::logic_error("[Locator]no locator");
        return _inst->Config();
    }

private:
    static inline std::shared_ptr<IAssetBundleLocator> _inst;
};

}  // namespace KrelGame::AssetBundleModule

#pragma once
// Holder of the current bundle locator.
#include <memory>
#include <stdexcept>
#include <string>

#include "client/content/assetbundle/Locator/IAssetBundleLocator.h"

namespace KrelGame::AssetBundleModule {

class Locator {
public:
    static const std::shared_ptr<IAssetBundleLocator>& Inst() { return _inst; }
    static void SetInst(std::shared_ptr<IAssetBundleLocator> locator) { _inst = std::move(locator); }
    // Both need a locator; without one they throw std::logic_error.
    static std::shared_ptr<AssetBundleConfig> Config() { return Required()->Config(); }
    static IAssetBundleException* ExceptionHandler() { return Required()->ExceptionHandler(); }
    static void LoadResError(const std::string& reason) {
        if (_inst) _inst->OnResourceLoadError(reason);
    }

private:
    static IAssetBundleLocator* Required() {
        if (!_inst) throw std::logic_error("[Locator]no bundle locator is set");
        return _inst.get();
    }
    static inline std::shared_ptr<IAssetBundleLocator> _inst;
};

}  // namespace KrelGame::AssetBundleModule

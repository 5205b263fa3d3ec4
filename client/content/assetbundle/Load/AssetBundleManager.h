#pragma once
// The static front of the bundle module.
#include <memory>

#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleManager {
public:
    // Null until the resource facade initialises the module.
    static inline std::shared_ptr<AssetBundleLoader> loader;
    // The file table; null until the module builds one (packaged copies are
    // read meanwhile, see GetAssetBundlePath).
    static inline std::shared_ptr<ABFileBaseMgr> fileManager;

    // The file table's path of a bundle, or its packaged copy without a table.
    static std::optional<std::string> GetAssetBundlePath(const std::string& abName) {
        return fileManager ? fileManager->GetAssetBundlePath(abName) : ABFileBaseMgr().GetAssetBundlePath(abName);
    }
};

}  // namespace KrelGame::AssetBundleModule

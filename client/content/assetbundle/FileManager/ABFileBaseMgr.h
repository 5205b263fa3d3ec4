#pragma once
// The bundle file table. Until the table is built every bundle is read from
// its packaged copy.
#include <optional>
#include <string>

#include "client/content/assetbundle/AssetBundleDefine.h"

namespace KrelGame::AssetBundleModule {

class ABFileBaseMgr {
public:
    virtual ~ABFileBaseMgr() = default;
    // The path of the copy to read; nothing for an unknown bundle.
    virtual std::optional<std::string> GetAssetBundlePath(const std::string& assetBundleName) const {
        return AssetBundleDefine::SPath_Url() + assetBundleName;
    }
};

}  // namespace KrelGame::AssetBundleModule

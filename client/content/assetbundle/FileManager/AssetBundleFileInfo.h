#pragma once
// One record of the bundle file table ("LocalFileDict.json").
#include <cstdint>
#include <string>

namespace KrelGame::AssetBundleModule {

class AssetBundleFileInfo {
public:
    std::string assetBundleName;
    // Name of the packaged copy in the packaged folder.
    std::string internalName;
    int32_t downloadLevel = 0;
    // Content hash of the copy the client holds; empty: no usable copy.
    std::string localHash;
    // From the server's list at every start; never saved.
    std::string downloadMD5;
    std::string downloadHash;
    int64_t size = 0;
    int32_t abbLevel = 0;
    // 0: the packaged copy is in use; 1: the copy in the download folder.
    int32_t inAppAssetMark = 0;

    bool NeedDownload() const { return !downloadHash.empty() && downloadHash != localHash; }
    bool HasAbResToLocally() const { return !localHash.empty(); }
    void ResetDownloadMark() { localHash.clear(); }
    const std::string& LoadName() const { return inAppAssetMark != 0 ? assetBundleName : internalName; }
};

}  // namespace KrelGame::AssetBundleModule

#pragma once
// The bundle module's settings asset.
#include <cstdint>
#include <string>
#include <vector>

#include "client/content/assetbundle/Config/DownloadABMode.h"

namespace KrelGame::AssetBundleModule {

class AssetBundleConfig {
public:
    virtual ~AssetBundleConfig() = default;

    // Only the low 8 bits act; 0: packaged bundles are stored plain.
    int32_t XORKey = 0;
    // Non-empty: packaged bundles are stored under the internal names of "ABDESNameDict.json".
    std::string DESKey;
    std::string ReviewArtContent;
    std::string ReviewUI;
    bool IncludeAssetBundle = true;
    std::string AssetDictPath = "client/AssetDict";
    DownloadABMode selectDownloadMode = DownloadABMode::DontDownloadAB;
    std::vector<std::string> ResidentResWhiteList;
    std::vector<std::string> CacheAllAssetsResidentABList;

    // Editor-time: turns the packaged-bundle cipher off, or on with a key from the clock.
    void SetXOR(bool isOpen);
    // Whole minutes since 1970-01-01 on the local clock, as a 32-bit integer.
    static int32_t TimestampInMinute();
};

}  // namespace KrelGame::AssetBundleModule

#pragma once
// The bundle module's settings asset. Its values come with the build.
#include <cstdint>
#include <string>
#include <vector>

namespace KrelGame::AssetBundleModule {

enum class DownloadABMode : int32_t { DontDownloadAB = 0, DownloadABWithUI = 1, DownloadABNoUI = 2 };

// One rule of the start-up preload lists; the first rule whose lower-cased
// name is a prefix of the bundle's lower-cased name applies.
struct PreloadBundleRule {
    std::string bundleName;
    bool unloadAllBundleAssets = true;
    bool unloadNextTime = false;
};

class AssetBundleConfig {
public:
    virtual ~AssetBundleConfig() = default;

    // Packaged copies are stored XOR this key's low 8 bits; 0: plain.
    int32_t XORKey = 0;
    // Non-empty: packaged copies are stored under internal names.
    std::string DESKey;
    std::string ReviewArtContent;
    std::string ReviewUI;
    bool IncludeAssetBundle = true;
    std::string AssetDictPath = "client/AssetDict";
    DownloadABMode selectDownloadMode = DownloadABMode::DontDownloadAB;
    std::vector<std::string> ResidentResWhiteList;
    std::vector<std::string> CacheAllAssetsResidentABList;
};

}  // namespace KrelGame::AssetBundleModule

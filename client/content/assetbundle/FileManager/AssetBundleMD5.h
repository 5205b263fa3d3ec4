#pragma once
// One entry of a file list ("FileList.json").
#include <cstdint>
#include <string>
#include <vector>

namespace KrelGame::AssetBundleModule {

class AssetBundleMD5 {
public:
    std::string name;
    int64_t size = 0;
    // Equal hashes mean equal content.
    std::string assetsHash;
    // MD5 text of the file as the content server stores it.
    std::string MD5;
    int32_t downloadLevel = 0;
    int32_t abbLevel = 0;

    // The file's length; 0 when missing. Used by build tools.
    static int64_t GetFileSize(const std::string& path);
    // MD5 of `number` entries of `MD5Array` from `index`, concatenated.
    static std::string GenerateSrcAssetsMD5(const std::vector<std::string>& MD5Array, int32_t index, int32_t number);
};

}  // namespace KrelGame::AssetBundleModule

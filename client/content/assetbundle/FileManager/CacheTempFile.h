#pragma once
// Resume record of one partly downloaded bundle.
#include <cstdint>
#include <string>

namespace KrelGame::AssetBundleModule {

class CacheTempFile {
public:
    // Expected MD5 of the complete server file.
    std::string md5;
    std::string assetBundleName;
    // Expected total size.
    int64_t size = 0;
    // Bytes so far; never saved, so it reads 0 after a restart.
    int64_t downloadSize = 0;
};

}  // namespace KrelGame::AssetBundleModule

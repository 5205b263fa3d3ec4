#pragma once
#include <cstdint>

namespace KrelGame::AssetBundleModule {

// How the module decides whether bundles are downloaded.
enum class DownloadABMode : int32_t {
    DontDownloadAB = 0,    // packaged bundles only
    DownloadABWithUI = 1,  // a developer dialog asks
    DownloadABNoUI = 2,    // downloads on, no question
};

}  // namespace KrelGame::AssetBundleModule

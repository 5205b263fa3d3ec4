#pragma once
#include <cstdint>

namespace KrelGame::AssetBundleModule {

// Failure kinds reported to the module's exception handler.
enum class EmAbExceptionType : int32_t {
    None = 0,
    LoadNoRes = 1,
    DownloadFinish = 2,
    TimeOut = 3,
    NetworkError = 4,
    DownloadError = 5,
};

}  // namespace KrelGame::AssetBundleModule

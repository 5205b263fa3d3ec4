#pragma once
#include <cstdint>

namespace KrelGame::AssetBundleModule {

// Steps of the local file table's list work.
enum class ABFileManagerInitStep : int32_t { None = 0, Start = 1, DownloadFileList = 2, DownloadManifest = 3, End = 4 };

enum class ABFileManagerInitStepState : int32_t { None = 0, Start = 1, Wait = 2, End = 3, Pause = 4 };

const char* ToString(ABFileManagerInitStep step);

}  // namespace KrelGame::AssetBundleModule

#pragma once
// The saved mark of the highest finished download level, kept as decimal text
// in the engine preferences directly (clearing the tracked keys leaves it).
#include <cstdint>

namespace KrelGame::AssetBundleModule {

class DownloadStepCacheManager {
public:
    static constexpr const char* key = "DownloadResMark";

    // -1 when absent or not a decimal int32.
    static int32_t GetCacheDownloadLevel();
    static bool CheckIsFinishByLevel(int32_t level) { return GetCacheDownloadLevel() >= level; }
    static void SaveFinishByLevel(int32_t level);
    // Never lowers the mark.
    static void SetDownloadFinish(int32_t level);
    static void Remove();
    static void Reset();
};

}  // namespace KrelGame::AssetBundleModule

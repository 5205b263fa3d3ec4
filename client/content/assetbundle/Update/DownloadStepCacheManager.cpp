/*
 * Stores one level number as text in the preferences and compares against it; a missing or
 * unreadable entry reads as -1, below any level from 0 up.
 */
#include "client/content/assetbundle/Update/DownloadStepCacheManager.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace KrelGame::AssetBundleModule {

int32_t DownloadStepCacheManager::GetCacheDownloadLevel() {
    if (!engine::PlayerPrefs::HasKey(key)) return -1;
    const std::string text = engine::PlayerPrefs::GetString(key);
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "3x" stops before the end and gives -1.
    if (text.empty() || ec != std::errc() || ptr != end) return -1;
    return value;
}

void DownloadStepCacheManager::SaveFinishByLevel(int32_t level) {
    engine::Log::Info("保存下载的标识:" + std::to_string(level));
    engine::PlayerPrefs::SetString(key, std::to_string(level));
}

// With 3 saved, levels 2 and 3 write nothing, and 4 replaces the mark.
void DownloadStepCacheManager::SetDownloadFinish(int32_t level) {
    if (!CheckIsFinishByLevel(level)) SaveFinishByLevel(level);
}

void DownloadStepCacheManager::Remove() {
    if (engine::PlayerPrefs::HasKey(key)) engine::PlayerPrefs::DeleteKey(key);
}

// Overwrites an existing mark only, so an absent key stays absent.
void DownloadStepCacheManager::Reset() {
    if (engine::PlayerPrefs::HasKey(key)) engine::PlayerPrefs::SetString(key, "-1");
}

}  // namespace KrelGame::AssetBundleModule

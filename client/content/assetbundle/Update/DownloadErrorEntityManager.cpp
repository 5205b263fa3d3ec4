/*
 * Counts failed downloads per bundle name in one process-wide object and tells when a name has
 * failed too often.
 */
#include "client/content/assetbundle/Update/DownloadErrorEntityManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

DownloadErrorEntityManager& DownloadErrorEntityManager::Instance() {
    static DownloadErrorEntityManager instance;
    return instance;
}

// With maxRetry at 5, the fifth failure of one name gives true; failures of different names are
// not added together.
bool DownloadErrorEntityManager::CheckIsMaxRetry() const {
    for (const auto& [name, count] : downloadErrorDic)
        if (count >= maxRetry) return true;
    return false;
}

void DownloadErrorEntityManager::Print() const {
    for (const auto& [name, count] : downloadErrorDic)
        engine::Log::Warning(engine::Format("资源{0}下载出错的次数{1}", name, count));
}

}  // namespace KrelGame::AssetBundleModule

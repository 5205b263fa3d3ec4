/*
 * Decides whether content must be updated before login and, if so, waits for the host's go-ahead
 * and runs the update. Start ends the sub-step at once when there is nothing to do; otherwise it
 * pauses and hands RunUpdate over as the continuation. RunUpdate chooses between an update by
 * level and a download of listed files, and both report to OnAssetsUpdateEnd, which finishes the
 * sub-step.
 */
#include "client/startup/Step5/SubStepAssetsUpdate.h"

#include <string>

#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Update/AssetBundleUpdater.h"
#include "client/content/assetbundle/Update/DownloadStepCacheManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/utilities/PlatformHelper.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

using AssetBundleModule::AssetBundleManager;
using AssetBundleModule::DownloadStepCacheManager;

void SubStepAssetsUpdate::Start() {
    StartUpSubStep::Start();
    // This skip and the next two end the sub-step without calling SetDownloadFinish, unlike the
    // path where the size turns out to be zero.
    if (IsServerMaintenanceDuring) {
        engine::Log::Info("[Login.Step5]服务器维护中，跳过热更步骤");
        FinishAndPause();
        return;
    }
    if (!AssetBundleManager::IsNeedDownloadAssetBundle) {
        engine::Log::Info("[Login.Step5]模拟模式不需要热更，跳过热更步骤");
        FinishAndPause();
        return;
    }
    if (Utilities::PlatformHelper::IsWebPlatform()) {
        engine::Log::Info("[Login.Step5] Web平台跳过热更步骤");
        FinishAndPause();
        return;
    }
    // A missing updater counts as size 0 and so takes the path that needs no update.
    const int64_t size = AssetBundleManager::updater ? AssetBundleManager::updater->GetDownLoadPatchSize() : 0;
    if (size > 0) {
        // Paused before the host is asked, as its answer may come much later. By then the sub-step
        // may be gone or stopped, which is why the continuation checks before calling RunUpdate.
        Pause();
        engine::Log::Info("[Login.Step5]需要热更，大小：" + std::to_string(size) + "，等待项目确认");
        std::weak_ptr<StartUpSubStep> weak = weak_from_this();
        Resource::ResourceModule::OnAssetsNeedUpdate(size, [weak, this] {
            auto self = weak.lock();
            if (!self || IsRetired() || forceStopStart) return;
            RunUpdate();
        });
        return;
    }
    engine::Log::Info("[Login.Step5]不需要热更，跳过热更步骤");
    DownloadStepCacheManager::SetDownloadFinish(0);
    FinishAndPause();
}

void SubStepAssetsUpdate::RunUpdate() {
    auto updater = AssetBundleManager::updater;
    auto files = AssetBundleManager::fileManager;
    if (!updater || !files) {
        engine::Log::Error("[Login.Step5]资源模块未初始化，无法热更");
        return;
    }
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    // Shared by both kinds of download below. It can run after this sub-step has been destroyed,
    // so the weak pointer is locked before a member is used.
    auto onEnd = [weak, this](int32_t groupId) {
        auto self = weak.lock();
        if (!self || IsRetired()) return;
        OnAssetsUpdateEnd(groupId);
    };
    // Undivided content is updated with a single request for level 0, and the cached level is not
    // consulted.
    if (!files->IsDivideAssetBundle()) {
        updater->UpdateAssetBundleByLevel(0, true, onEnd, assetsUpdate);
        return;
    }
    const int32_t level = DownloadStepCacheManager::GetCacheDownloadLevel();
    engine::Log::Info(engine::Format("[资源更新模块]cacheDownloadLevel={0}", level));
    // A negative cached level is raised to 0, so L0 is still checked: -1 becomes 0, while 2 stays
    // 2 and asks for L0 to L2.
    const int32_t maxLevel = level < 0 ? 0 : level;
    const std::vector<std::string> list = files->GetDownloadFileList(maxLevel);
    if (!list.empty()) {
        updater->DownloadAssetBundleByGroup(list, true, onEnd, assetsUpdate);
        engine::Log::Info(engine::Format("[资源更新模块]登录之前更新下载L0-L{0}级别的所有资源", maxLevel));
        return;
    }
    // Reached when the total patch size was above zero but no file is listed up to maxLevel. Login
    // need not wait, so the sub-step ends here without a download.
    engine::Log::Info(engine::Format("[资源更新模块]登录之前没有L0-L{0}的任何资源更新", maxLevel));
    DownloadStepCacheManager::SetDownloadFinish(0);
    FinishAndPause();
}

void SubStepAssetsUpdate::OnAssetsUpdateEnd(int32_t downloadGroupID) {
    if (forceStopStart) return;
    // The host's callback runs first, while the sub-step is not yet finished.
    if (assetsUpdateEnd) assetsUpdateEnd(downloadGroupID);
    // The finish is recorded only for group id 1. An end reported with id 2 still reaches the
    // host's callback and finishes the sub-step.
    if (downloadGroupID == 1 && AssetBundleManager::IsNeedDownloadAssetBundle)
        DownloadStepCacheManager::SetDownloadFinish(0);
    FinishAndPause();
}

engine::Routine SubStepAssetsUpdate::Stop() {
    // Set before the base routine is created, so the sub-step counts as ended from the moment Stop
    // is called.
    state = SubStepState::End;
    return StartUpSubStep::Stop();
}

}  // namespace KrelGame::StartUp

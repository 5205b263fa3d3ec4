/*
 * Reacts to asset bundle events: each override calls the base receiver, then either passes the
 * event to the Lua module named by kSubPack or, for a failed download, chooses between an
 * immediate retry and a message box. The two list files take their own path: their failures are
 * neither counted nor retried silently, and confirming their box resumes the file table instead of
 * the updater. Failures of other bundles are counted in the DownloadErrorEntityManager singleton,
 * which this code clears only when their box is confirmed.
 */
#include "client/content/assetbundle/Update/DownLoadExceptionReceiver.h"

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Update/DownloadErrorEntityManager.h"
#include "client/script/Utility/Util.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

namespace {
constexpr std::string_view kSubPack = "GL_SubPack_C";

void RetryDownloads() {
    // Retry takes no name, so it covers the updater's work as a whole, not just the bundle that
    // failed; with no updater set, nothing happens.
    if (auto updater = AssetBundleManager::updater) updater->Retry();
}
}  // namespace

void DownLoadExceptionReceiver::LoadCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName,
                                             int32_t subsGroupID) {
    AssetBundleExceptionReceiver::LoadCallBack(emAbExceptionType, abName, subsGroupID);
    // Other load events stop at the base receiver, and subsGroupID is not forwarded for these two
    // either.
    if (emAbExceptionType != EmAbExceptionType::LoadNoRes && emAbExceptionType != EmAbExceptionType::DownloadFinish)
        return;
    Tovrel::Util::CallMethod(kSubPack, "LoadCallBack", {engine::lua::LuaValue(int32_t(emAbExceptionType)),
                                                        engine::lua::LuaValue(abName)});
}

void DownLoadExceptionReceiver::DownloadCallBack(EmAbExceptionType emAbExceptionType, const std::string& abName) {
    engine::Log::Info("【分包下载模块】下载出现异常==异常ab包名称==>" + abName);
    AssetBundleExceptionReceiver::DownloadCallBack(emAbExceptionType, abName);
    const bool listFile = CheckIsSpecialDownload(abName);
    if (!listFile) {
        auto& errors = DownloadErrorEntityManager::Instance();
        // Added before the check below, so the current failure already counts towards the limit.
        errors.Add(abName);
        if (!errors.CheckIsMaxRetry()) {
            engine::Log::Warning("不在最大重置下载次数内，不需要弹下载失败的弹窗");
            RetryDownloads();
            return;
        }
        UI_MessageBox_Manager::GetInst();
        // Past the limit, silent mode still retries, and the counts stay as they are.
        if (UI_MessageBox_Manager::IsSilent()) {
            RetryDownloads();
            engine::Log::Warning("当前处于静默弹窗的模式，不需要弹出下载异常的弹窗，直接静默重试下载");
            return;
        }
    }
    auto& box = StartUp::StartUpModule::messageOkCallBack;
    // Without a host the failure is only logged; this path starts no retry.
    if (!box) {
        engine::Log::Error("【分包下载模块】no message box host for the download failure of " + abName);
        return;
    }
    std::function<void()> ok;
    // Neither lambda captures anything: the table or updater is looked up when the box calls back,
    // so one replaced or reset while the box is open is handled then.
    if (listFile) {
        ok = [] {
            if (auto table = AssetBundleManager::fileManager) table->Continue();
        };
    } else {
        ok = [] {
            RetryDownloads();
            // Print has to precede Clear, which drops the entries it logs.
            DownloadErrorEntityManager::Instance().Print();
            DownloadErrorEntityManager::Instance().Clear();
        };
    }
    box(StartUp::MessageType::NetworkError, StartUp::StartUpErrorCode::DOWNLOAD_AB_COMMON_FAIL, std::move(ok));
}

void DownLoadExceptionReceiver::OnAssetsUpdateEnd(int32_t downloadGroupID) {
    AssetBundleExceptionReceiver::OnAssetsUpdateEnd(downloadGroupID);
    Tovrel::Util::CallMethod(kSubPack, "OnAssetsUpdateEnd", {engine::lua::LuaValue(downloadGroupID)});
}

// A float holds whole numbers exactly only up to 16777216 (2^24), so a size of 16777217 bytes
// reaches the scripts as 16777216; they can't rely on byte-exact comparisons of larger sizes.
void DownLoadExceptionReceiver::UpdateCallBack(int32_t downloadGroupID, float progress, float downloadSpeed,
                                               int64_t nowSize, int64_t totalSize) {
    AssetBundleExceptionReceiver::UpdateCallBack(downloadGroupID, progress, downloadSpeed, nowSize, totalSize);
    // The scripts get both sizes as single-precision floats.
    Tovrel::Util::CallMethod(kSubPack, "UpdateCallBack",
                             {engine::lua::LuaValue(downloadGroupID), engine::lua::LuaValue(progress),
                              engine::lua::LuaValue(downloadSpeed), engine::lua::LuaValue(float(nowSize)),
                              engine::lua::LuaValue(float(totalSize))});
}

bool DownLoadExceptionReceiver::CheckIsSpecialDownload(const std::string& abName) {
    // The match is exact and case-sensitive, so a name with a path in front counts as an ordinary
    // bundle.
    return abName == "FileList.json" || abName == "AssetBundleManifest.json";
}

}  // namespace KrelGame::AssetBundleModule

#include "client/content/assetbundle/Update/AssetBundleCheckPatchUpdate.h"

#include <stdexcept>

#include "client/content/assetbundle/FileManager/ABFileBaseMgr.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/assetbundle/Utility.h"
#include "client/net/netutil/HttpDownloaderUpdate.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

const char* ToString(AssetBundleCheckPatchUpdate::DownloadFileStep step) {
    using S = AssetBundleCheckPatchUpdate::DownloadFileStep;
    switch (step) {
        case S::None: return "None";
        case S::Start: return "Start";
        case S::Downloading: return "Downloading";
        case S::End: return "End";
        case S::Stop: return "Stop";
    }
    return "None";
}

AssetBundleCheckPatchUpdate::AssetBundleCheckPatchUpdate() = default;
AssetBundleCheckPatchUpdate::~AssetBundleCheckPatchUpdate() = default;

void AssetBundleCheckPatchUpdate::CheckIsExistPatchUpdate(EndCallback callback) {
    if (!AssetBundleManager::IsNeedDownloadAssetBundle) {
        if (callback) callback(false, int32_t(DownloadErrorCode::Success));
        return;
    }
    auto fm = AssetBundleManager::fileManager;
    if (!fm || !fm->ConfigUpdateEnd()) {
        engine::Log::Error("AssetBundleFileManager配置还未下载完成，不能检查补丁更新");
        if (callback) callback(false, int32_t(DownloadErrorCode::None));
        return;
    }
    if (nowState == DownloadFileStep::Downloading) ForceStopDownload();
    endCallback = std::move(callback);
    nowState = DownloadFileStep::Start;
}

void AssetBundleCheckPatchUpdate::ForceStopDownload() {
    nowState = DownloadFileStep::None;
    if (downloader) downloader->Stop();
    auto previous = std::move(endCallback);
    endCallback = nullptr;
    if (previous) {
        try {
            previous(false, int32_t(DownloadErrorCode::None));
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
    }
    engine::Log::Info("[AssetBundleCheckPatchUpdate]检查补丁更新，存在正在下载的client_version文件，强制停止下载");
}

void AssetBundleCheckPatchUpdate::Stop() {
    nowState = DownloadFileStep::Stop;
    if (downloader) {
        downloader->Stop();
        downloader.reset();
    }
    endCallback = nullptr;
}

void AssetBundleCheckPatchUpdate::StopStep() {
    nowState = DownloadFileStep::Stop;
    engine::Log::Warning("[AssetBundleCheckPatchUpdate]检查补丁更新结束");
}

void AssetBundleCheckPatchUpdate::OnDownloadSuccess(bool isSuccess, DownloadErrorCode downloadErrorCode) {
    auto cb = std::move(endCallback);
    endCallback = nullptr;
    if (cb) cb(isSuccess, int32_t(downloadErrorCode));
}

void AssetBundleCheckPatchUpdate::OnDownloadException(DownloadErrorCode downloadErrorCode) {
    OnDownloadSuccess(false, downloadErrorCode);
}

void AssetBundleCheckPatchUpdate::OnUpdate() {
    const DownloadFileStep state = nowState;
    try {
        Tick();
    } catch (...) {
        StopStep();
        std::throw_with_nested(
            std::runtime_error(std::string("[AssetBundleCheckPatchUpdate]在") + ToString(state) + "出现错误"));
    }
}

void AssetBundleCheckPatchUpdate::Tick() {
    switch (nowState) {
        case DownloadFileStep::Start: {
            clientVersionStr.clear();
            auto locator = Locator::Inst();
            std::vector<std::string> paths = locator ? locator->DownloadPath() : std::vector<std::string>{};
            if (paths.empty()) {
                engine::Log::Error("检查补丁更新逻辑，没有找到对应的下载地址");
                OnDownloadSuccess(false, DownloadErrorCode::Exception);
                StopStep();
                return;
            }
            const std::string platform = Utility::GetPlatformName().value_or("");
            std::vector<std::string> urls;
            int index = 0;
            for (std::string url : paths) {
                if (!url.ends_with('/')) url += '/';
                url += platform + "/";
                ++index;
                engine::Log::Info(engine::Format("[AssetBundleCheckPatchUpdate]下载目录地址{0}:", index) + url);
                urls.push_back(std::move(url));
            }
            downloader = std::make_unique<Network::HttpDownloaderUpdate>(urls);
            downloader->MaxBytes = Utility::kMaxVersionFileBytes;
            downloader->Download("client_version", false, 10);
            nowState = DownloadFileStep::Downloading;
            break;
        }
        case DownloadFileStep::Downloading: {
            bool done = false;
            try {
                done = downloader->Update();
            } catch (const std::exception&) {
                engine::Log::Warning("[AssetBundleCheckPatchUpdate]下载client_version超时");
                StopStep();
                OnDownloadException(DownloadErrorCode::Exception);
                return;
            }
            if (!done) return;
            if (downloader->error().empty()) {
                engine::Log::Info("[AssetBundleCheckPatchUpdate]下载client_version完成");
                const auto& bytes = downloader->bytes();
                clientVersionStr.assign(bytes.begin(), bytes.end());
                nowState = DownloadFileStep::End;
            } else {
                engine::Log::Warning("[AssetBundleCheckPatchUpdate]下载client_version失败" + downloader->error());
                StopStep();
                OnDownloadException(DownloadErrorCode::Exception);
            }
            break;
        }
        case DownloadFileStep::End: {
            const std::string local = Utility::GetClientVersion();
            engine::Log::Warning("[AssetBundleCheckPatchUpdate]比较补丁版本号,远程版本号:" + Utility::ForLog(clientVersionStr) + ",本地版本号:" +
                                 local);
            const bool waiting = !clientVersionStr.empty() && clientVersionStr != local;
            OnDownloadSuccess(waiting, DownloadErrorCode::Success);
            StopStep();
            break;
        }
        case DownloadFileStep::None:
        case DownloadFileStep::Stop:
            break;
    }
}

}  // namespace KrelGame::AssetBundleModule

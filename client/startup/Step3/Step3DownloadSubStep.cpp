#include "client/startup/Step3/Step3DownloadSubStep.h"

#include <exception>

#include "engine/core/Log.h"

namespace KrelGame::StartUp {

void Step3DownloadSubStep::BeginDownload(const std::vector<std::string>& urls, const std::string& file,
                                         bool useTimeStamp) {
    downloader = std::make_unique<Network::HttpDownloaderUpdate>(urls);
    downloader->MaxBytes = MaxBytes();
    downloader->Download(file, useTimeStamp, 10.0f);
}

void Step3DownloadSubStep::OnUpdate() {
    if (IsPause() || forceStopStart || !downloader) return;
    if (!downloader->Update()) return;
    std::unique_ptr<Network::HttpDownloaderUpdate> done = std::move(downloader);
    if (!done->error().empty()) {
        OnFetchFailed(done->error());
        OnFailure();
        return;
    }
    try {
        OnArrived(done->bytes());
    } catch (const std::exception& e) {
        engine::Log::Warning("[Login.Step3]" + FileName() + "解析失败:" + AssetBundleModule::Utility::ForLog(e.what()));
        OnFailure();
    }
}

void Step3DownloadSubStep::OnFailure() {
    Pause();
    ShowMessageOk(MessageType::NetworkError, ErrorCode(), [this] { Retry(); });
}

}  // namespace KrelGame::StartUp

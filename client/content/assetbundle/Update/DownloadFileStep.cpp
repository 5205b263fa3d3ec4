/*
 * Runs a single fetch over an HTTP downloader: Start resets the state and launches it, Update
 * polls until it ends, and the outcome is kept as status and bytes. Both ways of failing, an
 * exception and an error text, meet in Fail, which tells the module's handler first and then
 * OnError.
 */
#include "client/content/assetbundle/Update/DownloadFileStep.h"

#include <stdexcept>

#include "client/content/assetbundle/Locator/Locator.h"
#include "client/net/netutil/HttpDownloaderUpdate.h"
#include "engine/core/Log.h"

namespace KrelGame::AssetBundleModule {

DownloadFileStep::DownloadFileStep(const std::vector<std::string>& downloadBaseUrls)
    : downloader(std::make_unique<Network::HttpDownloaderUpdate>(downloadBaseUrls)) {}

// Defined here because unique_ptr needs the full HttpDownloaderUpdate type to delete it.
DownloadFileStep::~DownloadFileStep() = default;

void DownloadFileStep::Start(const std::string& name) {
    fileName = name;
    status = DownloadFileStepEnum::Init;
    downloadBytes.clear();
    try {
        downloader->Download(fileName, false, 10);
    } catch (const std::invalid_argument& e) {
        // No base URL: the fetch fails at once, as a network failure of this file.
        engine::Log::Warning("[DownloadFileStep]下载" + fileName + "异常");
        Fail(int32_t(EmAbExceptionType::NetworkError), e.what());
    }
}

// The status changes before the callbacks run and is not touched afterwards, so a handler that
// calls Start again leaves the new fetch in Init.
void DownloadFileStep::Fail(int32_t type, const std::string& message) {
    status = DownloadFileStepEnum::Error;
    if (auto locator = Locator::Inst())
        if (auto* handler = locator->ExceptionHandler())
            handler->DownLoadExceptionCallBack(static_cast<EmAbExceptionType>(type), fileName);
    if (OnError) OnError(fileName, message);
}

void DownloadFileStep::Update() {
    // After Finish or Error this returns at once, so a fetch reports its end a single time.
    if (fileName.empty() || !downloader || status != DownloadFileStepEnum::Init) return;
    bool done = false;
    try {
        done = downloader->Update();
    } catch (const std::exception& e) {
        engine::Log::Warning("[DownloadFileStep]下载" + fileName + "异常");
        Fail(int32_t(EmAbExceptionType::NetworkError), e.what());
        return;
    }
    if (!done) return;
    // An error text counts as TimeOut here, while an exception from the downloader counts as
    // NetworkError.
    if (downloader->error().empty()) {
        engine::Log::Info("[DownloadFileStep]下载" + fileName + "完成");
        status = DownloadFileStepEnum::Finish;
        downloadBytes = downloader->bytes();
        if (OnFinish) OnFinish(fileName, downloadBytes);
    } else {
        engine::Log::Warning("[DownloadFileStep]下载" + fileName + "超时");
        Fail(int32_t(EmAbExceptionType::TimeOut), downloader->error());
    }
}

void DownloadFileStep::Stop() {
    if (downloader) downloader->Stop();
}

}  // namespace KrelGame::AssetBundleModule

#pragma once
// Fetches the content server's "client_version" and tells whether it differs
// from the local one (a content patch is waiting). Ticked every frame; a
// check runs only once asked for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace KrelGame::Network {
class HttpDownloaderUpdate;
}

namespace KrelGame::AssetBundleModule {

class AssetBundleCheckPatchUpdate {
public:
    enum class DownloadFileStep : int32_t { None = 0, Start = 1, Downloading = 2, End = 3, Stop = 4 };
    enum class DownloadErrorCode : int32_t { None = 0, Exception = 1, Success = 2 };
    using EndCallback = std::function<void(bool isExistPatch, int32_t code)>;

    AssetBundleCheckPatchUpdate();
    virtual ~AssetBundleCheckPatchUpdate();

    void CheckIsExistPatchUpdate(EndCallback callback);
    // A failure inside a tick stops the check and is raised as an error naming the state.
    virtual void OnUpdate();
    virtual void Stop();

    void StartStep() { nowState = DownloadFileStep::Start; }
    void ReStartStep() { nowState = DownloadFileStep::Start; }
    void NextStep() { nowState = static_cast<DownloadFileStep>(int32_t(nowState) + 1); }
    void StopStep();
    void OnDownloadSuccess(bool isSuccess, DownloadErrorCode downloadErrorCode);
    void OnDownloadException(DownloadErrorCode downloadErrorCode);
    void ForceStopDownload();

    DownloadFileStep NowState() const { return nowState; }
    const std::string& ClientVersionStr() const { return clientVersionStr; }

private:
    void Tick();

    std::string clientVersionStr;
    std::unique_ptr<Network::HttpDownloaderUpdate> downloader;
    DownloadFileStep nowState = DownloadFileStep::None;
    EndCallback endCallback;
};

const char* ToString(AssetBundleCheckPatchUpdate::DownloadFileStep step);

}  // namespace KrelGame::AssetBundleModule

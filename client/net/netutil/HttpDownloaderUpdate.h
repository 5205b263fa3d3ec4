#pragma once
// The polled in-memory downloader: one file from an ordered list of base URLs,
// five attempts per base URL after waits of 0, 1, 2, 4 and 8 s, an attempt
// abandoned after `TimeOut` seconds without progress. Main thread only; the
// caller calls Update() once per frame until it returns true.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/net/netutil/BaseUrlQueue.h"
#include "client/net/netutil/DownloadFile.h"
#include "client/net/netutil/DownloaderState.h"

namespace engine {
class WebRequest;
}

namespace KrelGame::Network {

class HttpDownloaderUpdate {
public:
    explicit HttpDownloaderUpdate(const std::vector<std::string>& urls);
    ~HttpDownloaderUpdate();

    // Starts on the base URL now at the head of the queue. Throws
    // std::invalid_argument when the downloader has no base URL.
    void Download(const std::string& file, bool useTimeStamp, float timeout);
    bool Update();
    void Stop();

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Empty after success (null in the scripts' view).
    const std::string& error() const { return error_; }
    bool isDone() const { return isDone_; }
    float progress() const { return progress_; }
    int64_t responseCode() const { return responseCode_; }
    DownloaderState nowState() const { return nowState_; }
    const std::string& downloadFileUrl() const { return downloadFileUrl_; }
    int urlIndex() const { return urls_.urlIndex(); }
    // The base URLs in their current order (head first).
    std::vector<std::string> urls() const { return urls_.urls(); }

    float TimeOut = 10.0f;
    // Bytes a body may have (0: the engine's bound); a larger answer fails with "Response too large".
    uint64_t MaxBytes = 0;

protected:
    bool DownloadByNextUrl();
    void TryDownload();
    bool StartTryNewDownload();
    void ReleaseRequest();

    std::vector<uint8_t> bytes_;
    std::string error_;
    bool isDone_ = false;
    float progress_ = 0;
    int64_t responseCode_ = 0;
    BaseUrlQueue urls_;
    uint64_t lastTime_ = 0;
    int timesTryDownload_ = 0;
    uint64_t timeTryDownload_[kTryDownloadTimes];
    float downloadTimeOut_ = 0;
    bool isTimeOut_ = false;

    DownloadFile downloadFile_;
    std::string downloadFileUrl_;
    std::shared_ptr<engine::WebRequest> uwr_;
    uint64_t waitTimeout_ = 0;
    DownloaderState nowState_ = DownloaderState::Wait;
};

}  // namespace KrelGame::Network

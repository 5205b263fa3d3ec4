#pragma once
// The in-memory downloader as a routine that the caller runs and waits on;
// the same retry policy as HttpDownloaderUpdate. One routine at a time.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/net/netutil/BaseUrlQueue.h"
#include "client/net/netutil/DownloaderState.h"
#include "engine/core/Routine.h"

namespace KrelGame::Network {

class HttpDownloader {
public:
    explicit HttpDownloader(const std::vector<std::string>& urls);
    virtual ~HttpDownloader() = default;

    // The routine that fetches base URL + `file` (never time-stamped), allowing
    // `timeout` seconds without progress per attempt. Throws
    // std::invalid_argument when the downloader has no base URL.
    engine::Routine Download(std::string file, float timeout);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::string& error() const { return error_; }
    bool isDone() const { return isDone_; }
    float progress() const { return progress_; }
    int64_t responseCode() const { return responseCode_; }
    std::vector<std::string> urls() const { return urls_.urls(); }

    float TimeOut = 10.0f;

protected:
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
};

}  // namespace KrelGame::Network

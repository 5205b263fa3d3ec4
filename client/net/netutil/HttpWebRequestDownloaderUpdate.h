#pragma once
// The polled front of one resumable file download: the retry policy of the
// in-memory downloader (ordered base URLs, five attempts each after waits of
// 0, 1, 2, 4 and 8 s, an attempt abandoned after `timeOut` seconds without
// progress) over workers that write the file on threads of their own.
// Main thread only; Update() once per frame until it returns true.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/net/netutil/BaseUrlQueue.h"
#include "client/net/netutil/DownloadFile.h"
#include "client/net/netutil/DownloaderState.h"

class HttpWebRequestDownloader;

class HttpWebRequestDownloaderUpdate {
public:
    using ExceptionCallback = std::function<void()>;
    using StartCallback = std::function<void(int64_t)>;
    static constexpr int maxWaitNum = 30;

    HttpWebRequestDownloaderUpdate(const std::vector<std::string>& urls, bool isExistCacheFile, int64_t cacheFileSize,
                                   int downloadSpeed);
    ~HttpWebRequestDownloaderUpdate();

    void RegisterDownloadExceptionCallback(ExceptionCallback exceptionCallback, StartCallback onStartCallback);
    // Throws std::invalid_argument when the front has no base URL.
    void Download(const std::string& file, bool useTimeStamp, const std::string& saveFilePath, float timeout);
    bool Update();
    bool CheckIsExistTryDownloadTimes() const;
    float GetDownloadProgress() const;
    std::string GetMD5() const;
    void Stop();
    void RunDownloadOnStartCallback(int64_t size);
    void RunDownloadExceptionCallback();

    const std::string& error() const { return error_; }
    void SetError(std::string e) { error_ = std::move(e); }
    bool isDone() const { return isDone_; }
    void SetIsDone(bool v) { isDone_ = v; }
    float progress() const { return progress_; }
    void SetProgress(float p) { progress_ = p; }
    const std::string& downloadMD5() const { return downloadMD5_; }
    KrelGame::Network::DownloaderState nowState() const { return nowState_; }
    const std::string& downloadFileUrl() const { return downloadFileUrl_; }
    int urlIndex() const { return urls_.urlIndex(); }
    std::vector<std::string> urls() const { return urls_.urls(); }
    float timeOut() const { return timeOut_; }

    // The current attempt's worker (null before the first attempt).
    const std::shared_ptr<HttpWebRequestDownloader>& downloader() const { return downloader_; }

private:
    bool DownloadByNextUrl();
    void TryDownload();
    bool StartTryNewDownload();

    KrelGame::Network::DownloadFile downloadFile_;
    std::string downloadFileUrl_;
    std::shared_ptr<HttpWebRequestDownloader> downloader_;
    ExceptionCallback downloadExceptionCallback_;
    StartCallback downloadStartCallback_;
    uint64_t waitTimeout_ = 0;
    KrelGame::Network::DownloaderState nowState_ = KrelGame::Network::DownloaderState::Wait;
    std::string saveFilePath_;
    std::string downloadMD5_;
    std::string error_;
    bool isDone_ = false;
    float progress_ = 0;
    KrelGame::Network::BaseUrlQueue urls_;
    uint64_t lastTime_ = 0;
    int trydownloadTimes_ = 0;
    uint64_t trydownloadTime_[KrelGame::Network::kTryDownloadTimes];
    float downloadTimeOut_ = 0;
    bool isTimeOut_ = false;
    float timeOut_ = 10.0f;
    int downloadSpeed_ = 0;
    bool isExistCacheFile_ = false;
    int64_t cacheFileSize_ = 0;
    std::string downloadFileName_;
    int waitNumByThread_ = 0;
};

/*
 * Runs one file download as a state machine that Update polls. Download stores the parameters and
 * arms a first attempt in the Wait state; when the wait is over, Update builds a worker and moves
 * to the Download state, where it follows the worker's progress and done flag. An attempt that
 * stalls too long arms another Wait, first on the same base URL and then on the next one.
 * MultiThreadDownloadMgr is asked before each new worker whether an older one is still registered
 * under the same file name.
 */
#include "client/net/netutil/HttpWebRequestDownloaderUpdate.h"

#include <stdexcept>

#include "client/net/netutil/HttpWebRequestDownloader.h"
#include "client/net/netutil/MultiThreadDownloadMgr.h"
#include "client/net/netutil/NetworkHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using KrelGame::Network::DownloaderState;
using KrelGame::Network::NetworkHelper;

HttpWebRequestDownloaderUpdate::HttpWebRequestDownloaderUpdate(const std::vector<std::string>& urls,
                                                               bool isExistCacheFile, int64_t cacheFileSize,
                                                               int downloadSpeed)
    : urls_(urls),
      downloadSpeed_(downloadSpeed),
      isExistCacheFile_(isExistCacheFile),
      cacheFileSize_(cacheFileSize) {
    for (int i = 0; i < KrelGame::Network::kTryDownloadTimes; ++i)
        trydownloadTime_[i] = KrelGame::Network::kTryDownloadTable[i];
}

HttpWebRequestDownloaderUpdate::~HttpWebRequestDownloaderUpdate() = default;

void HttpWebRequestDownloaderUpdate::RegisterDownloadExceptionCallback(ExceptionCallback exceptionCallback,
                                                                       StartCallback onStartCallback) {
    downloadExceptionCallback_ = std::move(exceptionCallback);
    downloadStartCallback_ = std::move(onStartCallback);
}

void HttpWebRequestDownloaderUpdate::Download(const std::string& file, bool useTimeStamp,
                                              const std::string& saveFilePath, float timeout) {
    // Checked before any member changes, so a throw leaves the state of an earlier download as it
    // was.
    if (urls_.empty()) throw std::invalid_argument("[HttpWebRequestDownloaderUpdate]no base url");
    timeOut_ = timeout;
    urls_.BeginDownload();
    saveFilePath_ = saveFilePath;
    // This plain name, not the full URL, is the key looked up in MultiThreadDownloadMgr, so it
    // stays the same when the base URL or time stamp changes.
    downloadFileName_ = file;
    downloadFile_ = KrelGame::Network::DownloadFile(file, useTimeStamp);
    TryDownload();
}

// Goes through TryDownload, which zeroes the attempt counter, so the new base URL gets its full
// set of attempts.
bool HttpWebRequestDownloaderUpdate::DownloadByNextUrl() {
    if (!urls_.MoveToNext()) return false;
    TryDownload();
    return true;
}

void HttpWebRequestDownloaderUpdate::TryDownload() {
    error_.clear();
    trydownloadTimes_ = 0;
    isTimeOut_ = false;
    downloadTimeOut_ = 0;
    progress_ = 0;
    downloadFileUrl_ = downloadFile_.GetFullUrl(urls_.head());
    engine::Log::Info("[HttpWebRequestDownloaderUpdate]开始下载" + downloadFileUrl_);
    StartTryNewDownload();
}

// Only arms an attempt; the worker itself is built later by the Wait branch of Update. A false
// return means the attempts on this base URL are used up, and the state is then left unchanged.
bool HttpWebRequestDownloaderUpdate::StartTryNewDownload() {
    isDone_ = false;
    waitNumByThread_ = 0;
    if (trydownloadTimes_ >= KrelGame::Network::kTryDownloadTimes) return false;
    error_.clear();
    progress_ = 0;
    if (trydownloadTimes_ > 0) {
        engine::Log::Warning("开始重试:trydownloadTimes=" + std::to_string(trydownloadTimes_) +
                             ",waitTimeout=" + std::to_string(trydownloadTime_[trydownloadTimes_]) + "," +
                             downloadFileUrl_);
    }
    // The table counts in seconds, the clock in milliseconds. The index is read before the counter
    // goes up: the third attempt reads entry 2, which is 2 s, waits 2000 ms and leaves the counter
    // at 3.
    waitTimeout_ = trydownloadTime_[trydownloadTimes_] * 1000;
    trydownloadTimes_ += 1;
    lastTime_ = NetworkHelper::GetTickCount();
    nowState_ = DownloaderState::Wait;
    isTimeOut_ = false;
    return true;
}

bool HttpWebRequestDownloaderUpdate::Update() {
    switch (nowState_) {
        case DownloaderState::Cancel:
            // Returning true ends the polling, and the error text tells a cancelled download from
            // a finished one.
            error_ = "Download Cancel";
            return true;
        case DownloaderState::Wait: {
            if (NetworkHelper::GetTickCount() < lastTime_ + waitTimeout_) return false;
            // While the old worker is registered and not disposed, the deadline moves by one
            // second a time, counted from the same lastTime_: a 2000 ms wait becomes 3000, then
            // 4000. After maxWaitNum extensions the attempt goes ahead anyway.
            if (waitNumByThread_ < maxWaitNum && MultiThreadDownloadMgr::IsExistDownload(downloadFileName_)) {
                waitTimeout_ += 1000;
                waitNumByThread_ += 1;
                engine::Log::Warning("[HttpWebRequestDownloaderUpdate]:" + downloadFileUrl_ +
                                     ",由于下载线程还未结束，需要等待...");
                return false;
            }
            // ForceDispose finds the worker through its entry, so it has to run before Remove. The
            // entry must be gone before the new worker registers, because Add keeps an existing
            // one.
            MultiThreadDownloadMgr::ForceDispose(downloadFileName_);
            MultiThreadDownloadMgr::Remove(downloadFileName_);
            downloader_ = std::make_shared<HttpWebRequestDownloader>(saveFilePath_, downloadFileUrl_, downloadSpeed_);
            int64_t size = 0;
            bool ok = downloader_->CheckBreakpointResume(isExistCacheFile_, cacheFileSize_, size);
            if (size != 0 && downloadStartCallback_) downloadStartCallback_(size);
            // When no request is needed the state still moves to Download, since the completion
            // runs on its own thread and is picked up by the same done flag.
            if (ok) downloader_->TryDownload();
            downloadTimeOut_ = 0;
            nowState_ = DownloaderState::Download;
            isTimeOut_ = false;
            return false;
        }
        case DownloaderState::Download: {
            isDone_ = false;
            KrelGame::Network::TrackProgress(downloader_ ? downloader_->progress() : 0.0f, engine::Time::deltaTime(),
                                             progress_, downloadTimeOut_);
            if (downloadTimeOut_ > timeOut_) {
                isTimeOut_ = true;
                isDone_ = true;
                // Runs for every timed-out attempt, including those that are retried, and before
                // the retry is armed.
                if (downloadExceptionCallback_) downloadExceptionCallback_();
                engine::Log::Warning("[HttpWebRequestDownloaderUpdate]" + downloadFileUrl_ +
                                     ",error:HttpDownloader timeout,retry:" + std::to_string(trydownloadTimes_) +
                                     ",TimeOut:" + KrelGame::Network::FormatSeconds(timeOut_));
                // The short circuit sets the order: the next base URL is tried only once this one
                // has no attempts left. Either success has put the state back to Wait.
                if (StartTryNewDownload() || DownloadByNextUrl()) {
                    isDone_ = false;
                } else {
                    error_ = "HttpDownloader timeout";
                    isDone_ = true;
                }
                // Arming a retry does not replace downloader_, so this still stops the worker that
                // timed out.
                if (downloader_) downloader_->Stop();
                return isDone_;
            }
            isDone_ = downloader_ && downloader_->IsDone();
            if (!isDone_) return false;
            // Read only after the done flag was seen, because the worker publishes the MD5 before
            // it sets that flag.
            downloadMD5_ = downloader_->md5();
            downloader_->Stop();
            return true;
        }
    }
    throw std::runtime_error("[HttpWebRequestDownloaderUpdate]state error:" +
                             KrelGame::Network::DownloaderStateName(nowState_));
}

bool HttpWebRequestDownloaderUpdate::CheckIsExistTryDownloadTimes() const {
    return trydownloadTimes_ < KrelGame::Network::kTryDownloadTimes;
}

// Asks the worker directly, so during a retry's wait it still reports the previous attempt, while
// progress_ has already been reset.
float HttpWebRequestDownloaderUpdate::GetDownloadProgress() const {
    return downloader_ ? downloader_->progress() : 0.0f;
}

std::string HttpWebRequestDownloaderUpdate::GetMD5() const { return downloader_ ? downloader_->md5() : std::string(); }

void HttpWebRequestDownloaderUpdate::Stop() {
    if (downloader_ && !isDone_) {
        nowState_ = DownloaderState::Cancel;
        downloader_->Stop();
        // Has to run before the callbacks are cleared below, or the cancel would go unreported.
        if (downloadExceptionCallback_) downloadExceptionCallback_();
    }
    downloadExceptionCallback_ = nullptr;
    downloadStartCallback_ = nullptr;
    waitNumByThread_ = 0;
}

void HttpWebRequestDownloaderUpdate::RunDownloadOnStartCallback(int64_t size) {
    if (downloadStartCallback_) downloadStartCallback_(size);
}

void HttpWebRequestDownloaderUpdate::RunDownloadExceptionCallback() {
    if (downloadExceptionCallback_) downloadExceptionCallback_();
}

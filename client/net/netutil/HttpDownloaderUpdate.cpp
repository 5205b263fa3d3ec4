/*
 * Runs a download as a small state machine that the caller polls. Download resets the queue and
 * enters Wait; Update moves from Wait to Download when the delay is over, then checks the request
 * on each call. A stall goes back to Wait for another attempt, and a request error skips to the
 * next base URL. Update returns true once there is a result, a final error or a cancellation.
 */
#include "client/net/netutil/HttpDownloaderUpdate.h"

#include <stdexcept>

#include "client/net/netutil/NetworkHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequest.h"

namespace KrelGame::Network {

HttpDownloaderUpdate::HttpDownloaderUpdate(const std::vector<std::string>& urls) : urls_(urls) {
    for (int i = 0; i < kTryDownloadTimes; ++i) timeTryDownload_[i] = kTryDownloadTable[i];
}

HttpDownloaderUpdate::~HttpDownloaderUpdate() { ReleaseRequest(); }

void HttpDownloaderUpdate::Download(const std::string& file, bool useTimeStamp, float timeout) {
    if (urls_.empty()) throw std::invalid_argument("[HttpDownloaderUpdate]no base url");
    ReleaseRequest();
    TimeOut = timeout;
    urls_.BeginDownload();
    downloadFile_ = DownloadFile(file, useTimeStamp);
    TryDownload();
}

// On success TryDownload has cleared error_ and the attempt count; on false both are untouched, so
// the caller's last error survives.
bool HttpDownloaderUpdate::DownloadByNextUrl() {
    if (!urls_.MoveToNext()) return false;
    TryDownload();
    return true;
}

void HttpDownloaderUpdate::TryDownload() {
    error_.clear();
    timesTryDownload_ = 0;
    isTimeOut_ = false;
    downloadTimeOut_ = 0;
    progress_ = 0;
    downloadFileUrl_ = downloadFile_.GetFullUrl(urls_.head());
    engine::Log::Info("[HttpDownloaderUpdate]开始下载" + downloadFileUrl_);
    StartTryNewDownload();
}

// Schedules an attempt without sending anything. The first call takes wait entry 0 and sets the
// count to 1; once kTryDownloadTimes attempts are used, it resets the count and returns false.
bool HttpDownloaderUpdate::StartTryNewDownload() {
    isDone_ = false;
    if (timesTryDownload_ < kTryDownloadTimes) {
        waitTimeout_ = timeTryDownload_[timesTryDownload_] * 1000;
        timesTryDownload_ += 1;
        lastTime_ = NetworkHelper::GetTickCount();
        isTimeOut_ = false;
        nowState_ = DownloaderState::Wait;
        return true;
    }
    timesTryDownload_ = 0;
    return false;
}

// Aborts explicitly because the request is shared: dropping this pointer alone need not end it.
void HttpDownloaderUpdate::ReleaseRequest() {
    if (uwr_) {
        uwr_->Abort();
        uwr_.reset();
    }
}

bool HttpDownloaderUpdate::Update() {
    switch (nowState_) {
        case DownloaderState::Cancel:
            error_ = "Download Cancel";
            return true;
        case DownloaderState::Wait: {
            if (NetworkHelper::GetTickCount() < lastTime_ + waitTimeout_) return false;
            // The URL and MaxBytes are read anew for each attempt, so a changed limit applies from
            // the next request.
            uwr_ = engine::WebRequest::Get(downloadFileUrl_);
            uwr_->SetMaxBodyBytes(MaxBytes);
            uwr_->Send();
            nowState_ = DownloaderState::Download;
            downloadTimeOut_ = 0;
            return false;
        }
        case DownloaderState::Download: {
            isDone_ = false;
            if (!uwr_) return false;
            TrackProgress(uwr_->downloadProgress(), engine::Time::deltaTime(), progress_, downloadTimeOut_);
            if (downloadTimeOut_ > TimeOut) {
                isTimeOut_ = true;
                engine::Log::Warning("[HttpDownloaderUpdate]" + downloadFileUrl_ +
                                     ",error:HttpDownloader timeout,retry:" + std::to_string(timesTryDownload_) +
                                     ",TimeOut:" + FormatSeconds(TimeOut));
                ReleaseRequest();
                // The order matters: remaining attempts on this base URL are used up before the
                // next one is tried.
                if (StartTryNewDownload() || DownloadByNextUrl()) {
                    isDone_ = false;
                    return false;
                }
                error_ = "HttpDownloader timeout";
                isDone_ = true;
                return true;
            }
            if (!uwr_->isDone()) return false;
            if (uwr_->error().empty()) {
                // The body and response code must be taken before ReleaseRequest drops the
                // request.
                bytes_ = uwr_->TakeData();
                responseCode_ = uwr_->responseCode();
                isDone_ = true;
                ReleaseRequest();
                return true;
            }
            error_ = uwr_->error();
            ReleaseRequest();
            // An error reported by the request uses no further attempts on this base URL.
            if (DownloadByNextUrl()) return false;
            isDone_ = true;
            return true;
        }
    }
    throw std::runtime_error("[HttpDownloaderUpdate]state error:" + DownloaderStateName(nowState_));
}

void HttpDownloaderUpdate::Stop() {
    if (uwr_ && !uwr_->isDone()) {
        ReleaseRequest();
        nowState_ = DownloaderState::Cancel;
    }
}

}  // namespace KrelGame::Network

/*
 * Fetches one file into memory as a coroutine that yields once per frame. Each pass of the outer
 * loop waits, sends a request and watches it until it finishes or stalls. A stalled request is
 * retried on the same base URL while attempts remain, whereas a reported error moves straight to
 * the next one. The routine ends at the first success or when as many base URLs have failed as the
 * queue holds.
 */
#include "client/net/netutil/HttpDownloader.h"

#include <stdexcept>

#include "client/net/netutil/NetworkHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequest.h"

namespace KrelGame::Network {

HttpDownloader::HttpDownloader(const std::vector<std::string>& urls) : urls_(urls) {
    for (int i = 0; i < kTryDownloadTimes; ++i) timeTryDownload_[i] = kTryDownloadTable[i];
}

engine::Routine HttpDownloader::Download(std::string file, float timeout) {
    if (urls_.empty()) throw std::invalid_argument("[HttpDownloader]no base url");
    TimeOut = timeout;
    size_t urlsTried = 0;
    timesTryDownload_ = 0;
    std::string url = urls_.head() + file;
    for (;;) {
        // Retry wait.
        uint64_t wait = timeTryDownload_[timesTryDownload_] * 1000;
        // Counted before the request, so the value is both the number of attempts begun and the
        // index of the next wait.
        timesTryDownload_ += 1;
        lastTime_ = NetworkHelper::GetTickCount();
        while (NetworkHelper::GetTickCount() < lastTime_ + wait) co_await engine::NextFrame{};

        error_.clear();
        isDone_ = false;
        auto request = engine::WebRequest::Get(url);
        request->Send();
        progress_ = 0;
        downloadTimeOut_ = 0;
        isTimeOut_ = false;
        while (true) {
            co_await engine::NextFrame{};
            TrackProgress(request->downloadProgress(), engine::Time::deltaTime(), progress_, downloadTimeOut_);
            if (downloadTimeOut_ > TimeOut) {
                isTimeOut_ = true;
                break;
            }
            if (request->isDone()) break;
        }

        bool requestError = false;
        if (isTimeOut_) {
            error_ = "HttpDownloader timeout";
            engine::Log::Warning("[HttpDownloader]" + url + ",error:" + error_ + ",retry:" +
                                 std::to_string(timesTryDownload_));
        } else if (!request->error().empty()) {
            error_ = request->error();
            responseCode_ = request->responseCode();
            requestError = true;
        } else {
            bytes_ = request->TakeData();
            responseCode_ = request->responseCode();
            isDone_ = true;
        }
        request->Abort();
        request.reset();

        // Only a timeout sets error_ without requestError, so only timeouts are retried here.
        if (!requestError && timesTryDownload_ < kTryDownloadTimes && !error_.empty()) continue;

        if (error_.empty()) {
            isDone_ = true;
            co_return;
        }
        urls_.Rotate();
        urlsTried += 1;
        // The queue rotates without an end, so this count stops the loop: with two base URLs, the
        // second failure ends it and error_ keeps that last reason.
        if (urlsTried >= urls_.size()) {
            isDone_ = true;
            co_return;
        }
        timesTryDownload_ = 0;
        url = urls_.head() + file;
    }
}

}  // namespace KrelGame::Network

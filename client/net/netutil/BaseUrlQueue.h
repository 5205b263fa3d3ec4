#pragma once
// The ordered base URLs of a downloader: the head is the one in use; a failed
// one goes to the back, and the order is kept between downloads.
#include <deque>
#include <string>
#include <vector>

namespace KrelGame::Network {

class BaseUrlQueue {
public:
    explicit BaseUrlQueue(const std::vector<std::string>& urls) : urls_(urls.begin(), urls.end()) {}

    bool empty() const { return urls_.empty(); }
    size_t size() const { return urls_.size(); }
    const std::string& head() const { return urls_.front(); }
    std::vector<std::string> urls() const { return {urls_.begin(), urls_.end()}; }
    // How many base URLs the current download has moved on.
    int urlIndex() const { return urlIndex_; }

    void BeginDownload() { urlIndex_ = 0; }
    // Moves the head to the back when this download has a base URL left to try;
    // otherwise the count starts again, the order stays, and the answer is false.
    bool MoveToNext() {
        if (urlIndex_ + 1 < static_cast<int>(urls_.size())) {
            Rotate();
            urlIndex_ += 1;
            return true;
        }
        urlIndex_ = 0;
        return false;
    }
    void Rotate() {
        urls_.push_back(urls_.front());
        urls_.pop_front();
    }

private:
    std::deque<std::string> urls_;
    int urlIndex_ = 0;
};

// One frame of stall accounting: a rise of the progress clears the time
// without progress, anything else adds the frame's time to it.
inline void TrackProgress(float now, float frameSeconds, float& progress, float& timeWithoutProgress) {
    if (now > progress) {
        progress = now;
        timeWithoutProgress = 0;
    } else {
        timeWithoutProgress += frameSeconds;
    }
}

}  // namespace KrelGame::Network

#pragma once
#include <cstdint>
#include <string>

namespace KrelGame::Network {

enum class DownloaderState : int32_t { Wait = 0, Download = 1, Cancel = 2 };

inline std::string DownloaderStateName(DownloaderState s) {
    switch (s) {
        case DownloaderState::Wait: return "Wait";
        case DownloaderState::Download: return "Download";
        case DownloaderState::Cancel: return "Cancel";
    }
    return std::to_string(static_cast<int32_t>(s));
}

// Waits before attempts 1..5 on one base URL, in seconds.
inline constexpr uint64_t kTryDownloadTable[5] = {0, 1, 2, 4, 8};
inline constexpr int kTryDownloadTimes = 5;

// Seconds as the logs show them: "10", "2.5".
std::string FormatSeconds(float seconds);

}  // namespace KrelGame::Network

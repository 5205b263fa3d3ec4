#pragma once
#include <string>

namespace KrelGame::Network {

// One file to fetch, relative to a base URL.
class DownloadFile {
public:
    DownloadFile() = default;
    DownloadFile(std::string fileName, bool useTimeStamp)
        : fileName(std::move(fileName)), useTimeStamp(useTimeStamp) {}

    // Base URL + file name (base URLs end with "/"), plus "?v=" and the local
    // time as yyyyMMddHHmmss when asked, so that caches are bypassed.
    std::string GetFullUrl(const std::string& baseUrl) const;

    static std::string TimeStamp();

    std::string fileName;
    bool useTimeStamp = false;
};

}  // namespace KrelGame::Network

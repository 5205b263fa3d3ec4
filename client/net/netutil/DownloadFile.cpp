#include "client/net/netutil/DownloadFile.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "client/net/netutil/DownloaderState.h"
#include "engine/core/Clock.h"

namespace KrelGame::Network {

std::string DownloadFile::TimeStamp() {
    int64_t ms = engine::Clock::Current().LocalMillis();
    std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm t{};
    gmtime_r(&secs, &t);  // local millis already carry the offset
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return buf;
}

std::string DownloadFile::GetFullUrl(const std::string& baseUrl) const {
    std::string url = baseUrl + fileName;
    if (useTimeStamp) url += "?v=" + TimeStamp();
    return url;
}

std::string FormatSeconds(float seconds) {
    char buf[32];
    if (std::isfinite(seconds) && seconds == std::floor(seconds) && std::fabs(seconds) < 1e9f) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(seconds));
    } else {
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(seconds));
    }
    return buf;
}

}  // namespace KrelGame::Network

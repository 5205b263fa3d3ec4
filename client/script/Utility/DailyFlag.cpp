#include "client/script/Utility/DailyFlag.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Preferences.h"

namespace {

std::chrono::year_month_day LocalDate(int64_t localMillis) {
    using namespace std::chrono;
    return year_month_day{floor<days>(sys_time<milliseconds>(milliseconds(localMillis)))};
}

// "yyyy-MM-dd" with a one- or two-digit month and day accepted, as a date
// parser would; anything else is no date.
bool ParseDate(const std::string& text, std::chrono::year_month_day& out) {
    int y = 0;
    unsigned m = 0, d = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%u%n", &y, &m, &d, &used) != 3 || size_t(used) != text.size()) return false;
    out = std::chrono::year_month_day{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
    return out.ok();
}

}  // namespace

std::string DailyFlag::Today() {
    const auto date = LocalDate(engine::Clock::Current().LocalMillis());
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return buf;
}

void DailyFlag::SetFlag(const std::string& key) { engine::PlayerPrefs::SetString(key, Today()); }

bool DailyFlag::HasFlag(const std::string& key) {
    if (!engine::PlayerPrefs::HasKey(key)) return false;
    std::chrono::year_month_day stored;
    if (!ParseDate(engine::PlayerPrefs::GetString(key), stored)) return false;
    // The whole date: a flag set a year ago to the day is not today's.
    return stored == LocalDate(engine::Clock::Current().LocalMillis());
}

uint64_t DailyFlag::ZeroClickRemained() {
    constexpr int64_t kDayMillis = 86400000;
    const int64_t now = engine::Clock::Current().LocalMillis();
    int64_t dayStart = now / kDayMillis * kDayMillis;
    if (now < 0 && now % kDayMillis != 0) dayStart -= kDayMillis;
    return uint64_t((dayStart + kDayMillis - now) / 1000);
}

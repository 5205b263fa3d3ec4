/*
 * Loads the notice list and turns the entries of one type into notices ready for display in the
 * current language. GetNoticeByType chooses the texts, then passes visible login notices through
 * the once-a-day rule and after it the version rule, both of which keep their state in
 * KrelPlayerPrefs. The day rule compares whole local days, which the date helpers convert to and
 * from text. The list is static and empty until Load has run.
 */
#include "client/startup/Utility/NoticeConfig.h"

#include <cstdio>

#include "client/content/json/JsonManager.h"
#include "client/content/resource/KrelPlayerPrefs.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "client/startup/language/LanguageModule.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace KrelGame::StartUp {

namespace {

using Resource::KrelPlayerPrefs;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count towards the previous year, which puts the leap day at the end of
    // the shifted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years. For 1970-01-01 the year becomes 1969, era 4, yoe
    // 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Leap days are taken out before dividing by 365: doe 1460, the leap day ending the fourth
    // year, gives 1459 / 365 = 3 and not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

bool ValidDate(int y, int m, int d) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The table allows 29 days in February; the last condition rejects the 29th outside leap
    // years, so 2000 passes and 1900 does not.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= days[m - 1] &&
           !(m == 2 && d == 29 && !((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
}

void CopyTexts(ClientNoticeInfo& out, const std::string& title, const std::string& content, const std::string& btn,
               const std::string& tab) {
    out.title = title;
    out.content = content;
    out.btn_text = btn;
    out.tab_text = tab;
}

// The earliest representable date: 0001-01-01.
constexpr int64_t kEarliestDay = -719162;

}  // namespace

void ClientNoticeInfo::Clear() {
    show = false;
    title.clear();
    content.clear();
    btn_text.clear();
    tab_text.clear();
    url.clear();
}

void NoticeConfig::Load(std::span<const uint8_t> bytes) {
    notices = Utilities::JsonManager::Deserialize<std::vector<NoticeInfo>>(bytes);
}

void NoticeConfig::Load(std::string_view text) {
    // The text is stored before parsing, so it is replaced even when parsing throws and the old
    // notices stay.
    sourceInfoStr = std::string(text);
    notices = Utilities::JsonManager::Deserialize<std::vector<NoticeInfo>>(text);
}

void NoticeConfig::ResetForTests() {
    notices.clear();
    sourceInfoStr.clear();
}

void NoticeConfig::ClearNoticeVersion() { KrelPlayerPrefs::DeleteKey(LoginNoticeVersion, true); }

std::string NoticeConfig::FormatLocal(int64_t localMillis) {
    int64_t days = localMillis / 86400000;
    int64_t rest = localMillis % 86400000;
    // Division truncates towards zero, so times before 1970 borrow a day: -1 becomes day -1 with
    // rest 86399999, printed as 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    const int64_t secs = rest / 1000;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60));
    return buffer;
}

std::optional<int64_t> NoticeConfig::ParseLocalDay(std::string_view text) {
    const std::string s = engine::Trim(text);
    int a = 0, b = 0, c = 0, n = 0;
    char sep1 = 0, sep2 = 0;
    // Year first: ISO ("2026-01-31T08:05:00") and "2026/1/31 8:05:00".
    if (std::sscanf(s.c_str(), "%4d%c%2d%c%2d%n", &a, &sep1, &b, &sep2, &c, &n) == 5 && sep1 == sep2 &&
        (sep1 == '-' || sep1 == '/') && ValidDate(a, b, c)) {
        // n is the number of characters read. Checking what follows keeps "1/5/2026" from being
        // taken as year 1, month 5, day 20: the next character is '2', so the month-first form
        // gets its turn.
        const char next = size_t(n) < s.size() ? s[size_t(n)] : '\0';
        if (next == '\0' || next == 'T' || next == ' ') return DaysFromCivil(a, unsigned(b), unsigned(c));
    }
    // Month first: "1/31/2026 8:05:00 AM".
    if (std::sscanf(s.c_str(), "%2d/%2d/%4d%n", &a, &b, &c, &n) == 3 && ValidDate(c, a, b)) {
        const char next = size_t(n) < s.size() ? s[size_t(n)] : '\0';
        if (next == '\0' || next == ' ') return DaysFromCivil(c, unsigned(a), unsigned(b));
    }
    return std::nullopt;
}

std::vector<ClientNoticeInfo> NoticeConfig::GetNoticeByType(NoticeInfoType type) {
    std::vector<ClientNoticeInfo> result;
    const std::string language = Language::LanguageModule::Instance().LanguageName();
    for (const auto& notice : notices) {
        if (notice.type != type) continue;
        ClientNoticeInfo& info = result.emplace_back();
        info.show = notice.show;
        if (notice.multiLanguage.is_object()) {
            std::optional<MultiLanguageNotice> chosen;
            try {
                if (auto it = notice.multiLanguage.find(language); it != notice.multiLanguage.end()) {
                    chosen = Utilities::JsonManager::Deserialize<MultiLanguageNotice>(it->dump());
                } else {
                    // With no exact key, entries are matched by their own language field, ignoring
                    // case; the first match wins.
                    for (const auto& [key, value] : notice.multiLanguage.items()) {
                        auto entry = Utilities::JsonManager::Deserialize<MultiLanguageNotice>(value.dump());
                        if (entry.language && engine::EqualsOrdinalIgnoreCase(*entry.language, language)) {
                            chosen = std::move(entry);
                            break;
                        }
                    }
                }
            } catch (const std::exception& e) {
                // A failed translation is only logged; chosen stays empty and the notice's own
                // texts are used below.
                engine::Log::Error(std::string("[NoticeConfig]multiLanguage: ") + e.what());
            }
            if (chosen) CopyTexts(info, chosen->title, chosen->content, chosen->btn_text, chosen->tab_text);
        }
        // An empty title counts as no translation. All four texts are then replaced together, so
        // languages do not mix.
        if (info.title.empty()) CopyTexts(info, notice.title, notice.content, notice.btn_text, notice.tab_text);
        info.url = notice.url;
        // A login notice configured as hidden stops here, so the version rule cannot show it and
        // no stamp is written.
        if (type != NoticeInfoType::LoginNotice || !info.show) continue;

        if (notice.once_one_day) {
            engine::Log::Info("[NoticeConfig]登录公告设置了每天只显示1次选项");
            const std::string stamp = KrelPlayerPrefs::GetString(LoginNoticeDataTimeTick, "");
            // A missing or unreadable stamp counts as 0001-01-01, so the notice is due.
            const int64_t storedDay = ParseLocalDay(stamp).value_or(kEarliestDay);
            const int64_t nowMillis = engine::Clock::Current().LocalMillis();
            // The limit is the next local midnight, not 24 hours: a stamp of 2026-01-31T23:50:00
            // allows showing from 2026-02-01T00:00:00.
            const int64_t nextDayMillis = (storedDay + 1) * 86400000;
            if (nowMillis < nextDayMillis) {
                engine::Log::Info("[NoticeConfig]登录公告在今天显示过，跳过");
                info.show = false;
            } else {
                engine::Log::Info(std::string("[NoticeConfig]登录公告在今天没有显示过，设置为config里show的值：") +
                                  (notice.show ? "True" : "False"));
                const std::string now = FormatLocal(nowMillis);
                // The stamp is written while the list is built and is shared by all login notices,
                // so a later once-a-day notice, or a second call that day, is hidden by this rule.
                KrelPlayerPrefs::SetString(LoginNoticeDataTimeTick, now);
                engine::Log::Info("[NoticeConfig]保存最后一次显示登录公告的时间为：" + now);
            }
        }
        // This rule runs last and can overturn the day rule in either direction.
        if (!notice.notice_version.empty()) {
            engine::Log::Info("[NoticeConfig]登录公告设置了公告版本：" + notice.notice_version);
            const std::string stored = KrelPlayerPrefs::GetString(LoginNoticeVersion, "");
            if (stored.empty()) continue;
            int32_t order = 0;
            try {
                order = StartUpUtility::VersionCompare(notice.notice_version, stored, 3);
            } catch (const VersionFormatError& e) {
                engine::Log::Error(std::string("[NoticeConfig]") + e.what());
                continue;
            }
            // With 1.2.0 stored, 1.2.0 and 1.1.9 are hidden; 1.3.0 is shown and stored, so the
            // next call hides it too.
            if (order <= 0) {
                engine::Log::Info(engine::Format("[NoticeConfig]登录公告版本{0}小于等于本地缓存版本{1}，不显示",
                                                 notice.notice_version, stored));
                info.show = false;
            } else {
                engine::Log::Info(engine::Format("[NoticeConfig]登录公告版本{0}大于本地缓存版本{1}，强制显示",
                                                 notice.notice_version, stored));
                info.show = true;
                KrelPlayerPrefs::SetString(LoginNoticeVersion, notice.notice_version);
            }
        }
    }
    return result;
}

}  // namespace KrelGame::StartUp

#pragma once
// "notice.json": the located group's notices, and the per-day and per-version
// rules of the login notice.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/content/json/JsonRecord.h"

namespace KrelGame::StartUp {

enum class NoticeInfoType : int32_t {
    None = 0,
    CloseServerNotice = 1,
    UpdateNotice = 2,
    LoginNotice = 3,
    ForceUpdateNotice = 4,
    ResidentNotice = 5,
    Num = 6,
};

struct MultiLanguageNotice {
    std::optional<std::string> language;
    std::string title;
    std::string content;
    std::string btn_text;
    std::string tab_text;
};
KREL_JSON_RECORD(MultiLanguageNotice, language, title, content, btn_text, tab_text)

struct NoticeInfo {
    NoticeInfoType type = NoticeInfoType::None;
    bool show = false;
    bool skip = false;
    std::string title;
    std::string content;
    std::string btn_text;
    std::string tab_text;
    // Key -> per-language texts, in the file's order.
    nlohmann::ordered_json multiLanguage;
    std::string url;
    bool once_one_day = false;
    std::string notice_version;
};
KREL_JSON_RECORD(NoticeInfo, type, show, skip, title, content, btn_text, tab_text, multiLanguage, url, once_one_day,
                 notice_version)

struct ClientNoticeInfo {
    bool show = false;
    std::string title;
    std::string content;
    std::string btn_text;
    std::string tab_text;
    std::string url;
    void Clear();
};

class NoticeConfig {
public:
    static constexpr const char* LoginNoticeDataTimeTick = "LoginNoticeDataTimeTick";
    static constexpr const char* LoginNoticeVersion = "LoginNoticeVersion";

    // Parse only; throws JsonError and keeps the previous notices.
    static void Load(std::span<const uint8_t> bytes);
    // Keeps the text, then parses.
    static void Load(std::string_view text);
    static const std::vector<NoticeInfo>& GetNotices() { return notices; }
    static const std::string& SourceInfoStr() { return sourceInfoStr; }
    // The notices of that type in file order, texts in the current language.
    // Login notices apply (and record) the once-a-day and version rules.
    static std::vector<ClientNoticeInfo> GetNoticeByType(NoticeInfoType type);
    static void ClearNoticeVersion();
    static void ResetForTests();

    // The stored day stamp: ISO 8601 local time ("2026-01-31T08:05:00"); the
    // reader also takes "2026/1/31 8:05:00", "1/31/2026 8:05:00 AM" and a
    // date alone. Local days since 1970-01-01; none for other text.
    static std::optional<int64_t> ParseLocalDay(std::string_view text);
    static std::string FormatLocal(int64_t localMillis);

private:
    static inline std::vector<NoticeInfo> notices;
    static inline std::string sourceInfoStr;
};

}  // namespace KrelGame::StartUp

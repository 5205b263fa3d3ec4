/*
 * Checks how start-up notices are read from JSON, which text a player gets and when a login notice
 * may appear. The fixture fixes the language to English and the local time to a known morning, and
 * clears the stored preferences. Login notices depend on those preferences: a query can store the
 * day or the version it was shown for, so the order of queries matters. The last test covers the
 * conversion between date texts and day numbers without any fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/content/json/JsonError.h"
#include "client/content/resource/KrelPlayerPrefs.h"
#include "client/startup/Utility/NoticeConfig.h"
#include "client/startup/language/LanguageModule.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

using namespace KrelGame::StartUp;
using KrelGame::Resource::KrelPlayerPrefs;

namespace {

// Milliseconds in one day: 24 * 3600 * 1000.
constexpr int64_t kDay = 86400000;

class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::ResetForTests();
        NoticeConfig::ResetForTests();
        KrelGame::Language::LanguageModule::ResetForTests();
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        // The language module is given English as its only configured language, which is what the
        // language entries of the notices are matched against.
        KrelGame::Language::LanguageConfig en;
        en.Language = engine::SystemLanguage::English;
        KrelGame::Language::LanguageModule::Instance().Init1({{en}}, {{"English"}, {}});
        // 480 minutes put local time eight hours ahead, so 01:00 UTC reads as 09:00. Day changes
        // in the tests follow this local time and not UTC.
        clock->SetLocalOffsetMinutes(480);
        // 2026-03-10 09:00 local.
        clock->SetUtcMillis(1773104400000);
        log->Clear();
    }
    void TearDown() override {
        KrelGame::Language::LanguageModule::ResetForTests();
        engine::PlayerPrefs::ResetForTests();
    }
    // Asking is not free of effects: a query that shows the notice can record it as seen, so two
    // calls in a row may give different answers.
    bool LoginShown() {
        const auto list = NoticeConfig::GetNoticeByType(NoticeInfoType::LoginNotice);
        return !list.empty() && list[0].show;
    }
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
};

TEST_F(NoticeTest, TextsByLanguage) {
    // The first notice matches through the entry's "language" field, ignoring case, although its
    // key is "x". The second has no such field and matches through its key "English".
    NoticeConfig::Load(std::string_view(R"([
      {"type": 1, "show": true, "title": "T", "content": "C", "url": "u",
       "multiLanguage": {"fr": {"language": "French", "title": "Tf"}, "x": {"language": "english", "title": "Te"}}},
      {"type": 1, "show": false, "title": "T2", "multiLanguage": {"English": {"title": "", "content": "ignored"}}},
      {"type": 2, "title": "other"}])"));
    const auto list = NoticeConfig::GetNoticeByType(NoticeInfoType::CloseServerNotice);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, "Te");
    EXPECT_EQ(list[0].url, "u");
    EXPECT_TRUE(list[0].show);
    EXPECT_EQ(list[1].title, "T2");  // the language entry's empty title falls back to the notice's own
    // The entry's content is not used either: an empty title rejects the whole entry, not just the
    // title.
    EXPECT_EQ(list[1].content, "");
    EXPECT_FALSE(NoticeConfig::SourceInfoStr().empty());
    EXPECT_THROW(NoticeConfig::Load(std::string_view("{oops")), KrelGame::Utilities::JsonError);
}

TEST_F(NoticeTest, OnceADayAndVersionRules) {
    NoticeConfig::Load(std::string_view(R"([{"type": 3, "show": true, "once_one_day": true}])"));
    EXPECT_TRUE(LoginShown());
    EXPECT_EQ(KrelPlayerPrefs::GetString(NoticeConfig::LoginNoticeDataTimeTick), "2026-03-10T09:00:00");
    EXPECT_FALSE(LoginShown());  // again today
    // 09:00 plus 14 hours is 23:00, still the same date. One hour later the date changes and the
    // notice returns after only 15 hours, so the rule compares dates and not elapsed time.
    clock->SetUtcMillis(clock->UtcMillis() + 14 * 3600000);  // 23:00 the same day
    EXPECT_FALSE(LoginShown());
    clock->SetUtcMillis(clock->UtcMillis() + 3600000);  // midnight
    EXPECT_TRUE(LoginShown());

    // A newer notice version overrides the day rule; an equal one hides.
    NoticeConfig::Load(std::string_view(R"([{"type": 3, "show": true, "once_one_day": true, "notice_version": "1.2.0"}])"));
    // The day was already recorded by the query above, so only the step from 1.1.9 to 1.2.0 can
    // make the notice show.
    KrelPlayerPrefs::SetString(NoticeConfig::LoginNoticeVersion, "1.1.9");
    EXPECT_TRUE(LoginShown());
    EXPECT_EQ(KrelPlayerPrefs::GetString(NoticeConfig::LoginNoticeVersion), "1.2.0");
    EXPECT_FALSE(LoginShown());
}

TEST_F(NoticeTest, VersionWithoutStoredValueOrUnreadable) {
    NoticeConfig::Load(std::string_view(R"([{"type": 3, "show": true, "notice_version": "2.0.0"}])"));
    EXPECT_TRUE(LoginShown());
    // Without a stored version the notice is shown, but its own version is not written.
    EXPECT_FALSE(KrelPlayerPrefs::HasKey(NoticeConfig::LoginNoticeVersion));
    KrelPlayerPrefs::SetString(NoticeConfig::LoginNoticeVersion, "two");
    EXPECT_TRUE(LoginShown());  // logged, "show" kept, nothing stored
    EXPECT_EQ(KrelPlayerPrefs::GetString(NoticeConfig::LoginNoticeVersion), "two");
    EXPECT_EQ(log->Count(engine::LogType::Error), 1u);
    NoticeConfig::ClearNoticeVersion();
    EXPECT_FALSE(KrelPlayerPrefs::HasKey(NoticeConfig::LoginNoticeVersion));
}

TEST(NoticeDayStamp, ReadsIsoThenLenientForms) {
    // Whole days since 1970-01-01.
    const int64_t day = 20522;  // 2026-03-10
    struct Case {
        const char* text;
        std::optional<int64_t> want;
    };
    // With slashes, a leading year means year/month/day and a trailing year means month/day/year.
    // A date that does not exist, such as 30 February, gives no value instead of rolling over into
    // March.
    const Case cases[] = {{"2026-03-10T09:00:00", day}, {"2026/3/10 9:00:00", day}, {"3/10/2026 9:00:00 AM", day},
                          {"2026-03-10", day},          {"garbage", std::nullopt},  {"", std::nullopt},
                          {"2026-02-30T00:00:00", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(NoticeConfig::ParseLocalDay(c.text), c.want) << c.text;
    // 3723000 ms are 1 h, 2 min and 3 s. The input already counts as local time, so no offset is
    // added.
    EXPECT_EQ(NoticeConfig::FormatLocal(day * kDay + 3723000), "2026-03-10T01:02:03");
}

}  // namespace

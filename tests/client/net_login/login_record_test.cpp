// The saved per-zone role records.
#include "login_fixture.h"

using namespace logintest;
using LoginStep = KrelGame::StartUp::Login::Login;

namespace {

class RecordTest : public LoginFixture {
protected:
    nlohmann::ordered_json Stored() { return nlohmann::ordered_json::parse(engine::PlayerPrefs::GetString("LoginRecord", "null")); }
};

}  // namespace

TEST_F(RecordTest, RecordsAreKeyedByZoneAloneAndKeepTheFirstAccount) {
    LoginRecord::SaveLastUserACCID(1001);
    clock->SetUtcMillis(1767225600000);
    LoginRecord::AddRecord(5);
    LoginRecord::SaveLastUserACCID(2002);
    clock->SetUtcMillis(1767225700000);
    LoginRecord::AddRecord(5);
    auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["accid"], "1001");
    EXPECT_EQ(stored[0]["timestamp"], 1767225700u);
    EXPECT_EQ(stored[0]["level"], 1);
    EXPECT_TRUE(stored[0]["nickname"].is_null());
    std::vector<std::string> keys;
    for (auto& [k, v] : stored[0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zone", "level", "id", "nickname", "timestamp", "accid", "role",
                                              "headicon", "headframe"}));
    EXPECT_EQ(LoginRecord::LastUserACCID(), "2002");
}

TEST_F(RecordTest, DuplicateZonesLoadAsOneAndAreSavedBackWithout) {
    engine::PlayerPrefs::SetString("LoginRecord", R"([
        {"zone": 3, "level": 4, "id": 31, "nickname": "A", "timestamp": 9, "accid": "7", "role": 1},
        {"zone": 3, "level": 8, "id": 32, "nickname": "B"},
        {"zone": 4, "level": 2}])");
    auto list = LoginRecord::GetAllRecord(true);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].id, 31u);
    EXPECT_EQ((*list)[0].nickname, "A");
    EXPECT_EQ((*list)[1].zone, 4);
    auto stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["id"], 31);
    EXPECT_EQ(stored[1]["zone"], 4);
    // Without exclusion both are kept and nothing is rewritten.
    LoginRecord::ResetRecord();
    engine::PlayerPrefs::SetString("LoginRecord", R"([{"zone": 3, "level": 4}, {"zone": 3, "level": 8}])");
    std::shared_ptr<LoginRecord::List> all;
    LoginRecord::LoadFromLocal(all, false);
    EXPECT_EQ(all->size(), 2u);
    EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(RecordTest, DamagedRecordsAreDeleted) {
    const std::pair<const char*, size_t> cases[] = {
        {"null", 0},
        {"{}", 0},
        {"not json", 0},
        {R"([{"zone": 1, "level": 1}, {"level": 2}])", 1},  // what was read before stays
        {R"([{"zone": "1", "level": 1}])", 0},
        {R"([{"zone": 1, "level": 1, "id": -5}])", 0},
    };
    for (const auto& [text, kept] : cases) {
        SCOPED_TRACE(text);
        LoginRecord::ResetRecord();
        engine::PlayerPrefs::SetString("LoginRecord", text);
        log->Clear();
        auto list = LoginRecord::GetAllRecord(true);
        EXPECT_EQ(list->size(), kept);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("LoginRecord"));
        EXPECT_EQ(log->Count(engine::LogType::Error), 1u);
    }
}

TEST_F(RecordTest, UpdatesOfAnUnknownZoneLogAndSaveNothing) {
    LoginRecord::SaveLastUserACCID(1001);
    LoginRecord::UpdateInfo(8, 3, 4, "X");  // nothing loaded yet
    LoginRecord::AddRecord(5);
    std::string before = engine::PlayerPrefs::GetString("LoginRecord");
    LoginRecord::UpdateInfo(9, 3, 4, "X");
    EXPECT_EQ(engine::PlayerPrefs::GetString("LoginRecord"), before);
    EXPECT_EQ(log->CountPart("[LoginRecord]UpdateInfo Error: can't find record -> zone[9],accid[1001]"), 1u);
    EXPECT_EQ(log->CountPart("[LoginRecord]UpdateInfo Error: can't find record -> zone[8],accid[1001]"), 1u);
    LoginRecord::UpdateInfo(5, 30, 44, "Hero");
    auto* record = LoginRecord::GetRecord("", 5);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->level, 30);
    EXPECT_EQ(record->nickname, "Hero");
    EXPECT_EQ(record->accid, "1001");
}

TEST_F(RecordTest, TimeStampsLastAccountAndServerRecords) {
    clock->SetUtcMillis(10000);
    EXPECT_EQ(LoginRecord::GetLocalTimeStamp(), 10u);
    EXPECT_EQ(LoginRecord::LastUserACCID(), "0");
    EXPECT_EQ(LoginRecord::PlayerPrefsKey(), "LoginRecord");
    LoginRecord::SaveLastUserACCID(18446744073709551615ull);
    EXPECT_EQ(LoginRecord::LastUserACCID(), "18446744073709551615");

    Packet::LoginRolesRep_Role role;
    role.set_zone(6);
    role.set_level((int64_t(1) << 32) + 7);  // cut to 32 bits
    role.set_id(61);
    role.set_nickname("Sixer");
    role.set_role(4);
    LoginStep::m_roles = {role};
    auto fromServer = LoginRecord::GetFromServer(true);
    ASSERT_EQ(fromServer->size(), 1u);
    EXPECT_EQ((*fromServer)[0].level, 7);
    EXPECT_EQ((*fromServer)[0].accid, "18446744073709551615");
    EXPECT_EQ(Stored()[0]["nickname"], "Sixer");
    LoginRecord::PrintData();
    EXPECT_TRUE(log->Has("[LoginRecord]>>[LoginRecord]Data: zone[6],level[7],id[61],nickname[Sixer],timestamp[0],"
                         "accid[18446744073709551615],role[4],headicon[0],headframe[0]"));

    LoginRecord::Data a, b;
    b.zone = 9;
    b.level = 2;
    b.nickname = "N";
    a.SetData(b);
    EXPECT_EQ(a.zone, 0);
    EXPECT_EQ(a.level, 2);
    EXPECT_EQ(a.nickname, "N");
}

// Statistics events, game-data records and review reports as the SDK side
// receives them, with the role record that they carry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "client/platform/SDK/KrelProSDKMgr.h"
#include "client/platform/SDK/KrelSDK.h"
#include "client/platform/SDK/KrelSDKImpl.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/platform/SDK/StatisticsData.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/startup/Client/Client.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Application.h"
#include "engine/core/Dns.h"
#include "engine/core/ObjectMessage.h"
#include "engine/core/Platform.h"
#include "engine/core/SystemInfo.h"
#include "packet/login.pb.h"
#include "packet/player.pb.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AndroidBridge;
using json = nlohmann::ordered_json;
using T = SDKManager::UploadType;
using KrelGame::Network::Player;

// Ordered JSON keeps members in the order they were inserted, so comparing this list checks the
// order of a record as well as its content. A plain nlohmann::json would hand the keys back
// sorted.
std::vector<std::string> Keys(const json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Runs KrelProSDKMgr against the recorded Android bridge, with a player of id 77 named "hero" who
// is in no guild. The manager, channel, client and platform state is static and outlives a test,
// so SetUp clears it before use and TearDown clears it again for whichever test runs next in the
// process.
class SdkReportsTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Platform::ResetForTests();
        engine::ObjectMessage::ResetForTests();
        SDKManager::SetInstanceForTests(nullptr);
        KrelSDKImpl::ResetForTests();
        SDKManager::ResetChannelsForTests();
        SDKManager::ResetStaticsForTests();
        Client::ResetForTests();
        // The channel answers are 5 and 3. The review test expects 7003 in its reports instead,
        // which shows that their channel comes from Client::ChannelToLocateGroup and not from
        // these two.
        engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/GetChannel", "5");
        engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/GetSubChannelID", "3");
        engine::Dns::SetAddressesForTests(std::vector<std::string>{"192.168.0.9"});
        SDKManager::SetInstanceForTests(std::make_unique<KrelProSDKMgr>());
        // SDKManager owns the instance and this pointer only borrows it, so it must not be used
        // once TearDown has dropped the manager. The cast yields null if another manager type is
        // installed.
        sdk = dynamic_cast<KrelProSDKMgr*>(SDKManager::Instance());
        Player* me = Player::Self();
        me->Init();
        me->Id = 77;
        me->NickName = "hero";
        me->GuildId = 0;
    }
    void TearDown() override {
        // The loader is a static shared pointer that ReviewMode replaces. Without this reset its
        // variant would decide the review mode of later tests.
        KrelGame::AssetBundleModule::AssetBundleManager::loader.reset();
        SDKManager::ResetStaticsForTests();
        SDKManager::SetInstanceForTests(nullptr);
        SDKManager::ResetChannelsForTests();
        KrelSDKImpl::ResetForTests();
        Client::ResetForTests();
        engine::Platform::ResetForTests();
        EngineFixture::TearDown();
    }
    // Stores a player value by the same path as a sync packet. Since no announcement follows, the
    // SDK manager hears nothing of the change, and a test that wants a reaction calls
    // OnValueChanged itself afterwards.
    static void SetValue(uint32_t key, int64_t value) {
        Packet::PlayerValuesSync sync;
        sync.set_source(-1);  // stored without an announcement
        auto* v = sync.add_values();
        v->set_key(key);
        v->set_value(value);
        Player::Self()->GetValues().OnValuesSync(sync);
    }
    // The mode is read from the variant name of the bundle loader, so switching it means
    // installing a fresh loader instead of setting a flag. It can be switched several times within
    // one test.
    void ReviewMode(bool on) {
        auto loader = std::make_shared<KrelGame::AssetBundleModule::AssetBundleLoader>();
        loader->ConfigVariantName(on ? "review" : "");
        KrelGame::AssetBundleModule::AssetBundleManager::loader = loader;
    }
    // The plugin messages sent, as parsed records.
    static std::vector<json> Plugins() {
        // The bridge keeps every call since its last reset, so sizes and indexes add up over a
        // test: a second action's messages come after those of the first. Parsing throws on
        // malformed text, which fails the test.
        std::vector<json> out;
        for (const auto& c : AndroidBridge::CallsTo("PluginMessages")) out.push_back(json::parse(c.args.at(0)));
        return out;
    }
    // Works like Plugins() for the other route, the game-data records. The two lists are
    // independent, as one report may appear in both, or in just one of them.
    static std::vector<json> GameData() {
        std::vector<json> out;
        for (const auto& c : AndroidBridge::CallsTo("SubmitGameData")) out.push_back(json::parse(c.args.at(0)));
        return out;
    }
    // The statistics events sent: their event names.
    static std::vector<std::string> Tracked() {
        // The plugin data is JSON text inside a JSON message, so it takes a second parse to reach
        // the event name. Messages with another action, such as GET_DEVICE_ID, are skipped.
        std::vector<std::string> names;
        for (const json& p : Plugins())
            if (p["pluginAction"] == "TRACK") names.push_back(json::parse(p["pluginData"].get<std::string>())["event_name"]);
        return names;
    }

    KrelProSDKMgr* sdk = nullptr;
};

// After the full time comes a dot, then the minute and the second once more, each without padding
// and with nothing between them. 05:06:07 therefore ends in ".67", 23:59:59 in ".5959" and
// midnight in ".00". The milliseconds are dropped: the 089 of the second case shows nowhere.
TEST_F(SdkReportsTest, TimeTextRepeatsMinuteAndSecondWithoutLeadingZeros) {
    struct Case {
        int64_t millis;
        const char* text;
    } cases[] = {{1767225600000, "2026-01-01 00:00:00.00"},
                 {1772600767089, "2026-03-04 05:06:07.67"},
                 {1767311999999, "2026-01-01 23:59:59.5959"}};
    for (const Case& c : cases) EXPECT_EQ(SDKManager::TimeText(c.millis), c.text) << c.millis;
}

TEST_F(SdkReportsTest, UploadSendsTheTrackEventAndTheGameDataRecord) {
    // Upload feeds two routes: a TRACK event for the statistics plugin and, if the type has a data
    // type, a game-data record. SelectServer takes only the first.
    sdk->Upload(T::SelectServer, "x");
    auto plugins = Plugins();
    ASSERT_EQ(plugins.size(), 1u);
    // Comparing the dumped text pins the member order and also that pluginData is an escaped
    // string, not a nested object. A receiver has to parse it separately.
    EXPECT_EQ(plugins[0].dump(), R"({"pluginName":"STATISTICS","pluginAction":"TRACK",)"
                                 R"("pluginData":"{\"event_name\":\"SelectServer\",\"event_data\":\"x\"}"})");
    EXPECT_TRUE(GameData().empty()) << "SelectServer has no data type";
    EXPECT_TRUE(log->HasPart("[SDKMgr]Call plugin:{\"pluginName\":\"STATISTICS\""));

    // A name that matches no type becomes UnKnow, and a game report of that type is dropped
    // without a record.
    EXPECT_EQ(SDKManager::GetUploadTypeByString("Foo"), T::UnKnow);
    sdk->UpLoadGameInfo(T::UnKnow, nullptr);
    EXPECT_TRUE(GameData().empty());

    // Without user and role records their members are empty.
    Client::Zone = 12;
    // Value 6 comes back below as role_power and value 1 as saved_balance, while server_id is
    // taken from Client::Zone.
    SetValue(6, 900);
    SetValue(1, 50);
    sdk->UpLoadGameInfo(T::ExitGame, nullptr);
    auto sent = GameData();
    ASSERT_EQ(sent.size(), 1u);
    // The record has its full set of members even when there is nothing to fill them with, so the
    // receiver can rely on each key being there.
    EXPECT_EQ(Keys(sent[0]), (std::vector<std::string>{"data_type", "user_id", "user_name", "session_id", "server_id",
                                                       "server_name", "role_id", "role_name", "role_level",
                                                       "role_levelup_time", "role_create_time", "role_power",
                                                       "vip_level", "party_name", "saved_balance", "coin_num",
                                                       "extra_params", "my_type"}));
    // All values travel as text, numbers included. With no extra data passed in, my_type falls
    // back to "0".
    EXPECT_EQ(sent[0]["data_type"], "4");
    EXPECT_EQ(sent[0]["user_id"], "");
    EXPECT_EQ(sent[0]["role_id"], "");
    EXPECT_EQ(sent[0]["server_id"], "12");
    EXPECT_EQ(sent[0]["role_power"], "900");
    EXPECT_EQ(sent[0]["saved_balance"], "50");
    EXPECT_EQ(sent[0]["my_type"], "0");

    // With them, and with a guild.
    SDKManager::userAttr = SDKManager::UserAttribute{"u-1", "user", "tok"};
    // Creating the role sends a game record of its own. That makes three by the end: ExitGame,
    // CreateRole and FriendOperation, so the last one is at index 2.
    sdk->OnRoleCreate(5, "newbie", 1700000000);
    Player::Self()->GuildId = 3;
    KrelGame::Network::Guild::Self()->name = "Wolves";
    sdk->UpLoadGameInfo(T::FriendOperation, nullptr);
    sent = GameData();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2]["user_id"], "u-1");
    EXPECT_EQ(sent[2]["session_id"], "tok");
    EXPECT_EQ(sent[2]["role_id"], "5");
    // No level was given to OnRoleCreate; a newly created role is reported at level 1.
    EXPECT_EQ(sent[2]["role_level"], "1");
    EXPECT_EQ(sent[2]["role_create_time"], "1700000000");
    EXPECT_EQ(sent[2]["party_name"], "Wolves");
    // None of the resets named in the fixture is for the guild record, so the name is cleared here
    // to keep it out of later tests.
    KrelGame::Network::Guild::Self()->name.clear();
}

TEST_F(SdkReportsTest, RoleHooksReportWithTheUtcTimeText) {
    // The login hook reports nothing by itself: the two events checked below come from
    // OnRoleCreate and OnRoleLogin.
    sdk->OnPlayerLogin(1700000000);
    sdk->OnRoleCreate(9, "newbie", 1700000100);
    SetValue(5, 12);
    sdk->OnRoleLogin();
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"CreateRole", "EnterGame"}));
    auto data = json::parse(Plugins()[0]["pluginData"].get<std::string>());
    EXPECT_EQ(data["event_data"], "2026-01-01 00:00:00.00");
    // The login rebuilds the role record from the player: id 77 replaces 9, "hero" replaces
    // "newbie", and the level is the 12 stored under value 5. The creation time stays the
    // 1700000100 given to OnRoleCreate, not the 1700000000 of the player login. The level-up time
    // is empty, as no rise has happened.
    EXPECT_EQ(sdk->roleAttr()->ToString(), "roleId:77roleLevel:12roleName:heroroleCT:1700000100roleLUT:");
    EXPECT_TRUE(log->Has("OnRoleLogin-->roleId:77roleLevel:12roleName:heroroleCT:1700000100roleLUT:"));
    auto sent = GameData();
    ASSERT_EQ(sent.size(), 2u);
    // CreateRole maps to data type 2 and EnterGame to 1, so the numbers do not follow the order of
    // sending.
    EXPECT_EQ(sent[0]["data_type"], "2");
    EXPECT_EQ(sent[1]["data_type"], "1");
}

// The second argument of OnValueChanged is the size of the rise, not the new value. A value of 12
// with a rise of 12 started from 0 and counts as the first sync, which is not reported; 13 with a
// rise of 1 started from 12 and is.
TEST_F(SdkReportsTest, LevelAndVipRisesAfterTheFirstSync) {
    sdk->OnPlayerLogin(1700000000);
    SetValue(5, 12);
    sdk->OnValueChanged(5, 12, 0);  // 0 -> 12: the first sync
    SetValue(17, 1);
    sdk->OnValueChanged(17, 1, 0);  // 0 -> 1
    EXPECT_TRUE(Tracked().empty());
    // The value is stored before the hook runs, because the hook is told only the rise of 1 and
    // the new level 13 has to come from the player's values.
    SetValue(5, 13);
    sdk->OnValueChanged(5, 1, 0);
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"RoleLevelUp"}));
    EXPECT_EQ(sdk->roleAttr()->roleLevel, 13);
    // The exact comparison holds because the test takes no Step between the rise and this line, so
    // the game clock has not moved.
    EXPECT_EQ(sdk->roleAttr()->roleLUT, std::to_string(Tovrel::LuaHelper::GetCurTime()));
    SetValue(17, 2);
    sdk->OnValueChanged(17, 1, 0);
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"RoleLevelUp", "VipLevelUp"}));
    EXPECT_EQ(sdk->roleAttr()->roleLevel, 13) << "the VIP rise keeps the level";
    auto sent = GameData();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["role_level"], "13");
    EXPECT_EQ(sent[1]["data_type"], "8");
    EXPECT_EQ(sent[1]["vip_level"], "2");
}

// Only the number 1 or the text "1" marks a first charge. The text has to be a number as a whole,
// so "1x" fails although it begins with 1, and a missing member or a null order counts as no first
// charge.
TEST_F(SdkReportsTest, FirstChargeOnlyWhenTheOrderSaysSo) {
    sdk->OnPlayerLogin(1700000000);
    struct Case {
        nlohmann::json order;
        bool reported;
    } cases[] = {{{{"is_first_charge", 1}}, true},     {{{"is_first_charge", "1"}}, true},
                 {{{"is_first_charge", 0}}, false},    {{{"is_first_charge", "yes"}}, false},
                 {{{"is_first_charge", "1x"}}, false}, {{{"amount", 6}}, false},
                 {nlohmann::json(), false}};
    // Tracked() adds up over the loop, so the expected count does too: it reaches 2 with the
    // second case and must stay there for the other five.
    size_t expected = 0;
    for (const Case& c : cases) {
        // OnPaySuccess takes no argument and reads the order from this static, then clears it. It
        // is therefore set again for each case, and one order can be reported once at most.
        SDKManager::payItemData = c.order;
        sdk->OnPaySuccess();
        if (c.reported) ++expected;
        EXPECT_EQ(Tracked().size(), expected) << c.order.dump();
        EXPECT_TRUE(SDKManager::payItemData.is_null()) << "the order is forgotten either way";
    }
    EXPECT_EQ(Tracked().back(), "FirstCharge");
    EXPECT_EQ(GameData().back()["data_type"], "9");
    // The first charge leaves a time in roleLUT even though this test has no level rise.
    EXPECT_FALSE(sdk->roleAttr()->roleLUT.empty());
}

TEST_F(SdkReportsTest, ReviewReportsCarryTheDeviceDetail) {
    engine::SystemInfo::SetDeviceUniqueIdentifier("udid-1");
    engine::SystemInfo::SetSystemMemorySize(3072);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::Application::SetIdentifier("com.example.game");
    // This becomes the Channel member of the review reports.
    Client::ChannelToLocateGroup = 7003;

    // Outside review mode the checked reports stay home; the client's milestones go out.
    ReviewMode(false);
    // The last argument asks for the review-mode check. The script entry on the next line behaves
    // the same way, so neither of them sends anything here.
    sdk->ReviewUpload(T::ReviewClickEnter, "i", true);
    Tovrel::LuaHelper::SetReviewStatisticsPlugin("ReviewClickEnter", "i");
    EXPECT_TRUE(Plugins().empty());
    sdk->InitSDK();
    sdk->InitSDK();
    auto plugins = Plugins();
    // Unlike the checked reports, those made during InitSDK ignore the mode. The two calls leave
    // two plugin messages and two game-data records.
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_TRUE(log->HasPart("[SDKMgr]Call Review plugin:"));
    // A review report is nested three deep: the message holds pluginData as text, which holds
    // event_data as text, which holds the device detail. Each level needs its own parse.
    auto event = json::parse(plugins[0]["pluginData"].get<std::string>());
    EXPECT_EQ(event["event_name"], "ReviewSDKInit");
    auto detail = json::parse(event["event_data"].get<std::string>());
    EXPECT_EQ(Keys(detail), (std::vector<std::string>{"Channel", "Device UDID", "Time1", "Time2", "Internet", "InnerIp",
                                                      "DeviceModel", "Memory", "OperatingSystem", "DeviceVersion",
                                                      "Bundle", "RoleID", "RoleName", "Data", "ReviewTag"}));
    EXPECT_EQ(detail["Channel"], "7003");
    EXPECT_EQ(detail["Device UDID"], "udid-1");
    EXPECT_EQ(detail["Time1"], "2026-01-01 00:00:00.00");
    EXPECT_EQ(detail["Internet"], "WIFI");
    EXPECT_EQ(detail["InnerIp"], "192.168.0.9");
    EXPECT_EQ(detail["Memory"], "3072");
    EXPECT_EQ(detail["ReviewTag"], "com.example.game");
    // The player already has id 77, but the report reads the SDK's role record, which does not
    // exist until a role hook has run.
    EXPECT_EQ(detail["RoleID"], "");
    auto sent = GameData();
    ASSERT_EQ(sent.size(), 2u);
    // The same detail goes out here under other key names, for example "Inner_Ip" where the plugin
    // event has "InnerIp". A key renamed on one route has to be considered separately on the
    // other.
    EXPECT_EQ(Keys(sent[0]), (std::vector<std::string>{"data_type", "Device_UDID/UTMA", "Channel", "Time1", "Time2",
                                                       "Internet", "Inner_Ip", "Device_Model", "Memory",
                                                       "Operating_System", "Device_Version", "Bundle", "Role_ID",
                                                       "Role_Name", "Data", "ReviewTag"}));
    EXPECT_EQ(sent[0]["data_type"], "12");

    // In review mode the scripts' reports go out, with the role record.
    ReviewMode(true);
    sdk->OnPlayerLogin(1);
    sdk->OnRoleCreate(5, "newbie", 1);
    // Clears the recorded calls, so that the messages from OnRoleCreate are not counted below. The
    // reset also affects the prepared device answers, which is why GetChannel is set again.
    AndroidBridge::ResetForTests();
    engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/GetChannel", "5");
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    Tovrel::LuaHelper::SetReviewStatisticsPlugin("ReviewClickEnter", "i");
    plugins = Plugins();
    ASSERT_EQ(plugins.size(), 1u);
    detail = json::parse(json::parse(plugins[0]["pluginData"].get<std::string>())["event_data"].get<std::string>());
    // The network text follows the reachability at the time of the report: the local network gave
    // "WIFI" above, the carrier network gives "Mobile web".
    EXPECT_EQ(detail["Internet"], "Mobile web");
    // The 5 comes from OnRoleCreate and not from the player, whose id is still 77.
    EXPECT_EQ(detail["RoleID"], "5");
    EXPECT_EQ(detail["Data"], "i");
    ASSERT_EQ(GameData().size(), 1u);
    EXPECT_EQ(GameData()[0]["data_type"], "18");

    // The exit report is always sent.
    sdk->OnExitGame();
    // Only the last message is checked, so OnExitGame is free to send others before this one.
    EXPECT_EQ(json::parse(Plugins().back()["pluginData"].get<std::string>())["event_name"], "ReviewExitGame");
}

TEST_F(SdkReportsTest, ScriptGameReportsKeepTheirType) {
    // Scripts name the type as text, and PassWorldMap resolves to data type 28. The number 2 in
    // the passed record is turned into the text "2" and takes the place of the default "0".
    Tovrel::LuaHelper::CallUpLoadGameInfo("PassWorldMap", R"({"my_type": 2})");
    auto sent = GameData();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data_type"], "28");
    EXPECT_EQ(sent[0]["my_type"], "2");
    EXPECT_TRUE(Plugins().empty()) << "a game report is no statistics event";
}

TEST_F(SdkReportsTest, StatisticsGlue) {
    engine::Application::SetIdentifier("com.example.game");
    StatisticsData::OnInit();
    auto plugins = Plugins();
    // The two identity requests go out before the QuorlInit event, and the indexes below depend on
    // that order.
    ASSERT_EQ(plugins.size(), 3u);
    EXPECT_EQ(plugins[0]["pluginAction"], "GET_USER_IDENTIFY");
    EXPECT_EQ(plugins[1]["pluginAction"], "GET_DEVICE_ID");
    // A request with nothing to pass still carries the pluginData member, as empty text.
    EXPECT_EQ(plugins[1]["pluginData"], "");
    auto init = json::parse(plugins[2]["pluginData"].get<std::string>());
    EXPECT_EQ(init["event_name"], "QuorlInit");
    auto initData = json::parse(init["event_data"].get<std::string>());
    EXPECT_EQ(Keys(initData), (std::vector<std::string>{"InitEnd", "Version"}));
    EXPECT_EQ(initData["InitEnd"], "2026-01-01 00:00:00.00");

    // The role login adds two messages to the earlier three: the super properties at index 3, then
    // the device event at index 4.
    StatisticsData::OnRoleLogin("77");
    plugins = Plugins();
    ASSERT_EQ(plugins.size(), 5u);
    EXPECT_EQ(plugins[3]["pluginAction"], "SET_SUPER_PROPERTIES");
    auto device = json::parse(json::parse(plugins[4]["pluginData"].get<std::string>())["event_data"].get<std::string>());
    EXPECT_EQ(Keys(device), (std::vector<std::string>{"InnerIp", "DeviceModel", "Memory", "Bundle"}));
    EXPECT_EQ(device["Bundle"], "com.example.game");
    StatisticsData::OnLogout();
    EXPECT_EQ(Plugins().back()["pluginAction"], "LOGIN_OUT");
    EXPECT_TRUE(GameData().empty()) << "QuorlInit and DeviceInfo have no data type";

    // Both ids are statics that FillLoginToken copies into the login packet. They are written
    // directly here, without a reply from the plugin.
    StatisticsData::DistinctId = "d-1";
    StatisticsData::DeviceId = "dev-2";
    Packet::Token token;
    StatisticsData::FillLoginToken(token);
    EXPECT_EQ(token.distinct_id(), "d-1");
    EXPECT_EQ(token.device(), "dev-2");
    // The fixture does not reset these two statics by name, so the test clears them itself.
    StatisticsData::DistinctId.clear();
    StatisticsData::DeviceId.clear();
}

}  // namespace

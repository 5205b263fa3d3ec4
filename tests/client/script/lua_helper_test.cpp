// The script helper API and the helpers the scripts reach, through the real
// binding table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "tests/client/ui_overlays/OverlayFixture.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/net/netproto/ServerTime.h"
#include "client/net/player/Player.h"
#include "client/platform/SDK/KrelSDK.h"
#include "client/platform/SDK/KrelProSDKMgr.h"
#include "client/platform/SDK/SDKManager.h"
#include "client/scene/Effects/GameTownShaderControl.h"
#include "client/script/Lua/LuaBinder.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Utility/HelperSettings.h"
#include "client/script/Utility/KrelBehaviour.h"
#include "client/script/Utility/UpdateBehaviour.h"
#include "client/ui/UIManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/script/Utility/WordFilter.h"
#include "client/startup/Utility/NoticeConfig.h"
#include "engine/content/Texture2D.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Handheld.h"
#include "packet/player.pb.h"
#include "engine/core/Platform.h"
#include "engine/core/Preferences.h"
#include "engine/lua/LuaState.h"
#include "tests/support/TempDir.h"

namespace krel::test {
namespace {

// Records the reports that reach the SDK layer, then sends them on as the base does.
class RecordingSDKManager : public KrelProSDKMgr {
public:
    // One call as it arrived. `checkReview` has a meaning for review reports alone; an upload
    // leaves it at false.
    struct Report {
        UploadType type;
        std::string info;  // the data as JSON text, "null" for none
        bool checkReview = false;
    };
    // Kept apart because a test may expect calls in one list and none in the other. Entries stay
    // in call order.
    std::vector<Report> uploads, reviews;
    // Records first, then runs the base, so a game report still goes on to the Android bridge when
    // the base decides to send it. A record here shows that the call arrived, not that anything
    // was sent; tests compare it with the bridge's own calls.
    void UpLoadGameInfo(UploadType type, const nlohmann::json* data) override {
        uploads.push_back({type, data ? data->dump() : "null"});
        KrelProSDKMgr::UpLoadGameInfo(type, data);
    }
    // Ends here without calling the base, so `reviews` is the one place where a test can see these
    // reports.
    void ReviewUpload(UploadType type, const std::string& info, bool ischeckReview) override {
        reviews.push_back({type, info, ischeckReview});
    }
};

class LuaHelperTest : public ScriptFixture {
protected:
    // The base fixture comes first. The resets then clear process-wide state, so values left by an
    // earlier test can't leak in, and the bindings go in last because they need a started Lua
    // state.
    void SetUp() override {
        ScriptFixture::SetUp();
        engine::Platform::ResetForTests();
        engine::PlayerPrefs::ResetForTests();
        WordFilter::ResetForTests();
        HelperSettings::ResetForTests();
        auto recording = std::make_unique<RecordingSDKManager>();
        // The raw pointer has to be taken before the move on the next line, after which
        // `recording` is null.
        sdk = recording.get();
        SDKManager::SetInstanceForTests(std::move(recording));
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        LuaBinder::Bind(*lua);
    }
    // Undoes SetUp in an order that matters: whatever holds Lua functions is cleared while the Lua
    // state is still alive, and the base fixture goes last because its log is read here.
    void TearDown() override {
        if (HasFailure())
            for (const std::string& m : log->Messages()) std::fprintf(stderr, "log: %s\n", m.c_str());
        // Read before the state is destroyed. A value left on the stack by any binding that the
        // test called shows up here as a count other than 0.
        EXPECT_EQ(lua->StackTop(), 0) << "the Lua stack is not balanced";
        // These callbacks are static and may hold functions of this Lua state, so they must be
        // emptied before `lua.reset()`.
        SDKManager::giftIconCallback = nullptr;
        SDKManager::giftRedCallback = nullptr;
        lua.reset();
        // Ends the life of the recording manager as well; `sdk` must not be used after this.
        SDKManager::SetInstanceForTests(nullptr);
        WordFilter::ResetForTests();
        HelperSettings::ResetForTests();
        engine::Platform::ResetForTests();
        engine::PlayerPrefs::ResetForTests();
        ScriptFixture::TearDown();
    }
    // Puts "return" before the chunk, so it must be an expression and not a statement. A chunk
    // that yields no value counts as false.
    bool Eval(const std::string& chunk) {
        auto r = lua->DoStringResults("return " + chunk);
        return !r.empty() && r[0].ToBool();
    }
    // Gives "<nil>" both for nil and for no value at all, so that a test can tell them apart from
    // an empty string.
    std::string Text(const std::string& chunk) {
        auto r = lua->DoStringResults("return " + chunk);
        return r.empty() || r[0].IsNil() ? "<nil>" : r[0].ToString();
    }
    // The message of the Lua error the chunk raises, "" when it raises none.
    std::string ErrorOf(const std::string& chunk) {
        // The chunk becomes the body of a function run by pcall, so it may be statements, and any
        // values it returns are dropped. The outer chunk returns one string in both cases, which
        // is why `r[0]` can be read without a check.
        auto r = lua->DoStringResults("local ok, e = pcall(function() " + chunk + " end) return ok and '' or tostring(e)");
        return r[0].ToString();
    }
    // Loads two small tables whose first row names the columns. The words are "bad" and "坏人"; the
    // code ranges are hexadecimal, 61 to 7a for the letters a to z and 4e00 to 9fa5 for Chinese
    // characters. A failed ASSERT leaves this helper but not the test that called it.
    void LoadWords() {
        auto bytes = [](std::string_view t) { return std::vector<uint8_t>(t.begin(), t.end()); };
        ASSERT_TRUE(WordFilter::Instance()->Initialize(bytes(R"([["id","string"],[1,"bad"],[2,"坏人"]])"),
                                                       bytes(R"([["id","from","to"],[1,"61","7a"],[2,"4e00","9fa5"]])")));
    }
    // Made anew for each test, so Lua globals set by one test are not seen by the next.
    std::unique_ptr<engine::lua::LuaState> lua;
    // Not owned: SDKManager holds the object from SetUp until TearDown replaces it.
    RecordingSDKManager* sdk = nullptr;
};

TEST_F(LuaHelperTest, MembersAreReachableAndNativeHelpersAreNot) {
    // Looks each name up from Lua and not from C++, so a method that exists but was left out of
    // the binding table fails here, with its name in the message.
    for (const char* member :
         {"GetType", "GetPanelManager", "GetResManager", "GetAudioManager", "GetGameManager", "GetLuaManager",
          "GetDownloadManager", "GetMe", "GetMyGuild", "GetGameTownShaderControl", "GetGuildSceneControl",
          "GetFadeInOutControl", "GetNetConnectingControl", "GetDialogueMgr", "GetShowCharacterModel", "OnCallLuaFunc",
          "OnJsonCallFunc", "GetServerNameByID", "GetServerDebugFileContent", "GetServerPackageConfigContent",
          "GetNoticeContent", "GetServerNoticeInfo", "LoadFile", "DecodeBase64", "IsLoadingAB", "IsDownloadingAB",
          "GetTickCount", "GetCurTime", "GetCurLocalTime", "RegisterNormalTimePoint", "RegisterScalableTimePoint",
          "RegesiterTimerCallBack", "PayItem", "GiftIcon", "GiftRed", "GetPlatformFlag", "GetPlatform",
          "DoAnyFunction", "SetStatisticsPlugin", "SetReviewStatisticsPlugin", "CallUpLoadGameInfo",
          "CheckIsOpenGMESDK", "GetCurChannel", "IsSupporThirdPay", "IsSupportWebActivity", "SetGameData",
          "SetEconomy", "OpenNoticeInGame", "IsReviewMode", "CheckPkgCustomCfgField", "CheckIsCloseCDK",
          "SetPkgContentImageIcon", "GetPkgContentImagePos", "HasFilterWord", "FilterWord", "IsValidName",
          "GetSystemLanguageName", "DeviceVibrate", "Url2Pixels32", "GetColorGradientByFourColor", "LuaTraceback"})
        EXPECT_TRUE(Eval(std::string("type(Tovrel.LuaHelper.") + member + ") == 'function'")) << member;
    // These live in global tables of their own, outside `Tovrel.LuaHelper`.
    for (const char* member : {"UpdateBehaviour.Register", "UpdateBehaviour.Unregister", "QuorlWebRequestHelper.SendRequest",
                               "PlayerPrefsX.GetString", "PlayerPrefsX.SetString", "PlayerPrefsX.GetInt",
                               "PlayerPrefsX.SetInt", "PlayerPrefsX.HasKey", "PlayerPrefsX.DeleteKey", "PlayerPrefsX.Set",
                               "PlayerPrefsX.Get", "PlayerPrefsX.SaveNowTickByKey", "PlayerPrefsX.ChecIsNewDayByKey",
                               "DailyFlag.HasFlag", "DailyFlag.SetFlag"})
        EXPECT_TRUE(Eval("type(" + std::string(member) + ") == 'function'")) << member;
    // A property bound as a method would have the type "function". `BeginTime` is compared through
    // `int64.equals` because it crosses into Lua as a 64-bit value, not as a plain number.
    EXPECT_TRUE(Eval("type(DailyFlag.ZeroClickRemained) ~= 'function' and int64.equals(DailyFlag.BeginTime, 0)"))
        << "properties read as values";
    // Names that scripts must not reach, tried as globals and also under the tables where a wrong
    // binding could put them.
    for (const char* hidden : {"WordFilter", "KrelBehaviour", "UtilityHelp", "QuorlNativeExtensions", "HelperSettings",
                               "Tovrel.WordFilter", "Tovrel.LuaHelper.WordFilter", "UpdateBehaviour.Update"})
        EXPECT_TRUE(lua->GetValue(hidden).IsNil()) << hidden;
    // The answers with no platform settings applied, which SetUp's reset ensures.
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetPlatformFlag() == 2 and Tovrel.LuaHelper.GetCurChannel() == 'normal'"));
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.IsSupporThirdPay() == false and Tovrel.LuaHelper.IsSupportWebActivity() == false"));
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetServerPackageConfigContent() == ''"));
    // These calls leave nothing to compare; the point is that scripts can call them with these
    // argument types.
    lua->DoString("Tovrel.LuaHelper.SetGameData('a', 'b', 'c') Tovrel.LuaHelper.SetEconomy('x', 1, 2.5) "
                  "Tovrel.LuaHelper.OpenNoticeInGame('btn')");
}

TEST_F(LuaHelperTest, GettersAnswerNilWithoutTheirManagersAndMakeSingletonsOnFirstUse) {
    // None of these owners has been created yet, and asking must neither create one nor raise an
    // error.
    for (const char* getter : {"GetAudioManager", "GetGameManager", "GetLuaManager", "GetDownloadManager",
                               "GetGameTownShaderControl", "GetGuildSceneControl"})
        EXPECT_TRUE(Eval(std::string("Tovrel.LuaHelper.") + getter + "() == nil")) << getter;
    MakeGameManager();
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetGameManager() ~= nil"));
    // Adding the component is enough for the getter to find it; nothing registers it by hand.
    auto* town = engine::GameObject::Create("town")->AddComponent<GameTownShaderControl>();
    EXPECT_EQ(Tovrel::LuaHelper::GetGameTownShaderControl(), town);
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetGameTownShaderControl() ~= nil"));
    // Destroys the object at once, not at the end of the frame, so the next line already sees the
    // change. `town` must not be used from here on.
    engine::Object::DestroyImmediate(town->gameObject());
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetGameTownShaderControl() == nil")) << "a destroyed instance reads as none";
    // The second half compares two further calls, which shows that the manager is made once and
    // then reused.
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetDialogueMgr() ~= nil and Tovrel.LuaHelper.GetDialogueMgr() == Tovrel.LuaHelper.GetDialogueMgr()"));
    // The getter also leaves a named object in the scene, which is how the first use can be seen
    // from outside Lua.
    EXPECT_NE(engine::GameObject::Find("_DialogueMgr"), nullptr);
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetShowCharacterModel() ~= nil"));
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetMe() ~= nil and Tovrel.LuaHelper.GetMyGuild() ~= nil"));
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.GetPanelManager() ~= nil"));
}

TEST_F(LuaHelperTest, GetTypeFindsOwnComponentTypesOnly) {
    struct {
        const char* name;
        const char* answer;
    } cases[] = {{"UpdateBehaviour", "UpdateBehaviour"},
                 {"GameTownShaderControl", "GameTownShaderControl"},
                 {"NoSuchType", "<nil>"},
                 {"", "<nil>"}};
    // An unknown name and an empty one both answer nil and raise no error.
    for (const auto& c : cases) EXPECT_EQ(Text(std::string("Tovrel.LuaHelper.GetType('") + c.name + "')"), c.answer) << c.name;
    // The content folder's pool control is registered, but built apart.
    RegisterUIComponents();
    // Without this check the nil below would prove little, since a type that was never registered
    // would give the same answer.
    ASSERT_NE(engine::ComponentRegistry::Instance().Find("PoolCtrl"), nullptr);
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetType('PoolCtrl')"), "<nil>");
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetType('UIWarpContent')"), "UIWarpContent");
}

TEST_F(LuaHelperTest, NoticesContentAndBase64) {
    // Two empty forms are in play: types 0, 6 and -1 answer an empty object, while type 3, which
    // is accepted but has no notices yet, answers an empty array.
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetServerNoticeInfo(0)"), "{}");
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetServerNoticeInfo(6)"), "{}");
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetServerNoticeInfo(-1)"), "{}");
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetNoticeContent()"), "");
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetServerNoticeInfo(3)"), "[]");
    // The second notice has another type and no "show", so asking for type 3 must return the first
    // one alone.
    const std::string file = R"([{"type": 3, "show": true, "title": "Hello", "content": "Body", "url": "u"},
                                 {"type": 1, "title": "Closed"}])";
    KrelGame::StartUp::NoticeConfig::Load(std::string_view(file));
    // The content comes back exactly as it was loaded, spaces and line break included, not written
    // anew from the parsed form.
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetNoticeContent()"), file);
    // Here the text is built anew: two-space indent, members in a fixed order, "type" left out,
    // and the missing "btn_text" and "tab_text" filled in as empty strings.
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetServerNoticeInfo(3)"),
              "[\n  {\n    \"show\": true,\n    \"title\": \"Hello\",\n    \"content\": \"Body\",\n    "
              "\"btn_text\": \"\",\n    \"tab_text\": \"\",\n    \"url\": \"u\"\n  }\n]");
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetServerNoticeInfo(0)"), "{}") << "without touching the notices";
    // The notices are static, so they are dropped before they can reach another test.
    KrelGame::StartUp::NoticeConfig::ResetForTests();
    EXPECT_EQ(Text("Tovrel.LuaHelper.DecodeBase64('aGk=')"), "hi");
    // "AAE=" decodes to the two bytes 0 and 1. The zero byte would cut a C string short, so this
    // fails if the result is passed on without its length.
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.DecodeBase64('AAE=') == '\\0\\1'")) << "bytes cross as a Lua string";
    // Three ways to be malformed: a single character, four characters outside the alphabet, and
    // text whose "=" padding is missing.
    for (const char* bad : {"a", "!!!!", "aGk"})
        EXPECT_NE(ErrorOf(std::string("Tovrel.LuaHelper.DecodeBase64('") + bad + "')").find("not Base64"), std::string::npos) << bad;
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.LoadFile('nothing', '.json') == nil"));
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.IsLoadingAB() == false and Tovrel.LuaHelper.IsDownloadingAB(true) == false"));
    // With no start-up controller the answer is an empty string and a log line, not an error.
    EXPECT_EQ(Text("Tovrel.LuaHelper.GetServerDebugFileContent()"), "");
    EXPECT_TRUE(log->HasPart("[LuaHelper]no start-up controller"));
}

TEST_F(LuaHelperTest, ServerClockInSecondsAndMilliseconds) {
    // The two times lie 28,800,000 ms apart, which is 8 hours, and the second stands for local
    // time. Both end in 400 ms, so the clock starts 0.4 s into a second.
    KrelGame::Network::ServerTime::Init(1767225600400.0, 1767254400400.0);
    const uint64_t ms = Tovrel::LuaHelper::GetTickCount();
    const uint64_t s = Tovrel::LuaHelper::GetCurTime();
    EXPECT_EQ(s, ms / 1000);
    // 400 + 500 = 900 ms, so the whole seconds don't change while the milliseconds do.
    clock->Advance(0.5);  // still inside the same second
    EXPECT_EQ(Tovrel::LuaHelper::GetCurTime(), s);
    EXPECT_EQ(Tovrel::LuaHelper::GetTickCount(), ms + 500);
    // 900 + 200 = 1100 ms, so the count of seconds goes up by one. This shows that seconds are cut
    // off, not rounded: rounding would have moved up at 900 already.
    clock->Advance(0.2);  // across it
    EXPECT_EQ(Tovrel::LuaHelper::GetCurTime(), s + 1);
    EXPECT_EQ(Tovrel::LuaHelper::GetTickCount(), ms + 700);
    EXPECT_EQ(Tovrel::LuaHelper::GetCurLocalTime(), s + 1 + 8 * 3600);
    // Checks that the 64-bit value reaches Lua whole.
    EXPECT_TRUE(Eval("int64.equals(Tovrel.LuaHelper.GetCurTime(), " + std::to_string(s + 1) + ")"));
}

TEST_F(LuaHelperTest, ScriptTimersNeedTheGameManager) {
    // Must run before MakeGameManager, since the error depends on there being no manager.
    EXPECT_NE(ErrorOf("Tovrel.LuaHelper.RegisterNormalTimePoint(5)").find("no game manager"), std::string::npos);
    Tovrel::GameManager* gm = MakeGameManager();
    gm->Init();
    Step();
    // The callback receives the time point and a flag for the scalable kind, and stores them as
    // text such as "7s" or "7n". `due` is global so that later chunks can read it.
    lua->DoString("due = {} Tovrel.LuaHelper.RegesiterTimerCallBack(function(p, s) due[#due + 1] = tostring(p) .. (s and 's' or 'n') end)");
    // The returned point is the current logic frame plus the delay. The expected number is worked
    // out in C++ before the chunk runs, which holds because no frame passes in between.
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.RegisterNormalTimePoint(2) == " + std::to_string(gm->GetLogicFrame() + 2)));
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.RegisterScalableTimePoint(1) == " + std::to_string(gm->GetBattleLogicFrame() + 1)));
    // Twelve steps of 0.05 s run well past both points. Exactly two entries must follow, so a
    // timer that fired again on later frames would be caught.
    Step(0.05, 12);
    EXPECT_TRUE(Eval("#due == 2")) << Text("table.concat(due, ',')");
}

TEST_F(LuaHelperTest, ReviewModeByConfigVariantName) {
    auto loader = std::make_shared<KrelGame::AssetBundleModule::AssetBundleLoader>();
    // A static pointer that IsReviewMode reads; it must be reset at the end or later tests would
    // see this loader.
    KrelGame::AssetBundleModule::AssetBundleManager::loader = loader;
    struct {
        const char* variant;
        bool review;
    } cases[] = {{"", false}, {"normal", false}, {"review", true}, {"cn_review_2", true}, {"x_sp", true}, {"_spa", true},
                 {"sp", false}, {"Review", false}};
    // The rule these cases pin down: the name contains "review" or "_sp" anywhere, with case
    // respected. "_spa" matches by its "_sp", while "sp" lacks the underscore and "Review" has the
    // wrong case.
    for (const auto& c : cases) {
        loader->ConfigVariantName(c.variant);
        EXPECT_EQ(Eval("Tovrel.LuaHelper.IsReviewMode()"), c.review) << c.variant;
    }
    KrelGame::AssetBundleModule::AssetBundleManager::loader.reset();
    EXPECT_FALSE(Tovrel::LuaHelper::IsReviewMode()) << "no bundle module";
}

TEST_F(LuaHelperTest, ReviewAndGameReportFiltersPassOnlyTheirTypes) {
    auto loader = std::make_shared<KrelGame::AssetBundleModule::AssetBundleLoader>();
    KrelGame::AssetBundleModule::AssetBundleManager::loader = loader;
    // The loader has no variant name yet, so review mode is off and the report ends in the log.
    lua->DoString("Tovrel.LuaHelper.SetReviewStatisticsPlugin('ReviewClickEnter', 'i0')");
    EXPECT_TRUE(sdk->reviews.empty()) << "outside review mode it only logs";
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【 review SDK】统计 StatisticsPlugin actionName : ReviewClickEnter , data : i0 "));
    loader->ConfigVariantName("review");
    // Ten names go in and six reports come out. "ExitGame" is a real upload type but not a review
    // one, and "Nothing" is no type at all.
    for (const char* name : {"ReviewClickEnter", "ReviewEnterMainHud", "ReviewEnterPage", "ReviewPayItem",
                             "ReviewCallSDKSucc", "ReviewCallSDKFail", "ReviewClickEvent", "ReviewCallSDK", "ExitGame",
                             "Nothing"})
        lua->DoString(std::string("Tovrel.LuaHelper.SetReviewStatisticsPlugin('") + name + "', 'x')");
    std::vector<int> types;
    for (const auto& r : sdk->reviews) {
        types.push_back(int(r.type));
        EXPECT_TRUE(r.checkReview);
        EXPECT_EQ(r.info, "x");
    }
    // Compares numbers and order together, so a wrong mapping, a dropped report or a doubled one
    // each fail here.
    EXPECT_EQ(types, (std::vector<int>{17, 18, 20, 21, 23, 24}));

    lua->DoString("Tovrel.LuaHelper.CallUpLoadGameInfo('Unknown', '{}')");
    // "CreateRole" is a known type, yet scripts may not report it this way, so it is dropped just
    // like the unknown name.
    lua->DoString("Tovrel.LuaHelper.CallUpLoadGameInfo('CreateRole', '{}')");
    EXPECT_TRUE(sdk->uploads.empty());
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【游戏上报】 Key : Unknown , info : {} "));
    // Empty text means "no data" and is passed on as a null pointer, recorded as "null"; it is not
    // treated as broken JSON.
    lua->DoString("Tovrel.LuaHelper.CallUpLoadGameInfo('SelectServer', '')");
    lua->DoString("Tovrel.LuaHelper.CallUpLoadGameInfo('GuildOperation', '{\"my_type\": 3}')");
    ASSERT_EQ(sdk->uploads.size(), 2u);
    EXPECT_EQ(sdk->uploads[0].type, SDKManager::UploadType::SelectServer);
    EXPECT_EQ(sdk->uploads[0].info, "null");
    EXPECT_EQ(sdk->uploads[1].info, R"({"my_type":3})");
    // Valid JSON is not enough: an array and a number are refused like the broken text, because
    // the data must be an object.
    for (const char* bad : {"[1,2]", "7", "{broken"})
        EXPECT_NE(ErrorOf(std::string("Tovrel.LuaHelper.CallUpLoadGameInfo('ExitGame', '") + bad + "')").find("not a JSON object"),
                  std::string::npos)
            << bad;
    // Still two, so the bad data was refused before it reached the SDK manager.
    EXPECT_EQ(sdk->uploads.size(), 2u);
    // SelectServer has no data type: nothing reaches the SDK; GuildOperation does, with its my_type.
    auto sent = engine::AndroidBridge::CallsTo("SubmitGameData");
    ASSERT_EQ(sent.size(), 1u);
    auto record = nlohmann::json::parse(sent[0].args.at(0));
    EXPECT_EQ(record["data_type"], "29");
    // The script sent the number 3, but members of the record are strings.
    EXPECT_EQ(record["my_type"], "3");
    KrelGame::AssetBundleModule::AssetBundleManager::loader.reset();
}

TEST_F(LuaHelperTest, UploadTypesByName) {
    EXPECT_EQ(SDKManager::GetUploadTypeByString("CreateRole"), SDKManager::UploadType::CreateRole);
    EXPECT_EQ(SDKManager::GetUploadTypeByString("FriendOperation"), SDKManager::UploadType::FriendOperation);
    // "UnKnow" is both a name of its own and the answer for anything not recognised, including a
    // name in the wrong case.
    EXPECT_EQ(SDKManager::GetUploadTypeByString("UnKnow"), SDKManager::UploadType::UnKnow);
    EXPECT_EQ(SDKManager::GetUploadTypeByString("createrole"), SDKManager::UploadType::UnKnow);
    EXPECT_EQ(SDKManager::GetUploadTypeByString(""), SDKManager::UploadType::UnKnow);
    // Goes from number to name and back for 0 to 30. Two types with the same name, or a number
    // without one, would break the round trip.
    for (int i = 0; i <= 30; ++i)
        EXPECT_EQ(int(SDKManager::GetUploadTypeByString(SDKManager::UploadTypeName(SDKManager::UploadType(i)))), i);
    // -1 means that the type has no data type.
    EXPECT_EQ(SDKManager::GetDataType(SDKManager::UploadType::SelectServer), -1);
    EXPECT_EQ(SDKManager::GetDataType(SDKManager::UploadType::UnKnow), -1);
    EXPECT_EQ(SDKManager::GetDataType(SDKManager::UploadType::CreateRole), 2);
}

TEST_F(LuaHelperTest, LevelAndVipRisesRenewTheRoleRecordAndReport) {
    using KrelGame::Network::Player;
    Player* me = Player::Self();
    // A value stored without an announcement (a sync with a negative source).
    auto setValue = [me](uint32_t key, int64_t value) {
        // Puts the value in the player's store without telling listeners, so the test can call
        // `OnValueChanged` itself and choose the change it reports.
        Packet::PlayerValuesSync sync;
        sync.set_source(-1);
        auto* v = sync.add_values();
        v->set_key(key);
        v->set_value(value);
        me->GetValues().OnValuesSync(sync);
    };
    me->Id = 77;
    me->NickName = "hero";
    // The arguments begin with the key and the amount of change; the new value is read from the
    // player. Without a role record there is nothing to renew, so no report is made.
    sdk->OnValueChanged(5, 1, 0);
    EXPECT_TRUE(sdk->uploads.empty()) << "no role record yet";
    // The login creates the role record and keeps the given time as text in `roleCT`.
    sdk->OnPlayerLogin(1700000000);
    ASSERT_TRUE(sdk->roleAttr());
    EXPECT_EQ(sdk->roleAttr()->roleCT, "1700000000");
    setValue(5, 3);
    // The value is 3 and the change 3, so the old value was 0: the level has only just become
    // known, and that must not count as a rise.
    sdk->OnValueChanged(5, 3, 0);  // the first sync: the old value was 0
    EXPECT_TRUE(sdk->uploads.empty());
    setValue(5, 4);
    // The value is 4 and the change 1, so the old value was 3 and this is a real rise. Key 5 is
    // the role level, and key 17 below is the VIP level.
    sdk->OnValueChanged(5, 1, 0);
    setValue(17, 2);
    sdk->OnValueChanged(17, 1, 0);
    // A fall of the level, then a key that is neither of the two; neither may add a report.
    sdk->OnValueChanged(5, -1, 0);
    sdk->OnValueChanged(6, 5, 0);
    ASSERT_EQ(sdk->uploads.size(), 2u);
    EXPECT_EQ(sdk->uploads[0].type, SDKManager::UploadType::RoleLevelUp);
    EXPECT_EQ(sdk->uploads[1].type, SDKManager::UploadType::VipLevelUp);
    // The record now holds level 4 and its last update time is the server's current second. The
    // clock has not moved since, so the time can be read again for the comparison.
    EXPECT_EQ(sdk->roleAttr()->ToString(), "roleId:77roleLevel:4roleName:heroroleCT:1700000000roleLUT:" +
                                               std::to_string(Tovrel::LuaHelper::GetCurTime()));
    auto sent = engine::AndroidBridge::CallsTo("SubmitGameData");
    ASSERT_EQ(sent.size(), 2u);
    // Index 1 is the VIP report. It carries the role level as well, so the whole role state goes
    // out with each of the two.
    auto record = nlohmann::json::parse(sent[1].args.at(0));
    EXPECT_EQ(record["data_type"], "8");
    EXPECT_EQ(record["role_level"], "4");
    EXPECT_EQ(record["vip_level"], "2");
}

TEST_F(LuaHelperTest, MessageBoxesAreUniquePushedAndClosedByTheirButtons) {
    // Boxes and waits outlive a test, so they are cleared here and again at the end.
    overlaytest::ResetOverlays();
    overlaytest::UseBuiltInResources();
    overlaytest::SetLanguage();
    lua->DoString("pressed = {} Tovrel.LuaHelper.ShowMessageBoxOK('first', function() pressed[#pressed + 1] = 'first' end)");
    UI_MessageBox_Update* first = UI_MessageBox_Manager::GetInst()->MessageBox();
    ASSERT_NE(first, nullptr);
    // The script gave no title; the default comes from the language set up above.
    EXPECT_EQ(first->text_title->text(), "Notice") << "an empty title";
    EXPECT_EQ(first->text_content->text(), "first");
    // A box with one button keeps the cancel button but hides it.
    EXPECT_FALSE(first->btn_cancel->activeSelf());
    // The refused box drops its callback too: "again" must never appear in `pressed`.
    lua->DoString("Tovrel.LuaHelper.ShowMessageBoxOK('first', function() pressed[#pressed + 1] = 'again' end)");
    EXPECT_EQ(UI_MessageBox_Manager::GetInst()->MessageBox(), first) << "the same text is refused while shown";
    // The nil stands for a missing OK callback, which is allowed. The different text lets this box
    // through, and it covers the first one.
    lua->DoString("Tovrel.LuaHelper.ShowMessageBox_OKCancel('second', nil, function() pressed[#pressed + 1] = 'no' end, "
                  "'Go', 'Stop')");
    UI_MessageBox_Update* second = UI_MessageBox_Manager::GetInst()->MessageBox();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text_btn_ok->text(), "Go");
    EXPECT_EQ(second->text_btn_cancel->text(), "Stop");
    EXPECT_TRUE(second->btn_cancel->activeSelf());
    overlaytest::Press(second->btn_cancel);
    // Fetched again rather than reusing `first`, because the manager may show the returning box
    // through another object.
    UI_MessageBox_Update* back = UI_MessageBox_Manager::GetInst()->MessageBox();
    ASSERT_NE(back, nullptr) << "the pushed box comes back";
    EXPECT_EQ(back->text_content->text(), "first");
    overlaytest::Press(back->btn_ok);
    EXPECT_FALSE(UI_MessageBox_Manager::HasInstance()) << "the button closed the last box";
    // The order matters: the cancel callback of the upper box ran first, then the OK callback of
    // the one below, which survived being covered.
    EXPECT_TRUE(Eval("#pressed == 2 and pressed[1] == 'no' and pressed[2] == 'first'"));

    lua->DoString("Tovrel.LuaHelper.SetReconnectSilentModel(true) Tovrel.LuaHelper.SetReconnectForceSilentModel(true)");
    EXPECT_TRUE(log->Has(engine::LogType::Log, "设置重连静默模式True"));
    EXPECT_TRUE(UI_Waiting_Panel_Manager::GetInstance()->IsForceSilent());
    // `key` is left global on purpose, so that the next chunk can close the same operation.
    lua->DoString("timedOut = false key = Tovrel.LuaHelper.CreateWaitOperation('op', 1, 2, function() timedOut = true end)");
    EXPECT_TRUE(Eval("type(key) == 'number'"));
    lua->DoString("Tovrel.LuaHelper.CloseWaitOperation(key)");
    // Eight steps of 0.5 s make 4 seconds, long enough for the timeout to show if closing had not
    // removed it.
    Step(0.5, 8);
    EXPECT_TRUE(Eval("timedOut == false")) << "a closed wait never times out";
    lua->DoString("key = Tovrel.LuaHelper.CreateWaitOperation('op2', 1, 1, function() timedOut = true end)");
    // The same kind of wait left open does time out within 2 seconds, which gives the check above
    // its worth.
    Step(0.5, 4);
    EXPECT_TRUE(Eval("timedOut == true"));
    overlaytest::ResetOverlays();
    // The resource root and the language are shared by all tests in the process, so both go back
    // to their empty state.
    engine::Resources::SetRoot("");
    KrelGame::Language::LanguageModule::ResetForTests();
}

TEST_F(LuaHelperTest, BridgeRecordsPayPluginAndGenericCalls) {
    // Prepares an answer for a Java method, keyed by class and method name. The "#" form below
    // ties the answer to one argument value, so another permission gets no answer.
    engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass + "/DoAnyFunction", "answered");
    engine::Platform::ApplySetting(std::string("android:") + KrelSDK::kActivityClass +
                                       "/CheckAndroidPermission#android.permission.BLUETOOTH_CONNECT",
                                   "true");
    sdk->OnPlayerLogin(1);
    // The order without its amount, so that the two calls below can each put in their own. The
    // name begins with a space because the count is set directly before it.
    const std::string order = "\"type\": 1, \"count\": 60, \"name\": \" gems\", \"id\": \"p1\", \"item_local_id\": 7, "
                              "\"cp_order\": \"o-1\", \"pay_type\": \"card\", \"desc\": \"\", \"ratio\": 1, \"T4_PW\": \"\"";
    lua->DoString("paid = nil Tovrel.LuaHelper.PayItem('{\"amount\": \"6\", " + order + "}', function(r) paid = r end)");
    auto pays = engine::AndroidBridge::CallsTo("PayItem");
    ASSERT_EQ(pays.size(), 1u);
    // Parsed with `ordered_json` because the plain type sorts its keys and would hide the order
    // checked below.
    auto record = nlohmann::ordered_json::parse(pays[0].args.at(0));
    // The amount "6" is sent in hundredths, hence "600".
    EXPECT_EQ(record["real_price"], "600");
    EXPECT_EQ(record["item_name"], "60 gems");
    EXPECT_EQ(record["item_count"], "60");
    EXPECT_EQ(record["bill_number"], "o-1");
    EXPECT_EQ(record["item_local_id"], "7");
    EXPECT_EQ(record.begin().key(), "pay_type") << "members keep their order";
    // The script's function is kept after the call, since the payment result comes later.
    EXPECT_TRUE(SDKManager::Instance()->payCallback().IsAlive());
    EXPECT_TRUE(sdk->reviews.empty()) << "outside review mode";

    lua->DoString("Tovrel.LuaHelper.PayItem('{\"amount\": \"six\", " + order + "}', nil)");
    EXPECT_TRUE(log->HasPart("商品价格获取失败，无法支付："));
    // The count is still the one from the first payment.
    EXPECT_EQ(engine::AndroidBridge::CallsTo("PayItem").size(), 1u) << "an unreadable price sends nothing";
    // An order that is not an object raises an error, unlike the unreadable price above, which is
    // just logged.
    EXPECT_NE(ErrorOf("Tovrel.LuaHelper.PayItem('[]', nil)"), "");

    lua->DoString("Tovrel.LuaHelper.SetStatisticsPlugin('TRACK', 'data1')");
    auto plugins = engine::AndroidBridge::CallsTo("PluginMessages");
    ASSERT_EQ(plugins.size(), 1u);
    // Compared as raw text, so the order of the members counts as well.
    EXPECT_EQ(plugins[0].args.at(0), R"({"pluginName":"STATISTICS","pluginAction":"TRACK","pluginData":"data1"})");
    EXPECT_TRUE(log->Has(engine::LogType::Log, R"([SDKMgr]Call plugin:{"pluginName":"STATISTICS","pluginAction":"TRACK","pluginData":"data1"})"));
    EXPECT_TRUE(log->Has(engine::LogType::Log, "【SDK】统计 StatisticsPlugin actionName : TRACK , data : data1 "));

    EXPECT_EQ(Text("Tovrel.LuaHelper.DoAnyFunction('f', 'p')"), "answered");
    auto any = engine::AndroidBridge::CallsTo("DoAnyFunction");
    ASSERT_EQ(any.size(), 1u);
    EXPECT_EQ(any[0].args, (std::vector<std::string>{"f", "p"}));
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.CheckIsOpenGMESDK()"));
    // Drops the prepared answers, so the same question that was true on the line above now finds
    // none.
    engine::AndroidBridge::ResetForTests();
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.CheckIsOpenGMESDK() == false")) << "no answer counts as false";
    EXPECT_EQ(KrelSDK::Inst().CheckPermission("android.permission.CAMERA"), "false");

    lua->DoString("Tovrel.LuaHelper.GiftIcon(function(n) gift = n end) Tovrel.LuaHelper.GiftRed(function(n) red = n end)");
    // Called from C++ as the SDK side would do it; the results are read back through the Lua
    // globals `gift` and `red`.
    SDKManager::giftIconCallback.Call(3);
    SDKManager::giftRedCallback.Call(4);
    EXPECT_TRUE(Eval("gift == 3 and red == 4"));
}

TEST_F(LuaHelperTest, WordChecksAndNames) {
    // Without the tables nothing is filtered and the text comes back unchanged, with no error.
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.HasFilterWord('bad') == false and Tovrel.LuaHelper.FilterWord('bad', '*') == 'bad'"))
        << "before the tables load";
    LoadWords();
    struct {
        const char* text;
        bool filtered, valid;
        const char* masked;
    } cases[] = {
        {"goodname", false, true, "goodname"},
        {"badname", true, false, "***name"},
        {"好人", false, true, "好人"},
        {"坏人甲", true, false, "**甲"},
        {"Name", false, false, "Name"},  // an upper-case letter lies outside the ranges
        {"a b", false, false, "a b"},
        {"", false, true, ""},
    };
    // The mask replaces characters, not bytes: "坏人甲" becomes "**甲" although each character takes
    // three bytes in UTF-8. A name is valid when it holds no filtered word and all its characters
    // lie in the loaded ranges; the space in "a b" fails the second test, and the empty name
    // passes both.
    for (const auto& c : cases) {
        const std::string t = std::string("'") + c.text + "'";
        EXPECT_EQ(Eval("Tovrel.LuaHelper.HasFilterWord(" + t + ")"), c.filtered) << c.text;
        EXPECT_EQ(Eval("Tovrel.LuaHelper.IsValidName(" + t + ")"), c.valid) << c.text;
        EXPECT_EQ(Text("Tovrel.LuaHelper.FilterWord(" + t + ", '*')"), c.masked) << c.text;
    }
    // Drops the words but keeps the code ranges. That is why "bad" is now a valid name while "Bad"
    // is still refused for its capital letter.
    WordFilter::Release();
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.HasFilterWord('bad') == false and Tovrel.LuaHelper.IsValidName('bad')"));
    EXPECT_TRUE(log->HasPart("[WordFilter]HasFilterWord before the word tables are loaded"));
    EXPECT_TRUE(Eval("Tovrel.LuaHelper.IsValidName('Bad') == false")) << "the code ranges stay after a release";
}

// The texture as a PGM picture with a quiet zone of 4 modules of `module` pixels.
std::string WritePgm(const engine::Texture2D& t, int module, const std::filesystem::path& path) {
    // The width serves for both sides, so the texture must be square. With a width of 232 and a
    // module of 8, the border is 32 and the picture 296 pixels wide.
    const int pad = 4 * module, w = t.width() + 2 * pad;
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << w << " " << w << "\n255\n";
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            // Texture rows count from the bottom and PGM rows from the top, so y is turned over:
            // at y = pad the last texture row is read. An unturned code would come out mirrored.
            const int tx = x - pad, ty = t.height() - 1 - (y - pad);  // top row first
            const bool inside = tx >= 0 && tx < t.width() && ty >= 0 && ty < t.height();
            // One channel is enough because the code is black and white. Outside the texture 255
            // gives the white border that a reader needs to find the code.
            out.put(char(inside ? t.GetPixel(tx, ty).r : 255));
        }
    return path.string();
}

// Reads the code back with the external `zbarimg` tool, so the picture is judged by an independent
// decoder. If the tool is absent or finds no code, the result is empty and the caller's comparison
// fails.
std::string Zbar(const std::string& file) {
    std::string out;
    // `--raw` prints the content without the name of the code type in front, so it can be compared
    // with the URL directly.
    FILE* p = popen(("zbarimg --raw -q '" + file + "' 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // The line end that the tool adds has been stripped by now.
    return out;
}

TEST_F(LuaHelperTest, QrTextureScalesByRatioAndDecodesBackToTheUrl) {
    const std::string url = "https://example.test/download?id=42";
    auto plain = Tovrel::LuaHelper::Url2Pixels32(url, 116, 1.0f);
    auto twice = Tovrel::LuaHelper::Url2Pixels32(url, 116, 2.0f);
    ASSERT_TRUE(plain && twice);
    ASSERT_EQ(plain->width(), 116);
    ASSERT_EQ(twice->width(), 232);
    ASSERT_EQ(twice->height(), 232);
    // Becomes false at the first pixel that differs, and both loops then stop, so a bad picture
    // gives one failure instead of thousands.
    bool blocks = true;
    for (int y = 0; y < 232 && blocks; ++y)
        for (int x = 0; x < 232 && blocks; ++x)
            blocks = twice->GetPixel(x, y) == plain->GetPixel(x / 2, 116 - 1 - (231 - y) / 2);
    EXPECT_TRUE(blocks) << "each source pixel is a 2 x 2 block";
    EXPECT_EQ(twice->GetPixel(0, 0).a, 255);

    // Removed with its files when the test ends, so the pictures must be decoded before that.
    krel::test::TempDir dir("krel-qr-");
    // 116 pixels over the code's modules: a module is 116 / width pixels, whole or not.
    EXPECT_EQ(Zbar(WritePgm(*twice, 8, dir.path() / "twice.pgm")), url);
    // The ratio goes in as a Lua number, and the width is read through the bound texture property.
    auto viaLua = lua->DoStringResults("local t = Tovrel.LuaHelper.Url2Pixels32('" + url + "', 116, 2) return t.width, t.height");
    EXPECT_EQ(viaLua[0].ToNumber(), 232);

    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // `Load` reads it.
    std::ofstream(dir.path() / "settings.json") << R"({"homePageUrl": "https://home.example.test/"})";
    ASSERT_TRUE(HelperSettings::Load((dir.path() / "settings.json").string()));
    // An empty URL falls back to the home page from the settings. 100 pixels at ratio 3 make a
    // side of 300.
    auto home = Tovrel::LuaHelper::Url2Pixels32("", 100, 3.0f);
    ASSERT_TRUE(home);
    EXPECT_EQ(Zbar(WritePgm(*home, 12, dir.path() / "home.pgm")), "https://home.example.test/");
    // A size or ratio of zero or below gives null, and so does a size too large to make; none of
    // them raises an error.
    for (auto [size, ratio] : std::vector<std::pair<int, float>>{{0, 1.0f}, {-5, 2.0f}, {100, 0.0f}, {100, -1.0f}, {100000, 1.0f}})
        EXPECT_EQ(Tovrel::LuaHelper::Url2Pixels32(url, size, ratio), nullptr) << size << " " << ratio;
    HelperSettings::ResetForTests();
}

TEST_F(LuaHelperTest, CallbacksDeviceAndGradient) {
    // `got` and `f` are globals shared by the chunks that follow.
    lua->DoString("got = nil f = function(d) got = d end");
    // The data begins with a zero byte, so the logged length of 3 shows that the bytes are counted
    // and not read up to a terminator.
    lua->DoString("Tovrel.LuaHelper.OnCallLuaFunc('\\0\\1\\2', f)");
    EXPECT_TRUE(Eval("got == '\\0\\1\\2'"));
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "OnCallLuaFunc length:>>3"));
    lua->DoString("Tovrel.LuaHelper.OnCallLuaFunc('abcd', nil)");
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "OnCallLuaFunc length:>>4")) << "logged without a function too";
    // A missing function is accepted, but missing data is an error.
    EXPECT_NE(ErrorOf("Tovrel.LuaHelper.OnCallLuaFunc(nil, f)"), "");
    lua->DoString("Tovrel.LuaHelper.OnJsonCallFunc('{\"a\":1}', f)");
    EXPECT_TRUE(Eval("got == '{\"a\":1}'"));

    lua->DoString("Tovrel.LuaHelper.DeviceVibrate() Tovrel.LuaHelper.DeviceVibrate()");
    EXPECT_EQ(engine::Handheld::vibrations(), 2);
    // Four different colours, so that two swapped corners would make the comparison fail.
    const engine::Color tl(1, 0, 0, 1), tr(0, 1, 0, 1), bl(0, 0, 1, 1), br(1, 1, 1, 0);
    EXPECT_EQ(Tovrel::LuaHelper::GetColorGradientByFourColor(tl, tr, bl, br), engine::VertexGradient(tl, tr, bl, br));
    EXPECT_FALSE(Text("Tovrel.LuaHelper.GetSystemLanguageName()").empty());
    Tovrel::LuaHelper::LuaTraceback();  // no Lua manager: nothing
    EXPECT_FALSE(log->HasPart("stack traceback"));
}

TEST_F(LuaHelperTest, ObjectRelayCallsScriptFunctionsWithAndWithoutSelf) {
    auto* go = engine::GameObject::Create("relayed");
    auto* relay = go->AddComponent<KrelBehaviour>();
    // `OnOff` expects the owner before the object, the other two expect the object alone. The
    // relay must choose the call form by whether `luaSelf` is set.
    lua->DoString("seen = {} owner = {name = 'owner'} "
                  "function OnOff(self, o) seen[#seen + 1] = self.name .. ':' .. o.name end "
                  "function OnOn(o) seen[#seen + 1] = 'on:' .. o.name end "
                  "function OnGone(o) error('destroy fault') end");
    relay->onGameObjectDisableLua = lua->GetFunction("OnOff");
    relay->luaSelf = lua->GetTable("owner");
    go->SetActive(false);
    // Clearing it changes the call form for the next event, so it is evidently read when the event
    // fires, not when the function is assigned.
    relay->luaSelf = nullptr;
    relay->onGameObjectEnableLua = lua->GetFunction("OnOn");
    go->SetActive(true);
    relay->onGameObjectDestroyLua = lua->GetFunction("OnGone");
    int natives = 0;
    // Added next to a script function that raises, to show that a fault in the script does not
    // cost the native side its call.
    relay->AddDestroyListener([&](engine::GameObject*) { ++natives; });
    // Raises the destroy event at once. `go` and `relay` must not be used afterwards.
    engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(Eval("#seen == 2 and seen[1] == 'owner:relayed' and seen[2] == 'on:relayed'"))
        << Text("table.concat(seen, ',')");
    EXPECT_EQ(natives, 1) << "native listeners run before the script function";
    EXPECT_TRUE(log->HasPart("destroy fault")) << "a script error is logged, not passed on";
}

TEST_F(LuaHelperTest, ScriptPreferencesAndPerFrameCalls) {
    lua->DoString("PlayerPrefsX.Set('t', {a = 1, list = {1, 2, 'x'}, nested = {ok = true}})");
    // A table is stored as JSON text under its key; one with keys 1 to n becomes an array. Both
    // sides are parsed first, so the order of the members doesn't matter.
    EXPECT_EQ(nlohmann::json::parse(engine::PlayerPrefs::GetString("t")),
              nlohmann::json::parse(R"({"a":1,"list":[1,2,"x"],"nested":{"ok":true}})"));
    EXPECT_TRUE(Eval("(function() local v = PlayerPrefsX.Get('t') return v.a == 1 and v.list[3] == 'x' and v.nested.ok end)()"));
    EXPECT_TRUE(Eval("PlayerPrefsX.Get('absent') == nil"));
    // A function has no JSON form, so storing one is an error.
    EXPECT_NE(ErrorOf("PlayerPrefsX.Set('f', {fn = print})"), "");
    lua->DoString("local t = {} t.self = t ok, err = pcall(PlayerPrefsX.Set, 'loop', t)");
    EXPECT_TRUE(Eval("ok == false")) << "a table that holds itself is an error, not a hang";
    // Saves a number and today's mark for the checks below.
    lua->DoString("PlayerPrefsX.SetInt('n', 4) PlayerPrefsX.SaveNowTickByKey('day')");
    // A key saved today is not a new day; a key that was never saved counts as one.
    EXPECT_TRUE(Eval("PlayerPrefsX.GetInt('n', 0) == 4 and PlayerPrefsX.ChecIsNewDayByKey('day') == false and "
                     "PlayerPrefsX.ChecIsNewDayByKey('never')"));
    lua->DoString("DailyFlag.SetFlag('d')");
    EXPECT_TRUE(Eval("DailyFlag.HasFlag('d') and DailyFlag.HasFlag('other') == false"));

    auto* go = engine::GameObject::Create("updater");
    auto* u = go->AddComponent<UpdateBehaviour>();
    // Gives the script a way to reach this one component, since the class table offers the methods
    // but no instance.
    lua->Global().Function("TheUpdater", [u] { return u; });
    lua->DoString("ticks = 0 TheUpdater():Register(function() ticks = ticks + 1 end)");
    // One call for each of the three frames. The two frames after `Unregister` must add nothing,
    // so the count stays at 3.
    Step(0.1, 3);
    lua->DoString("TheUpdater():Unregister()");
    Step(0.1, 2);
    EXPECT_TRUE(Eval("ticks == 3"));
}

}  // namespace
}  // namespace krel::test

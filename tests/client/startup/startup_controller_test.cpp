// The start-up host's own rules, on a host whose road is driven by hand.
#include <gtest/gtest.h>

#include "Step3Fixture.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/script/Lua/LuaBinder.h"
#include "client/script/Manager/GameManager.h"
#include "client/startup/Client/ZinAssetBundleConfig.h"
#include "client/startup/StartUpController.h"
#include "client/startup/Utility/GroupConfig.h"
#include "client/startup/Utility/ServerListConfig.h"
#include "client/net/login/Step7/Login.h"
#include "client/platform/SDK/KrelData.h"
#include "engine/lua/LuaState.h"

using namespace krel::test;
using namespace KrelGame::StartUp;
using engine::LogType;

namespace {

// Gives the tests a fresh host component on its own object. The restart test at the end lets
// frames pass; the others call the host's methods directly and look at its public fields, so
// nothing moves unless the test itself moves it.
class StartUpControllerTest : public Step3Fixture {
protected:
    void SetUp() override {
        Step3Fixture::SetUp();
        Tovrel::GameManager::ResetStaticsForTests();
        auto* go = engine::GameObject::Create("StartUpController");
        host = go->AddComponent<StartUpController>();
    }
    // Tests here write static members such as m_bOnClearCache and initialize, which outlive the
    // fixture object. gtest runs this after a failed assertion too, and the statics go before the
    // base fixture is taken down.
    void TearDown() override {
        StartUpController::ResetForTests();
        Tovrel::GameManager::ResetStaticsForTests();
        Step3Fixture::TearDown();
    }
    StartUpController* host = nullptr;
};

// The filter's answer depends on the pointer size of the running build. With 8-byte pointers
// "lua_64" and "luafight_64.quorl3d" are picked and plain "lua" is not; with 4-byte pointers it is
// the other way round. The last five rows are refused in both builds: config bundles, names that
// do not start with lua, and the empty name.
TEST_F(StartUpControllerTest, ScriptBundleFilter) {
    const bool lua64 = sizeof(void*) == 8;
    struct Case {
        const char* name;
        bool picked;
    } cases[] = {
        {"lua_64", lua64},          {"lua", !lua64},         {"luafight_64.quorl3d", lua64},
        {"lua_config_64", false},   {"lua_config", false},   {"ui_lua_64", false},
        {"config_lua", false},      {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StartUpController::FilterLuaBundle(c.name), c.picked) << c.name;
}

// The list is expected in a fixed order: review variant, art variant, voice. The configuration
// type and the language do not enter it; they land in fields of their own.
TEST_F(StartUpControllerTest, LocatorVariantsKeepTheirOrderAndSkipEmptyOnes) {
    KrelGame::AssetBundleModule::ZinAssetBundleLocator locator;
    auto config = std::make_shared<ZinAssetBundleConfig>();
    config->ReviewUI = "review";
    locator.config = config;
    StartUpController::SetABVariants(locator, "cfg", "en", "vo_en");
    // The built-in configuration's art variant, when it names one, comes before the voice.
    const std::string art = Client::GetArtVariantName();
    // The art name comes from the client configuration, so the expected list is built at run time.
    // With an art name "x" the first check expects review, x, vo_en; without one it expects
    // review, vo_en.
    auto with = [&art](std::vector<std::string> head, const std::string& vo) {
        if (!art.empty()) head.push_back(art);
        head.push_back(vo);
        return head;
    };
    EXPECT_EQ(locator.variants, with({"review"}, "vo_en"));
    EXPECT_EQ(Client::ReviewUI, "review");
    EXPECT_EQ(locator.configType, "cfg");
    EXPECT_EQ(locator.language, "en");

    KrelGame::AssetBundleModule::ZinAssetBundleLocator plain;
    plain.config = std::make_shared<ZinAssetBundleConfig>();
    StartUpController::SetABVariants(plain, "", "", "vo");
    EXPECT_EQ(plain.variants, with({}, "vo"));
}

TEST_F(StartUpControllerTest, CipherSwitchNeedsTheBundleConfig) {
    EXPECT_FALSE(host->CheckABEncryption());
    EXPECT_TRUE(Logged(LogType::Error, "CheckABEncryption assetBundleConfig is null"));
    host->assetBundleConfig = std::make_shared<ZinAssetBundleConfig>();
    EXPECT_FALSE(host->CheckABEncryption());
    host->assetBundleConfig->DESKey = "k";
    EXPECT_TRUE(host->CheckABEncryption());
}

// The overall flag is true when preloadNetConOK is set and every entry of m_customPrelodDic is
// done. The order of the calls below matters, since the flag keeps its last computed value until
// it is computed again.
TEST_F(StartUpControllerTest, CustomPreloadsGateTheOverallFlag) {
    // An empty map counts as done once the spinner's preload is.
    host->CheckPreloadCustomOK();
    EXPECT_FALSE(host->preloadCustomOK);
    host->preloadNetConOK = true;
    host->CheckPreloadCustomOK();
    EXPECT_TRUE(host->preloadCustomOK);

    // A name never registered: logged, nothing changes.
    host->SetPreloadState("X", true);
    EXPECT_TRUE(Logged(LogType::Error,
                       "SetPreloadState preloadName:X,state:True error,m_customPrelodDic not contains X."));
    EXPECT_TRUE(host->m_customPrelodDic.empty());

    // Registering does not recompute; marking done does.
    host->SetPreloadState("A", false);
    host->SetPreloadState("B", false);
    EXPECT_TRUE(host->preloadCustomOK);
    // A is done but B is not, so this call computes false and takes back the true left over from
    // the empty map. Once B is done as well the flag rises again.
    host->SetPreloadState("A", true);
    EXPECT_FALSE(host->preloadCustomOK);
    host->SetPreloadState("B", true);
    EXPECT_TRUE(host->preloadCustomOK);
}

TEST_F(StartUpControllerTest, TotalBinaryUrlNeedsALocatedGroup) {
    EXPECT_THROW(host->TotalBinaryUrl(), std::runtime_error);
    // Taken after the throwing call, so the difference counts only what TotalBinaryUrlOrEmpty
    // writes.
    const size_t errors = log->Count(LogType::Error);
    EXPECT_EQ(host->TotalBinaryUrlOrEmpty(), "");
    EXPECT_EQ(log->Count(LogType::Error), errors + 1);
    EXPECT_TRUE(Logged(LogType::Error, "启动文件未加载，当前可能是测试环境。"));

    GroupConfig::Group group;
    group.group = "g1";
    // Channel 7 is listed twice and its first entry has two addresses. The first address of the
    // first matching entry wins. Channel 9, asked for later, is not listed and gives an empty
    // string without an exception.
    group.channels = {{"1", {"https://one"}}, {"7", {"https://seven/a", "https://seven/b"}}, {"7", {"https://later"}}};
    VersionLocationAndUpdate::locatedGroup = group;
    host->locatedGroup = "g1";
    VersionLocationAndUpdate::clientChannel = "7";
    EXPECT_EQ(host->TotalBinaryUrl(), "https://seven/a");
    VersionLocationAndUpdate::clientChannel = "9";
    EXPECT_EQ(host->TotalBinaryUrl(), "");
}

// The first notice of type 1 decides. A shown notice of type 3 does not count, and a hidden type 1
// notice followed by a shown one still gives false.
TEST_F(StartUpControllerTest, CloseServerNoticeNeedsItsFirstNoticeShown) {
    EXPECT_FALSE(StartUpController::CheckNeedShowCloseServerNotice());
    NoticeConfig::Load(std::string_view(R"([{"type": 3, "show": true}])"));
    EXPECT_FALSE(StartUpController::CheckNeedShowCloseServerNotice());
    NoticeConfig::Load(std::string_view(R"([{"type": 1, "show": false}, {"type": 1, "show": true}])"));
    EXPECT_FALSE(StartUpController::CheckNeedShowCloseServerNotice());
    // Load replaces the list: had the hidden notice of the previous call stayed in front, this
    // check would still give false.
    NoticeConfig::Load(std::string_view(R"([{"type": 1, "show": true}])"));
    EXPECT_TRUE(StartUpController::CheckNeedShowCloseServerNotice());
}

TEST_F(StartUpControllerTest, ResetCacheIsIgnoredWhileAClearingRuns) {
    Tovrel::GameManager::m_bOnClearCache = true;
    host->ResetCache();
    EXPECT_TRUE(StartUpUIManager::nativeBoxes.empty());
    Tovrel::GameManager::m_bOnClearCache = false;
    host->ResetCache();
    ASSERT_EQ(StartUpUIManager::nativeBoxes.size(), 1u);
    EXPECT_TRUE(StartUpUIManager::nativeBoxes.back().isShowCancel);
}

// No login step is there to receive the account. A successful answer must then leave
// sdkAccountVerifying down instead of marking a verification that no step would finish.
TEST_F(StartUpControllerTest, VerificationWithoutALoginStepOnlyLogs) {
    host->OnSDKLoginComplete(true, KrelData());
    EXPECT_FALSE(host->sdkAccountVerifying);
    EXPECT_EQ(KrelGame::StartUp::Login::Login::Account(), "");
    // A failed SDK login offers its retry box.
    host->OnSDKLoginComplete(false, KrelData());
    EXPECT_EQ(StartUpUIManager::nativeBoxes.size(), 1u);
}

TEST_F(StartUpControllerTest, AccountButtonNeedsBothTexts) {
    // Internal login mode: the zone's own login servers.
    VersionLocationAndUpdate::serverListConfig = std::make_shared<ServerListConfig>(ServerListConfig::Parse(
        std::string_view(R"({"games": [{"id": 1, "name": "one", "logins": ["ws://127.0.0.1:9"], "urls": []}]})")));
    host->OnBtnAccountLoginClick(1, "alice", "");
    EXPECT_EQ(KrelGame::StartUp::Login::Login::Account(), "");
    // The server choice is still applied.
    EXPECT_EQ(VersionLocationAndUpdate::GetLoginUrls(1), (std::vector<std::string>{"ws://127.0.0.1:9"}));
    host->OnBtnAccountLoginClick(1, "alice", "pw");
    EXPECT_EQ(KrelGame::StartUp::Login::Login::Account(), "alice");
    KrelGame::StartUp::Login::Login::ResetForTests();
}

TEST_F(StartUpControllerTest, ScriptsSeeTheHostsOfferedMembers) {
    engine::lua::LuaState lua;
    lua.OpenNativeModules();
    LuaBinder::Bind(lua);
    lua.Start();
    // An empty group name makes the TotalBinaryUrl getter fail. Inside the chunk this must arrive
    // as a Lua error that pcall can catch, with the message text kept.
    host->locatedGroup = "";
    // The whole chunk is one check: a failed assert raises a Lua error, which ends the chunk and
    // surfaces here as an exception. Reading a member that is not offered must raise too rather
    // than give nil, which the pcall around h[name] tests.
    EXPECT_NO_THROW(lua.DoString(R"(
        local h = StartUpController.Instance
        assert(h ~= nil, "Instance")
        assert(StartUpController.debugFileName == "debug.json")
        StartUpController.debugFileName = "dbg.json"
        assert(h.IsPreloadAssetsOK == false, "IsPreloadAssetsOK is a value")
        assert(h.CacheAllUsedAssets == false)
        h.CacheAllUsedAssets = true
        assert(h.CacheAllUsedAssets == false, "writing does nothing")
        assert(type(h.DebugFilePath) == "string")
        local ok, err = pcall(function() return h.TotalBinaryUrl end)
        assert(not ok and tostring(err):find("启动文件未加载，当前可能是测试环境。"), tostring(err))
        for _, name in ipairs({"OnPlayerLogin", "GetCurrentProcessBarValue", "SetProcessBarValue",
            "SetProcessBarValueTween", "Step1End", "Step2End", "Step3End", "Step4End", "Step5End", "Step6End",
            "CanUnload", "SetPreloadState", "CustomPreloadPrefab", "ContinueRelogin", "OnSDKLoginRetryClick",
            "Logout", "SwitchAccount", "ResetCache", "JumpToStep2", "GetServerList", "SetLanguageStringGroup",
            "SetLoginUIInitialized", "OnBtnAccountLoginClick", "OnBtnGameLogin", "OnBtnActivationCodeClick",
            "OnBtnQuitQueueClick", "IsInternalMode", "CloseStartUpUI", "ShowLoginServerNotice",
            "CheckLoginServerNoticeExist"}) do
            assert(type(h[name]) == "function", name)
        end
        -- Internal steps are not offered.
        for _, name in ipairs({"OnStart", "WaitPreloadOK", "GoBackStep2", "SDKAccountVerify", "OnEnterGame"}) do
            assert(not pcall(function() return h[name] end), name)
        end
        assert(h:CanUnload() == true)
        h:SetPreloadState("S", false)
        local g = KrelGame.Language.LanguageStringGroup()
        g.finalString = "fs"
        h:SetLanguageStringGroup(g)
        assert(type(KrelGame.StartUp.StartUpFinished.OnStartUpFinished) == "function")
        local okFail = pcall(KrelGame.StartUp.StartUpFinished.Relogin_ReloginVerifyFail, 1)
        assert(not okFail, "no Lua table: an error")
    )"));
    EXPECT_EQ(StartUpController::debugFileName, "dbg.json");
    EXPECT_EQ(host->m_customPrelodDic.count("S"), 1u);
    ASSERT_NE(host->languageStringGroup, nullptr);
    EXPECT_EQ(host->languageStringGroup->finalString, "fs");
}

// A restart can overtake a road that still waits for its preloads. Two waits are then pending in
// one frame and only the newer may go on; otherwise the game manager would be created twice.
TEST_F(StartUpControllerTest, ARestartThatReachesThePreloadWaitFirstLeavesOneRoad) {
    // The host's own start (no logo list: straight to the login scene and step 2) settles first.
    ASSERT_TRUE(Run([&] { return log->HasPart("step1 end"); }, 0.1, 50));
    Step(0.1, 3);
    ASSERT_TRUE(host->CanUnload()) << [&] {
        std::string all;
        for (const auto& m : log->Messages()) all += m + "\n";
        return all;
    }();
    host->preloadNetConOK = true;
    host->Step6End();  // the first road waits for the bundle preload
    EXPECT_FALSE(host->CanUnload());
    host->GotoStep2({});  // no game manager: the restart begins at once
    EXPECT_FALSE(host->_isLogout);
    EXPECT_TRUE(Logged("GotoStep2"));
    host->Step6End();  // the restarted road reaches the same wait in the same frame
    EXPECT_FALSE(host->CanUnload());
    // With the assets done as well, either wait could pass. The single end line and the single
    // game manager below show that the first one gave up without doing its work.
    host->preloadAssetsOK = true;
    host->CheckPreloadCustomOK();
    ASSERT_TRUE(host->preloadCustomOK);
    Step(0.1, 3);
    EXPECT_EQ(log->CountPart("WaitPreloadOK end:"), 1u);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Tovrel::GameManager>(true).size(), 1u);
    // The new road's hand-shake wait holds the block.
    EXPECT_FALSE(host->CanUnload());

    // The flag is raised by hand to end the first of two waits. The unload block stays until the
    // login screen is reported too, so it is checked after both.
    Tovrel::GameManager::initialize = true;
    ASSERT_TRUE(Run([&] { return log->HasPart("WaitToGameManagerInitialized end:"); }, 0.1, 50));
    EXPECT_FALSE(host->CanUnload());
    host->SetLoginUIInitialized(true);
    ASSERT_TRUE(Run([&] { return log->HasPart("WaitToLoginUIInitialized end:"); }, 0.1, 50));
    EXPECT_TRUE(host->CanUnload());
    EXPECT_EQ(log->CountPart("WaitToGameManagerInitialized end:"), 1u);
    EXPECT_NE(KrelGame::StartUp::Login::Login::Inst(), nullptr);
    StartUpModule::ResetForTests();
    KrelGame::StartUp::Login::Login::ResetForTests();
}

}  // namespace

/*
 * Checks the start-up classes as Lua sees them, by running short expressions in a fully bound
 * state and comparing their results. The C++ side prepares the input, such as bridge answers, JSON
 * text or files in a temporary directory, and the scripts then read or write it through the
 * bindings. Much of that state is static and shared by the whole process, so the fixture resets it
 * around each test and binds a new Lua state afterwards. Several checks are about what scripts
 * must not reach, where a raised error or nil is the expected result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/platform/SDK/SDKManager.h"
#include "client/script/Lua/LuaBinder.h"
#include "client/startup/Client/Client.h"
#include "client/startup/Client/DebugConfig.h"
#include "client/startup/Utility/WebConfig.h"
#include "client/startup/language/LanguageModule.h"
#include "client/startup/language/LanguageService.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Platform.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

class StartUpBindingTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Platform::ResetForTests();
        // The packaged folder lies in the temporary directory and has no configuration file until
        // a test writes one, so built-in settings are absent by default.
        engine::Application::SetStreamingAssetsPath((dir.path() / "packaged").string());
        Client::ResetForTests();
        SDKManager::ResetChannelsForTests();
        DebugConfig::ResetForTests();
        KrelGame::StartUp::WebConfig::ResetForTests();
        KrelGame::Language::LanguageModule::ResetForTests();
        LanguageService::Clear();
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        // Binding comes last, after the resets and the start of the state, so scripts begin with
        // clean static values.
        LuaBinder::Bind(*lua);
    }
    void TearDown() override {
        // The Lua state goes before the resets, so nothing it still holds is released after the
        // objects and settings behind it have been reset.
        lua.reset();
        Client::ResetForTests();
        DebugConfig::ResetForTests();
        KrelGame::StartUp::WebConfig::ResetForTests();
        KrelGame::Language::LanguageModule::ResetForTests();
        engine::Platform::ResetForTests();
        EngineFixture::TearDown();
    }
    // The chunk is placed after a return, so it must be an expression. Statements have to be
    // wrapped in a function that is called on the spot, as several tests do. No result at all
    // counts as false.
    bool Eval(const std::string& chunk) {
        auto r = lua->DoStringResults("return " + chunk);
        return !r.empty() && r[0].ToBool();
    }
    krel::test::TempDir dir;
    std::unique_ptr<engine::lua::LuaState> lua;
};

TEST_F(StartUpBindingTest, ClassesSitInTheirModules) {
    for (const char* path : {"Client", "ResClientConfig", "ClientArtHelper", "LanguageService", "DebugConfig",
                             "KrelGame.StartUp.WebConfig", "KrelGame.StartUp.Game", "KrelGame.Language.LanguageModule",
                             "KrelGame.Language.LanguageConfig"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    // The two classes are reachable only through their module path; a second, global name would be
    // a change of shape for scripts.
    EXPECT_TRUE(lua->GetValue("WebConfig").IsNil());
    EXPECT_TRUE(lua->GetValue("LanguageModule").IsNil());
}

TEST_F(StartUpBindingTest, ClientAccessorsKeepTheirShape) {
    engine::AndroidBridge::SetAnswer(SDKManager::kBridgeClass, SDKManager::kChannelIdMethod, "5");
    engine::AndroidBridge::SetAnswer(SDKManager::kBridgeClass, SDKManager::kSubChannelIdMethod, "3");
    Client::InitPkgCustomCfg(R"({"sdktype": "2"})");
    // The bridge answers 5 and 3 give 5 * 1000000 + 3 * 1000 = 5003000, and sdktype 2 gives
    // 2000000. Channel is 3 above the sum of the two, 7003003. The sdktype is text in the JSON and
    // still reads as a number.
    EXPECT_TRUE(Eval("Client.Channel == 7003003 and Client.SDKChannel == 5003000 and Client.BaseChannel == 2000000"));
    EXPECT_TRUE(Eval("type(Client.Channel) == 'number' and Client.GetPkgCustomConfigIntValue('sdktype') == 2"));
    // The assignment has to raise an error, which makes pcall return false; a silently ignored
    // write would fail this check.
    EXPECT_TRUE(Eval("not pcall(function() Client.Channel = 1 end)")) << "read only";
    // A groupSuffix of 1 raises the id by 100 over Channel, from 7003003 to 7003103.
    EXPECT_TRUE(Eval("(function() Client.Zone = 12 Client.groupSuffix = 1 return Client.Zone == 12 and "
                     "Client.ChannelToGetGoodsId == 7003103 end)()"));
    // Assigning an empty list is ignored, so the address set just before is still there.
    EXPECT_TRUE(Eval("(function() Client.LoginUrls = {'h:1'} Client.LoginUrls = {} return Client.LoginUrls[1] == 'h:1' end)()"));
    EXPECT_TRUE(Eval("Client.PkgCustomCfg == nil and Client.ResourceClientInfo == nil and Client.LogoText == ''"));
    EXPECT_TRUE(Eval("ClientArtHelper.GetArtVariantName(2) == 'artrp' and ClientArtHelper.New().Type == 0"));
}

TEST_F(StartUpBindingTest, BuiltInConfigurationFieldsForScripts) {
    // The file has to be written before the first read of ResourceClientInfo in this test, since
    // that read is what looks for it.
    dir.Write("packaged/Resources/ClientConfig.json", R"({"policyText": "p", "ServerType": 9})");
    EXPECT_TRUE(Eval("Client.ResourceClientInfo.policyText == 'p'"));
    // The value is written through one read of the property and found through another, so both
    // reads must give the same object and not a new copy.
    EXPECT_TRUE(Eval("(function() Client.ResourceClientInfo.hideVoice = 1 return Client.ResourceClientInfo.hideVoice == 1 end)()"));
    // ServerType is in the JSON, yet reading it from a script raises an error instead of giving
    // nil.
    EXPECT_TRUE(Eval("not pcall(function() return Client.ResourceClientInfo.ServerType end)")) << "not offered";
}

TEST_F(StartUpBindingTest, DebugConfigInitTakesAPathOrText) {
    const std::string path = dir.Write("debug.json", R"({"gm_view_flag": true})");
    // The path is passed as a Lua global and not pasted into the chunk, where a backslash in it
    // would be taken as an escape.
    lua->SetValue("debugPath", path);
    // After loading from a path, jsonFile holds the text of the file and not the path.
    EXPECT_TRUE(Eval("DebugConfig.Init(debugPath) and DebugConfig.jsonFile == '{\"gm_view_flag\": true}' and "
                     "DebugConfig.Instance.gm_view_flag"));
    EXPECT_TRUE(Eval("DebugConfig.Init('{\"is_review_mode\": true}') and DebugConfig.Instance.is_review_mode"));
    // Text that is neither an existing file nor JSON gives false, and no error reaches the script.
    EXPECT_TRUE(Eval("DebugConfig.Init('/no/such/debug.json') == false"));
}

TEST_F(StartUpBindingTest, DeploymentRecordsAndLanguage) {
    KrelGame::StartUp::WebConfig::InitInstance(R"({"patch_url": "http://p/", "languages": ["English"]})");
    // config_type is not in the JSON, so 'main' is the default. The single patch_url comes back as
    // a list, whose first element is 1 in Lua.
    EXPECT_TRUE(Eval("KrelGame.StartUp.WebConfig.Instance.config_type == 'main' and "
                     "KrelGame.StartUp.WebConfig.Instance:GetPatchServerUrls()[1] == 'http://p/'"));
    EXPECT_TRUE(Eval("(function() local w = KrelGame.StartUp.WebConfig.Instance w.exception_switch = 3 "
                     "return KrelGame.StartUp.WebConfig.Instance.exception_switch == 3 end)()"));
    EXPECT_TRUE(Eval("(function() local g = KrelGame.StartUp.Game.New() g.name = 'z' return g.name == 'z' and g.id == 0 end)()"));

    KrelGame::Language::LanguageConfig en;
    en.Language = engine::SystemLanguage::English;
    en.BundleStringList = {"OK"};
    // The module needs its configurations before anything is read from it; the lines below rely on
    // English being the current language with one bundle string.
    KrelGame::Language::LanguageModule::Instance().Init1({{en}}, {{"English"}, {}});
    EXPECT_TRUE(Eval("KrelGame.Language.LanguageModule.Instance.LanguageName == 'English'"));
    // The argument keeps the C++ count from 0, so 0 is the first string, whereas SupportList on
    // the next line is a Lua list and starts at 1.
    EXPECT_TRUE(Eval("KrelGame.Language.LanguageModule.Instance:GetBundleString(0) == 'OK'"));
    EXPECT_TRUE(Eval("KrelGame.Language.LanguageModule.Instance.SupportList[1].LanguageName == 'English'"));
    // A new record starts out as Chinese, whatever language the module is using.
    EXPECT_TRUE(Eval("KrelGame.Language.LanguageConfig.New().LanguageName == 'Chinese'"));
    // The placeholders are filled by position, and the number 3 appears as "3" without a decimal
    // part.
    EXPECT_TRUE(Eval("(function() local m = KrelGame.Language.LanguageModule.Instance "
                     "m.FinalStringDict = {greet = '{0} and {1}'} "
                     "return m:GetConfigStringWithParam('greet', 3, 'x') == '3 and x' end)()"));
    // The service finds the text that the script stored in the module. Without parameters the
    // placeholders stay in it as they are.
    EXPECT_TRUE(Eval("LanguageService.Instance:GetLanguageText('greet') == '{0} and {1}'"));
    EXPECT_TRUE(Eval("LanguageService.Instance:GetLanguageTextWithParam('greet', 1, 2.5) == '1 and 2.5'"));
    // Nothing in this test supplies common text 1, and the service answers with a fixed text
    // instead of nil.
    EXPECT_TRUE(Eval("LanguageService.Instance:GetLanguageCommonText(1) == 'ERROR_TEXT'"));
}

}  // namespace

TEST_F(StartUpBindingTest, PackageCustomisationOffersItsAccessorsAsValues) {
    // This stops the test on nil, because every expression below indexes the result.
    ASSERT_TRUE(Eval("PackageCustomSystem.PackageCustomCfgMgr.GetInst() ~= nil"));
    EXPECT_TRUE(Eval("PackageCustomSystem.PackageCustomCfgMgr.GetInst().IsCloseCDK == false"));
    EXPECT_TRUE(Eval("PackageCustomSystem.PackageCustomCfgMgr.GetInst().ContentImagePos == ''"));
    EXPECT_TRUE(Eval("PackageCustomSystem.PackageCustomCfgMgr.GetInst().SplashTime == 0"));
    EXPECT_TRUE(Eval("PackageCustomSystem.PackageCustomCfgMgr.GetInst():CheckReviewFuncTime() == false"));
    EXPECT_TRUE(Eval("PackageCustomSystem.PackageCustomCfgMgr.GetInst():CheckPreloadReady() == true"));
    // GetInst is called once to write and again to read, so the value must live on one shared
    // object.
    EXPECT_TRUE(Eval("(function() local m = PackageCustomSystem.PackageCustomCfgMgr.GetInst(); m.ageTipsInfo = 'x'; "
                     "return m.ageTipsInfo == 'x' end)()"));
    // The members are read with a dot and not called, so only their presence is tested and none of
    // their work is started.
    for (const char* member : {"Init", "PackageCfgLoadComplete", "CheckIsReadLoadServerJson", "TrySetImage",
                               "TrySetCacheImage", "SetLoginLogoImage", "SetLoginBGImage", "SetAgeTipsIconImage",
                               "PreloadLoginImage", "ReleaseLoginSpriteCache"})
        EXPECT_TRUE(Eval(std::string("type(PackageCustomSystem.PackageCustomCfgMgr.GetInst().") + member +
                         ") == 'function'"))
            << member;
    // Either an error or nil counts as not offered. If the read raises an error, the first half is
    // already true and the second is not evaluated.
    for (const char* member : {"SetImageOverrideSprite", "SetSplashBGImage", "SetReviewSetupLoadingImage",
                               "SetResLogoImage"})
        EXPECT_TRUE(Eval(std::string("not pcall(function() return PackageCustomSystem.PackageCustomCfgMgr.GetInst().") +
                         member + " end) or PackageCustomSystem.PackageCustomCfgMgr.GetInst()." + member + " == nil"))
            << member;
}

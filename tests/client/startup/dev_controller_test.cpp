// The developer start-up host of development scenes: steps 2, 4, 5 and 6
// against a development content server (the test HTTP server), then the game
// manager and the scripts' hand-shake, and nothing after.
#include <gtest/gtest.h>

#include "RoadFixture.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/startup/ClientMain.h"
#include "client/startup/StartUpControllerEditorOnly.h"
#include "engine/core/RunSettings.h"

namespace krel::test {
namespace {

using KrelGame::StartUp::StartUpControllerEditorOnly;

class DevControllerTest : public RoadFixture {
protected:
    // The base set-up runs first because the copies below read its site folder. The server address
    // is set last, so a host created by a test finds both the content and the setting in place.
    void SetUp() override {
        RoadFixture::SetUp();
        // The development server: the packed content under /ProjectQX/assets, its version under
        // /ProjectQX/client_version; the run setting names its base.
        std::filesystem::create_directories(site.str() + "/dev/ProjectQX");
        // The copy merges into a folder that may already exist and replaces files of the same
        // name. The assets and client_version trees both start from the same patch content, so
        // either path can serve the same files.
        std::filesystem::copy(site.str() + "/patch", site.str() + "/dev/ProjectQX/assets",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(site.str() + "/patch", site.str() + "/dev/ProjectQX/client_version",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        // The base for "a" plus "dev" yields request paths under /a/dev/. The request check and
        // the expected locator paths in the tests depend on exactly this spelling, without a slash
        // at the end.
        engine::RunSettings::Set("dev_server_url", Base("a") + "dev");
    }
    void TearDown() override {
        // The host goes at once and before the base tear-down, while the engine and the server of
        // the fixture still exist. The pointer is null in a test that starts through ClientMain,
        // since only StartDev sets it.
        if (dev) engine::DestroyImmediate(dev->gameObject());
        engine::RunSettings::Clear();
        RoadFixture::TearDown();
    }
    // Builds the host by hand, with the language group read from the sample's JSON in place of a
    // scene reference. No frame is stepped here, so a caller can still change fields on the
    // returned host, as the two-variant test does with configOrVariants.
    StartUpControllerEditorOnly* StartDev() {
        auto* go = engine::GameObject::Create("StartUpControllerEditorOnly");
        dev = go->AddComponent<StartUpControllerEditorOnly>();
        std::ifstream in(SourceDir() + "/sample/packaged/Resources/Language/LanguageConfigGroup.json");
        std::stringstream text;
        text << in.rdbuf();
        dev->languageConfigGroup = std::make_shared<KrelGame::Language::LanguageConfigGroup>(
            KrelGame::Utilities::JsonManager::Deserialize<KrelGame::Language::LanguageConfigGroup>(
                std::string_view(text.str())));
        return dev;
    }
    bool ScriptsReady() { return Tovrel::GameManager::initialize; }
    StartUpControllerEditorOnly* dev = nullptr;
};

TEST_F(DevControllerTest, RunsStepsTwoToSixIntoTheScriptsAndStops) {
    StartDev();
    ASSERT_TRUE(Go([&] { return ScriptsReady(); })) << Tail();
    // The condition never holds, so this call runs to its limit and its result is ignored. The
    // checks below that something was not logged mean little without this extra running time.
    Go([] { return false; }, 20);  // a while longer: nothing more follows
    // These are fragments of log lines. The last one stops at the opening bracket, which keeps the
    // logged value out of the comparison; the flag itself is checked further down.
    for (const char* line : {"step2 end:", "Step4EndCustom end", "step5 end", "step6 end", "[road] Main",
                             "[StartUpStepController]Step5End preloadAssetsOK["}) {
        EXPECT_TRUE(Logged(line)) << line;
    }
    EXPECT_FALSE(Logged("step3 end")) << "no location step";
    EXPECT_FALSE(Logged("[road] PreloadCustom")) << "no preload hook";
    EXPECT_FALSE(Logged("[road] CS2Lua ShowLoginUI")) << "no login screen";
    EXPECT_EQ(StartUpUIManager::Instance().uiResUpdateCtrl, nullptr) << "the resource-update panel never opens";
    EXPECT_EQ(GameManagers(), 1u);
    EXPECT_TRUE(dev->preloadAssetsOK);
    EXPECT_TRUE(dev->preloadCustomOK);
    EXPECT_TRUE(dev->canUnload);
    // Content comes from the development server; the client-version path is derived from the same base.
    bool assets = false;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // One matching request is enough to set the flag; requests to other paths do not fail the
    // test.
    for (const auto& r : server.Requests()) assets |= r.path.rfind("/a/dev/ProjectQX/assets/", 0) == 0;
    EXPECT_TRUE(assets);
    ASSERT_NE(dev->locator, nullptr);
    EXPECT_EQ(dev->locator->downloadPath, (std::vector<std::string>{Base("a") + "dev/ProjectQX/assets"}));
    EXPECT_EQ(dev->locator->clientVersionPath, (std::vector<std::string>{Base("a") + "dev/ProjectQX/client_version"}));

    ASSERT_NE(dev->locator, nullptr);
    // Nothing was put into configOrVariants, so these are the defaults: configuration "main",
    // language "cn" and, as the last variant, the voice "vocn".
    EXPECT_EQ(dev->locator->configType, "main");
    EXPECT_EQ(dev->locator->language, "cn");
    ASSERT_FALSE(dev->locator->variants.empty());
    EXPECT_EQ(dev->locator->variants.back(), "vocn");
    // Both templates are kept as children of the host.
    ASSERT_TRUE(dev->m_commonAssetsHolderObj);
    ASSERT_TRUE(dev->m_rtxAssetsObj);
    EXPECT_EQ(dev->m_commonAssetsHolderObj->transform()->parent(), dev->transform());
    EXPECT_EQ(dev->m_rtxAssetsObj->transform()->parent(), dev->transform());
}

// The sample's development scene, picked by the run setting in place of the first scene.
TEST_F(DevControllerTest, TheRunSettingStartsTheDevelopmentScene) {
    std::filesystem::create_directories(streaming + "/Scenes");
    std::filesystem::copy_file(SourceDir() + "/sample/packaged/Scenes/Scenes_StartDev.scene.json",
                               streaming + "/Scenes/Scenes_StartDev.scene.json");
    // The setting has to be in place before ClientMain, which picks the first scene. The scene
    // file was copied into the streaming folder for the same reason.
    engine::RunSettings::Set("first_scene", "Scenes_StartDev");
    KrelGame::ClientMain();
    ASSERT_TRUE(Go([&] { return ScriptsReady(); })) << Tail();
    // StartDev is not called in this test, so the member pointer stays null and the host has to be
    // found among the live objects. Exactly one may exist, and the regular controller must have no
    // instance beside it.
    auto hosts = engine::GameObject::FindObjectsOfType<StartUpControllerEditorOnly>(true);
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(StartUpController::Instance(), nullptr);
    ASSERT_NE(hosts[0]->languageConfigGroup, nullptr) << "read from the scene's text asset";
    EXPECT_EQ(hosts[0]->locator->downloadPath, (std::vector<std::string>{Base("a") + "dev/ProjectQX/assets"}));
    EXPECT_TRUE(Logged("step6 end"));
    EXPECT_FALSE(Logged("[road] CS2Lua ShowLoginUI"));
}

// Both template objects stay null here, yet the scripts still become ready and one game manager is
// created. A missing template is therefore an error in the log and not a stop.
TEST_F(DevControllerTest, MissingHolderTemplatesAreLoggedAndStartUpGoesOn) {
    // The bundle with the holder, rich-text and shader templates is gone from the packaged folder and the server.
    for (const std::string& dir : {streaming, site.str()}) {
        // Paths are collected first and removed afterwards, because deleting entries during a
        // recursive walk would disturb the iterator. The walk over the site folder also reaches
        // the development copies made in SetUp.
        std::vector<std::filesystem::path> gone;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (e.path().filename().string().find("startup_holders") != std::string::npos) gone.push_back(e.path());
        // A path inside a folder that an earlier pass already removed is no problem: remove_all
        // returns 0 for something that does not exist.
        for (const auto& p : gone) std::filesystem::remove_all(p);
    }
    StartDev();
    ASSERT_TRUE(Go([&] { return ScriptsReady(); })) << Tail();
    EXPECT_TRUE(Logged("[OnStep5EndShow]Failed to Init Project CommonAssetsHolder"));
    EXPECT_TRUE(Logged("[StartUpControllerEditorOnly]Failed to Init Project rich-text assets (PreloadRtxAssets)"));
    EXPECT_FALSE(dev->m_commonAssetsHolderObj);
    EXPECT_FALSE(dev->m_rtxAssetsObj);
    EXPECT_EQ(GameManagers(), 1u);
}

TEST_F(DevControllerTest, GameManagerWaitsForAllThreePreloads) {
    StartDev();
    // Checked every frame: a game manager never exists before step 5's preload and both custom preloads.
    bool early = false, sawStep6 = false;
    // The condition doubles as a probe: it inspects the state before it reports whether the
    // scripts are ready. The step 6 flag is latched, and a violation seen once stays recorded in
    // "early" even if the state is correct by the end.
    ASSERT_TRUE(Go([&] {
        sawStep6 |= Logged("step6 end");
        // For the two custom preloads only the presence of their keys is tested, not the stored
        // values. The combined result is covered by preloadCustomOK.
        if (GameManagers() > 0 && !(sawStep6 && dev->preloadAssetsOK && dev->preloadCustomOK &&
                                    dev->m_customPrelodDic.count("PreloadRtxAssets") &&
                                    dev->m_customPrelodDic.count("ShaderCollection")))
            early = true;
        return ScriptsReady();
    })) << Tail();
    EXPECT_FALSE(early);
    EXPECT_EQ(GameManagers(), 1u);
}

TEST_F(DevControllerTest, TwoVariantsTakeTheDefaultVoice) {
    // The entries are read by position: configuration, then language, then voice. With {"review",
    // "en"} the third is absent, so the voice falls back to "vocn" although the language is not
    // "cn".
    StartDev()->configOrVariants = {"review", "en"};
    ASSERT_TRUE(Go([&] { return Logged("Step4EndCustom end"); })) << Tail();
    EXPECT_EQ(dev->locator->configType, "review");
    EXPECT_EQ(dev->locator->language, "en");
    EXPECT_EQ(dev->locator->variants.back(), "vocn");
}

TEST_F(DevControllerTest, SmallHooksTheFilterAndTheSilentLimit) {
    auto* c = StartDev();
    ASSERT_TRUE(Go([&] { return Logged("Step4EndCustom end"); })) << Tail();
    auto& loader = KrelGame::AssetBundleModule::AssetBundleManager::loader;
    ASSERT_TRUE(loader);
    struct Case {
        const char* bundle;
        bool lua64;
        bool passes;
    };
    // The flag selects exactly one main bundle: "lua_main" when it is off, "lua_main_64" when it
    // is on. The suffix alone is not enough, as "lua_config_64" is refused with the flag on, and
    // "ui_lua" is refused either way.
    for (const Case& k : {Case{"lua_main", false, true}, Case{"lua_main", true, false}, Case{"lua_main_64", true, true},
                          Case{"lua_main_64", false, false}, Case{"lua_config_64", true, false},
                          Case{"lua_config", false, false}, Case{"ui_lua", false, false}, Case{"ui_lua", true, false}}) {
        // The filter takes the flag from the shared loader and not from a parameter. That is why
        // the test first waits for step 4 to end and asserts that a loader exists.
        loader->isLua64 = k.lua64;
        EXPECT_EQ(StartUpControllerEditorOnly::FilterLuaBundle(k.bundle), k.passes) << k.bundle << " " << k.lua64;
    }

    c->OnLogout();
    bool ran = false;
    // The callback is dropped, not deferred: the host only logs a warning, so code that waits for
    // it would never continue.
    c->GotoStep2([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "OnLogout is not support in StartUpControllerEditorOnly"));
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "GotoStep2 is not support in StartUpControllerEditorOnly"));

    int accepted = 0;
    const size_t boxes = StartUpUIManager::nativeBoxes.size();
    // The limit is 10 * 1024 * 1024 = 10485760 bytes and is inclusive. At that size the callback
    // runs within the call and no box is added.
    c->OnAssetsNeedUpdate(10485760, [&] { ++accepted; });
    EXPECT_EQ(accepted, 1) << "the limit itself goes through silently";
    EXPECT_EQ(StartUpUIManager::nativeBoxes.size(), boxes);
    c->OnAssetsNeedUpdate(10485761, [&] { ++accepted; });
    EXPECT_EQ(accepted, 1) << "one byte more asks first";
    ASSERT_EQ(StartUpUIManager::nativeBoxes.size(), boxes + 1);
    // Pressing OK on the newest box runs the callback held back by the second call, which takes
    // the count from 1 to 2.
    StartUpUIManager::nativeBoxes.back().ok();
    EXPECT_EQ(accepted, 2);
    EXPECT_TRUE(c->need_download_update);

    c->SetUsedConfigOrVariants("a", "b", "c");
    EXPECT_EQ(c->configOrVariants, (std::vector<std::string>{"a", "b", "c"}));
    // The spelling "lanaguage" is part of the logged text, so the expectation has to match it
    // letter by letter.
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "SetUsedConfigOrVariants:config=a,lanaguage=b,vo=c"));
}

}  // namespace
}  // namespace krel::test

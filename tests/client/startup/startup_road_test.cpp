#include <gtest/gtest.h>

#include "RoadFixture.h"
#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/script/Utility/Util.h"
#include "client/startup/Step2/StartLanguageSystem1.h"
#include "client/startup/Step2/SubStepLanSystem1.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/platform/SDK/KrelData.h"

using namespace krel::test;
using namespace KrelGame::StartUp;

namespace {

class StartUpRoadTest : public RoadFixture {};

TEST_F(StartUpRoadTest, FromTheFirstSceneIntoTheGame) {
    StartController();
    ASSERT_TRUE(Go([&] { return InGame(); })) << Tail();
    for (const char* line : {"step1 end", "step2 end:", "step3 end:", "step4 end:", "step5 end:", "step6 end:",
                             "[Login.Step1]", "[Login.Step2]", "[Login.Step4]", "[Login.Step5]", "[Login.Step6]",
                             "WaitPreloadOK end:", "WaitToGameManagerInitialized end:", "WaitToLoginUIInitialized end:",
                             "[road] Main", "[road] PreloadCustom", "[road] preloaded Hero true",
                             "[road] CS2Lua ShowLoginUI true", "[road] Player.OnLogin true"}) {
        EXPECT_TRUE(Logged(line)) << line;
    }
    EXPECT_EQ(GameManagers(), 1u);
    EXPECT_TRUE(Host()->CanUnload());
    // The common assets holder's first asset became the string group of step 6.
    ASSERT_NE(Host()->languageStringGroup, nullptr);
    EXPECT_EQ(Host()->languageStringGroup->finalString, "road_final");
    EXPECT_NE(Host()->m_commonAssetsHolderObj.Get(), nullptr);
    EXPECT_NE(Host()->m_rtxAssetsObj.Get(), nullptr);
    // Neither the password nor the SDK login record reaches the log.
    EXPECT_FALSE(Logged(record));
    EXPECT_FALSE(Logged(engine::AndroidBridge::Replies().token));
}

}  // namespace

namespace {

// Gets into the game once; the restarts below begin there.
class StartUpRestartTest : public RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        StartController();
        ASSERT_TRUE(Go([&] { return InGame(); })) << Tail();
    }
    bool InGameAgain() { return Count("[road] Enter true") >= 2; }
    // What every restart must show: no logos again, one game manager, one
    // login step, the login screen again.
    void ExpectRestarted() {
        EXPECT_EQ(Count("[Login.Step1]第一步"), 1u);
        EXPECT_EQ(Count("step1 end"), 2u);
        EXPECT_EQ(Count("WaitToLoginUIInitialized end:"), 2u);
        EXPECT_EQ(Count("[road] CS2Lua ShowLoginUI true"), 2u);
        EXPECT_EQ(GameManagers(), 1u);
        EXPECT_NE(KrelGame::StartUp::Login::Login::Inst(), nullptr);
        EXPECT_TRUE(Host()->CanUnload());
        EXPECT_FALSE(Logged(record));
    }
};

TEST_F(StartUpRestartTest, LogoutNoticeFromTheGamePeer) {
    gameRole->SendLogout(game->LatestConnection(), 2);
    ASSERT_TRUE(Go([&] { return InGameAgain(); })) << Tail();
    // Kind 24 went to the scripts, whose OK started the logout.
    EXPECT_TRUE(Logged("[road] CS2Lua ShowMessageBoxOK LogoutReplace"));
    EXPECT_TRUE(Logged("OnLogout finish"));
    for (const char* line : {"[road] Clear", "[road] Player.OnLogout", "[road] Player.OnRelease"})
        EXPECT_EQ(Count(line), 1u) << line;
    ExpectRestarted();
}

TEST_F(StartUpRestartTest, SdkLogoutThroughTheSwitchAccountBox) {
    Host()->SwitchAccount();
    PressOk();
    ASSERT_TRUE(Go([&] { return InGameAgain(); })) << Tail();
    EXPECT_TRUE(Logged("OnLogout finish"));
    ExpectRestarted();
}

TEST_F(StartUpRestartTest, SdkSwitchOfAccountVerifiesWithTheReloginRecord) {
    SDKManager::Instance()->SwitchAccount();
    ASSERT_TRUE(Go([&] { return InGameAgain(); })) << Tail();
    // The re-login record was verified without a second SDK login.
    EXPECT_EQ(Count("[SDK]------SDKLogin------"), 1u);
    ExpectRestarted();
}

TEST_F(StartUpRestartTest, ResetCacheClearsTheDownloadFolderAndStartsAgainFromStep2) {
    const std::string marker = KrelGame::AssetBundleModule::AssetBundleDefine::DataPath() + "marker.quorl3d";
    std::filesystem::create_directories(std::filesystem::path(marker).parent_path());
    std::ofstream(marker) << "x";
    Host()->ResetCache();
    PressOk();
    ASSERT_TRUE(Go([&] { return InGameAgain(); })) << Tail();
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(Logged("ResetCache----->OK"));
    EXPECT_FALSE(Tovrel::GameManager::m_bOnClearCache);
    EXPECT_EQ(Count("step2 end:"), 2u);
    ExpectRestarted();
}

TEST_F(StartUpRestartTest, TotalBinaryUrlForScriptsAndNativeCallers) {
    Tovrel::Util::CallMethod("Game", "TotalBinaryUrl", {});
    EXPECT_TRUE(Logged("[road] TotalBinaryUrl true https://store.example/full.apk"));
    EXPECT_EQ(Host()->TotalBinaryUrlOrEmpty(), "https://store.example/full.apk");
    const std::string group = Host()->locatedGroup;
    Host()->locatedGroup.clear();
    Tovrel::Util::CallMethod("Game", "TotalBinaryUrl", {});
    EXPECT_TRUE(Logged("[road] TotalBinaryUrl false"));
    EXPECT_TRUE(Logged("启动文件未加载，当前可能是测试环境。"));
    const size_t errors = log->Count(engine::LogType::Error);
    EXPECT_EQ(Host()->TotalBinaryUrlOrEmpty(), "");
    EXPECT_EQ(log->Count(engine::LogType::Error), errors + 1);
    Host()->locatedGroup = group;
}

TEST_F(RoadFixture, ALogoutWhilePreloadsAreAwaitedCreatesNoGameManager) {
    StartController();
    ASSERT_TRUE(Go([&] { return Logged("Step6End preloadAssetsOK"); })) << Tail();
    ASSERT_EQ(Count("WaitPreloadOK end:"), 0u) << "the preloads were not awaited";
    StartUpModule::Logout();
    ASSERT_TRUE(Go([&] { return InGame(); })) << Tail();
    // The abandoned wait made nothing: the Lua host started once.
    EXPECT_EQ(Count("WaitPreloadOK end:"), 1u);
    EXPECT_EQ(Count("[road] Main"), 1u);
    EXPECT_EQ(GameManagers(), 1u);
    EXPECT_TRUE(Host()->CanUnload());
}

TEST_F(RoadFixture, TheWebServerStoppedInStep3ShowsItsBoxAndOkGoesOn) {
    const int port = server.port();
    server.Stop();
    StartController();
    ASSERT_TRUE(Go([&] { return ShownBox() != nullptr; })) << Tail();
    ASSERT_TRUE(server.Start(port));
    PressOk();
    ASSERT_TRUE(Go([&] { return InGame(); })) << Tail();
}

TEST_F(RoadFixture, AShownCloseServerNoticeHoldsTheRoadUntilJumpToStep2) {
    site.Write("g1/notice.json", R"([{"type": 1, "show": true}])");
    StartController();
    ASSERT_TRUE(Go([&] { return Logged("[road] notice 1"); })) << Tail();
    Go([] { return false; }, 20);
    EXPECT_EQ(KrelGame::StartUp::Login::Login::Inst(), nullptr);
    EXPECT_FALSE(Logged("WaitToLoginUIInitialized end:"));
    EXPECT_TRUE(Host()->CanUnload());
    site.Write("g1/notice.json", "[]");
    Host()->JumpToStep2();
    ASSERT_TRUE(Go([&] { return InGame(); })) << Tail();
    EXPECT_EQ(GameManagers(), 1u);
}

}  // namespace

namespace {

TEST_F(RoadFixture, AFailedStep2ShowsItsBoxAndOkStartsItAgain) {
    WritePackaged("allowed_language.json", R"({"languages": ["NoSuchLanguage"], "voVariants": []})");
    StartController();
    ASSERT_TRUE(Go([&] { return ShownBox() != nullptr; })) << Tail();
    EXPECT_TRUE(Logged(engine::LogType::Error, "错误码：10111"));
    ASSERT_EQ(StartUpUIManager::nativeBoxes.size(), 1u);
    // OK runs the sub-step again: the same record fails the same way.
    PressOk();
    ASSERT_TRUE(Go([&] { return log->CountPart("错误码：10111") == 2 && ShownBox() != nullptr; })) << Tail();
    EXPECT_EQ(StartUpUIManager::nativeBoxes.size(), 2u);
    auto step = StartUpModule::runnigStartUpSteps.at(std::type_index(typeid(StartLanguageSystem1)));
    step->GetSubStep<SubStepLanSystem1>()->allowedLanguage = KrelGame::Language::AllowedLanguage{{"English"}, {}};
    PressOk();
    ASSERT_TRUE(Go([&] { return InGame(); })) << Tail();
    EXPECT_EQ(Count("step2 end:"), 1u);
}

TEST_F(RoadFixture, WebPlatformHandsStep3ThePackagedInstallVersion) {
    KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(true);
    WritePackaged("WebGL/client_version", "1.2.0.0");
    StartController();
    ASSERT_TRUE(Go([&] { return StartUpModule::runnigStartUpSteps.count(std::type_index(typeid(V))) != 0; }))
        << Tail();
    auto step = std::static_pointer_cast<V>(StartUpModule::runnigStartUpSteps.at(std::type_index(typeid(V))));
    EXPECT_EQ(step->installVersion, "1.2.0.0");
    EXPECT_EQ(step->patchVersion, "1.2.0.0");
    EXPECT_EQ(step->startChannel, channel);
    KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(false);
}

}  // namespace

namespace {

TEST_F(RoadFixture, SdkAnswersAreTakenOnlyByTheWaitingAccountInput) {
    StartController();
    ASSERT_TRUE(Go([&] { return Logged("[SDK]----Account:undefined"); })) << Tail();
    // A second success while the account login runs only logs.
    ASSERT_TRUE(Host()->sdkAccountVerifying);
    Host()->OnSDKLoginComplete(true, KrelData());
    EXPECT_TRUE(Logged("[StartUpStepController][SDK]-------sdkAccountVerifying----------------"));
    EXPECT_EQ(Count("[SDK]----Account:"), 1u);
    // A success while the zone choice is current is logged as invalid.
    ASSERT_TRUE(Go([&] { return Logged("[road] CS2Lua ShowGameLoginUI true"); })) << Tail();
    EXPECT_FALSE(Host()->sdkAccountVerifying);
    Host()->OnSDKLoginComplete(true, KrelData());
    EXPECT_TRUE(Logged("is invalid ----------------"));
    EXPECT_EQ(Count("[SDK]----Account:"), 1u);
    ASSERT_TRUE(Go([&] { return InGame(); })) << Tail();
    // The game login reported the role login once.
    EXPECT_EQ(Count("OnRoleLogin-->"), 1u);
    Host()->OnEnterGame(false);
    EXPECT_TRUE(Logged("[road] Enter false"));
    EXPECT_TRUE(Logged("[road] Player.OnLogin false"));
    EXPECT_EQ(Count("OnRoleLogin-->"), 1u);
}

}  // namespace

namespace {

// A downloaded script bundle spoilt on disk (200 zero bytes): the entry fails to load, the copies read that differ
// from the file list go, and the failed-load box's OK goes back through the content check, which fetches the bundle
// again.
class SpoiltScriptsTest : public RoadFixture {
protected:
    // The server's scripts differ from the packaged ones, so the content check downloads their bundle.
    void ServeChangedScripts() {
        namespace fs = std::filesystem;
        fs::copy(SourceDir() + "/tests/client/startup/road", changed.str(), fs::copy_options::recursive);
        std::ofstream(changed.str() + "/lua/Main.lua", std::ios::app) << "\n-- served\n";
        auto description = krel::packer::PackDescription::ParseFile(changed.str() + "/pack.json");
        const krel::packer::PackResult result =
            krel::packer::BundlePacker(description, changed.str(), repacked.str()).Pack();
        fs::copy(fs::path(result.serverDir).parent_path(), site.str() + "/patch",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        site.Write("patch/Android/client_version", "1.2.3.4");
    }
    std::filesystem::path Downloads() const {
        return std::filesystem::path(KrelGame::AssetBundleModule::AssetBundleDefine::DataPath()) / "assets/Android";
    }
    // Overwrites every downloaded script bundle; their names.
    std::vector<std::string> SpoilScripts() {
        std::vector<std::string> scripts;
        for (const auto& e : std::filesystem::directory_iterator(Downloads()))
            if (e.path().filename().string().starts_with("lua") && e.path().extension() == ".quorl3d")
                scripts.push_back(e.path().filename().string());
        for (const auto& name : scripts) std::ofstream(Downloads() / name, std::ios::binary) << std::string(200, '\0');
        return scripts;
    }
    size_t Fetches() {
        size_t n = 0;
        for (const auto& r : server.Requests()) n += r.path.find("/lua") != std::string::npos ? 1 : 0;
        return n;
    }
    static std::string Bytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // After the spoiling: the failed-load box, its OK, the game; the spoilt copies that were dropped are the
    // server's again. How many were.
    size_t ExpectMendedThroughTheBox(const std::vector<std::string>& scripts) {
        const size_t fetchedBefore = Fetches();
        EXPECT_TRUE(Go([&] { return ShownBox() != nullptr; })) << Tail();
        EXPECT_TRUE(Logged(engine::LogType::Error, "[StartUpStepController]入口脚本加载失败")) << Tail();
        EXPECT_TRUE(Logged("的本地文件md5与FileList不一致，重新下载")) << Tail();
        EXPECT_FALSE(InGame());
        PressOk();
        EXPECT_TRUE(Go([&] { return InGame(); })) << Tail();
        EXPECT_GT(Fetches(), fetchedBefore) << "the spoilt bundles were not fetched again";
        size_t mended = 0;
        for (const auto& name : scripts) {
            if (!Logged("[AssetBundleFileManager]" + name + "的本地文件md5与FileList不一致")) continue;
            ++mended;
            EXPECT_TRUE(Bytes(Downloads() / name) == Bytes(std::filesystem::path(site.str()) / "patch/Android" / name))
                << name;
        }
        EXPECT_EQ(Count("[StartUpStepController]入口脚本加载失败"), 1u);
        EXPECT_EQ(GameManagers(), 1u);
        return mended;
    }
    TempDir changed{"krel-road-changed-"}, repacked{"krel-road-repack-"};
};

// Spoilt after the preloads opened them: the entry's read finds them changed.
TEST_F(SpoiltScriptsTest, ASpoiltDownloadedScriptBundleIsFetchedAgainThroughTheFailedLoadBox) {
    ServeChangedScripts();
    StartController()->assetBundleConfig->selectDownloadMode = KrelGame::AssetBundleModule::DownloadABMode::DownloadABNoUI;
    ASSERT_TRUE(Go([&] { return Logged("Step6End preloadAssetsOK"); })) << Tail();
    ASSERT_EQ(Count("WaitPreloadOK end:"), 0u) << "the entry ran before the bundles could be spoilt";
    const auto scripts = SpoilScripts();
    ASSERT_FALSE(scripts.empty()) << "no script bundle was downloaded";
    // Those the entry read were dropped and fetched again; one it never read may stay as it is.
    EXPECT_GE(ExpectMendedThroughTheBox(scripts), 1u);
}

// Spoilt between their download and the preloads: no read of them ever succeeds, and still the box's OK mends them
// (not the same failure on every OK).
TEST_F(SpoiltScriptsTest, AScriptBundleSpoiltBeforeItsFirstReadIsFetchedAgainToo) {
    ServeChangedScripts();
    // At the moment the preloads begin, before they open anything.
    struct Spoiler : engine::LogSink {
        std::function<std::vector<std::string>()> spoil;
        std::vector<std::string> scripts;
        bool done = false;
        void Write(const engine::LogEntry& entry) override {
            if (done || entry.message.find("[Login.Step5]开始预加载资源") == std::string::npos) return;
            done = true;
            scripts = spoil();
        }
    };
    auto spoiler = std::make_shared<Spoiler>();
    spoiler->spoil = [this] { return SpoilScripts(); };
    engine::Log::AddSink(spoiler);
    StartController()->assetBundleConfig->selectDownloadMode = KrelGame::AssetBundleModule::DownloadABMode::DownloadABNoUI;
    const bool reached = Go([&] { return spoiler->done; });
    engine::Log::RemoveSink(spoiler);
    ASSERT_TRUE(reached) << Tail();
    ASSERT_FALSE(spoiler->scripts.empty()) << "no script bundle was downloaded";
    const size_t mended = ExpectMendedThroughTheBox(spoiler->scripts);
    EXPECT_GE(mended, 1u);
}

}  // namespace

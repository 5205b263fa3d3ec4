/*
 * Drives the bundle module from its front on a stepped frame clock: start-up in each download
 * mode, the order of the workers, reset, delayed removal, device tiers, paths and the manifest
 * reader. The ModuleFront tests put recording workers into the static slots of AssetBundleManager
 * before it is initialised, step the frame loop, then compare the recorded ticks, the log and the
 * manager's flags. Much of the state is static and shared by the whole process, so a test sets the
 * mode, memory size or clock it depends on before it checks a result.
 */
#include "BundleFixture.h"
#include "client/content/assetbundle/Config/AssetBundleConfig.h"
#include "client/content/assetbundle/Load/AssetBundleExtManager.h"
#include "client/content/assetbundle/Load/AssetBundleManifestExtensions.h"
#include "client/content/assetbundle/Load/ChangeDownloadModeGUI.h"
#include "client/content/assetbundle/Locator/AbsAssetBundleLocator.h"
#include "client/content/assetbundle/Utility.h"
#include "client/content/utilities/CoRunner.h"
#include "client/scene/SceneSchedulerNative.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/SystemInfo.h"

using namespace bundletest;

namespace {

// One list for all workers, so that their order within a frame shows as a single sequence. It
// outlives each test, which is why SetUp empties it.
std::vector<std::string> g_ticks;

class TickLoader : public AssetBundleLoader {
public:
    // Replaces the real load step, so a load queued on this loader does not advance with the
    // manager's tick. A test that wants progress has to call the base version by its qualified
    // name.
    void UpdateAssetBundleLoad() override { g_ticks.push_back("bundles"); }
    void UpdateAssetLoad() override { g_ticks.push_back("assets"); }
    // Counts the request and removes nothing, so the sweeper test can tell in which frame a sweep
    // was asked for.
    void CheckDelayRemoveAB() override { ++sweeps; }
    int sweeps = 0;
};
class TickUpdater : public AssetBundleUpdater {
public:
    void Initialize() override { g_ticks.push_back("updater.Initialize"); }
    void OnUpdate() override { g_ticks.push_back("updater"); }
};
class TickPatch : public AssetBundleCheckPatchUpdate {
public:
    void OnUpdate() override {
        // Recorded before the throw, so a failing tick still leaves its entry.
        g_ticks.push_back("patch");
        if (fail) throw std::runtime_error("patch tick failed");
    }
    bool fail = false;
};

class ModuleFront : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        g_ticks.clear();
        // The slots are filled before Initialize runs; the first test relies on the manager
        // keeping this very loader.
        AssetBundleManager::loader = loader;
        AssetBundleManager::updater = std::make_shared<TickUpdater>();
        AssetBundleManager::checkUpdatePatch = patch;
        WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma")}});
        locator->isServerMaintenanceDuring = true;
    }
    std::shared_ptr<TickLoader> loader = std::make_shared<TickLoader>();
    std::shared_ptr<TickPatch> patch = std::make_shared<TickPatch>();
};

TEST_F(ModuleFront, TicksTheWorkersInOrderEveryFrame) {
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_TRUE(Log().Has("[AssetBundleManager.Initialize]Initialize instance"));
    EXPECT_TRUE(Log().Has("[AssetBundleManager] 自动更新下载模式"));
    EXPECT_TRUE(AssetBundleManager::IsNeedDownloadAssetBundle);
    ASSERT_NE(AssetBundleManager::GetInst(), nullptr);
    EXPECT_EQ(AssetBundleManager::GetInst()->gameObject()->name(), "AssetBundleManager");
    // Drops what the initialisation frames recorded, so that exactly one frame is compared.
    g_ticks.clear();
    engine::FrameLoop::Instance().Step(0.1);
    EXPECT_EQ(g_ticks, (std::vector<std::string>{"updater", "bundles", "assets", "patch"}));

    // A failing worker is logged once and the others still run.
    patch->fail = true;
    g_ticks.clear();
    // The patch worker ticks last, so it is the later frames that show the others surviving its
    // exception. Three throws leave one log line, so repeats are not logged.
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    EXPECT_EQ(std::count(g_ticks.begin(), g_ticks.end(), "updater"), 3);
    EXPECT_EQ(Log().CountPart("patch tick failed"), 1u);

    // A second initialisation keeps the component and the workers, with a new file table.
    auto firstTable = AssetBundleManager::fileManager;
    // firstTable still holds the old table, so the new one cannot be given the same address and
    // the inequality below is meaningful.
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_NE(AssetBundleManager::fileManager, firstTable);
    EXPECT_EQ(AssetBundleManager::loader, loader);
    EXPECT_EQ(Log().CountPart("Initialize instance"), 1u);
}

TEST_F(ModuleFront, ModeZeroUsesPackagedBundlesAndStillRunsTheListWork) {
    locator->config->selectDownloadMode = DownloadABMode::DontDownloadAB;
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_FALSE(AssetBundleManager::IsNeedDownloadAssetBundle);
    EXPECT_TRUE(AssetBundleManager::isInitOkAssetBundleMoudle);
    EXPECT_TRUE(Log().Has("[AssetBundleManager] 不需要新下载模式，使用包内的ab资源"));
    // The config step reaches its end with downloads off too, so code waiting for this flag is not
    // left hanging in this mode.
    EXPECT_TRUE(Table().ConfigUpdateEnd());
}

TEST_F(ModuleFront, AnUnknownModeIsLoggedAndCountsAsZero) {
    // The cast makes a value without an enumerator. Initialisation still has to complete, with the
    // download flag false as in DontDownloadAB.
    locator->config->selectDownloadMode = static_cast<DownloadABMode>(7);
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_TRUE(Log().HasPart("selectDownloadMode 7"));
    EXPECT_FALSE(AssetBundleManager::IsNeedDownloadAssetBundle);
}

TEST_F(ModuleFront, ModeOneTicksNothingUntilAButtonIsPressed) {
    struct Case {
        const char* button;
        bool downloads;
        const char* line;
    } cases[] = {{"确定", true, "[AssetBundleManager] 选择更新下载模式"},
                 {"取消", false, "[AssetBundleManager] 取消选择更新下载模式"}};
    for (const auto& c : cases) {
        // Ticks and the end flag are cleared for each answer; otherwise the second round would see
        // the results of the first.
        g_ticks.clear();
        ended = false;
        locator->config->selectDownloadMode = DownloadABMode::DownloadABWithUI;
        // Called directly so that the test can look at the frames between the start and the
        // answer.
        AssetBundleManager::Initialize(locator, [this] { ended = true; });
        engine::FrameLoop::Instance().StepFrames(3, 0.1);
        EXPECT_TRUE(g_ticks.empty()) << c.button;
        EXPECT_TRUE(engine::ImmediateGui::IsDrawn("下载模式选择"));
        EXPECT_TRUE(engine::ImmediateGui::IsDrawn("是否需要启用ab包更新模式"));
        ASSERT_NE(engine::GameObject::Find("ChangeDownloadModeGUI"), nullptr);
        // The press takes effect in the next frame, hence the step before the flag is read.
        engine::ImmediateGui::Press(c.button);
        engine::FrameLoop::Instance().Step(0.1);
        EXPECT_EQ(AssetBundleManager::IsNeedDownloadAssetBundle, c.downloads) << c.button;
        EXPECT_TRUE(Log().Has(c.line));
        ASSERT_TRUE(StepUntil([this] { return ended; }));
        EXPECT_NE(std::find(g_ticks.begin(), g_ticks.end(), "patch"), g_ticks.end());
        // The answered dialog has to take its object with it, so the next round can only find a
        // newly made one.
        EXPECT_EQ(engine::GameObject::Find("ChangeDownloadModeGUI"), nullptr);
    }
}

TEST_F(ModuleFront, TheDialogLayoutFollowsTheCancelFlagAndAnUnattendedAnswerPresses) {
    engine::Platform::ApplySetting("screen", "1080x2340");
    auto* go = engine::GameObject::Create("ChangeDownloadModeGUI");
    auto* gui = go->AddComponent<ChangeDownloadModeGUI>();
    bool ok = false;
    // The reference can be asked whether the component has been destroyed, which the raw pointer
    // cannot tell once the dialog closes.
    engine::Ref<ChangeDownloadModeGUI> ref(gui);
    // The last argument is the cancel flag. With false no cancel button is drawn, so the null
    // cancel action has nothing to trigger it.
    gui->SetAction([&] { ok = true; }, nullptr, false);
    engine::FrameLoop::Instance().Step(0.1);
    auto drawn = engine::ImmediateGui::Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    // The window is centred on the 1080 by 2340 screen: (1080 - 500) / 2 = 290 and (2340 - 200) /
    // 2 = 1070.
    EXPECT_EQ(drawn[0].rect, (engine::GuiRect{290, 1070, 500, 200}));
    EXPECT_EQ(drawn[0].fontSize, 26);
    EXPECT_EQ(drawn[1].text, "是否需要启用ab包更新模式（资源信息不完整，必须要更新！！！）");
    EXPECT_EQ(drawn[2].text, "确定");
    // This rect is relative to the window, not the screen: (500 - 100) / 2 = 200 centres the lone
    // button across its width.
    EXPECT_EQ(drawn[2].rect, (engine::GuiRect{200, 150, 100, 30}));
    // The run setting of unattended runs.
    engine::Platform::ApplySetting("gui-answer=确定");
    EXPECT_EQ(engine::ImmediateGui::UnattendedAnswer(), "确定");
    // Press is not called here; the setting alone has to answer the dialog during this frame.
    engine::FrameLoop::Instance().Step(0.1);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ref.IsNull());
}

TEST_F(ModuleFront, ResetWaitsForPendingLoadsThenDropsTheLocator) {
    ASSERT_TRUE(InitializeAndWait());
    // The load stays pending as long as the test wants, because TickLoader's override does no
    // loading when the manager ticks.
    loader->LoadAssetBundle("pending.quorl3d", "_QuorlRoot", LoadedABType::NONE, nullptr);
    ASSERT_TRUE(loader->IsLoadingAB());
    // Reset is a coroutine, so it waits for the loads across frames without blocking the caller.
    KrelGame::Utilities::CoRunner::Inst()->StartCoroutine(AssetBundleManager::Reset());
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    EXPECT_NE(Locator::Inst(), nullptr);
    // The table is paused while Reset is still waiting, before the locator is dropped.
    EXPECT_EQ(Table().NowState(), ABFileManagerInitStepState::Pause);
    // The qualified call bypasses the recording override and runs the real load step. The limit of
    // 100 keeps a load that does not finish from hanging the test.
    for (int i = 0; i < 100 && loader->IsLoadingAB(); ++i) loader->AssetBundleLoader::UpdateAssetBundleLoad();
    ASSERT_FALSE(loader->IsLoadingAB());
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(Locator::Inst(), nullptr);
    EXPECT_TRUE(Log().Has("[AssetBundleLoader.Initialize]AssetBundleLoader Reset"));
    // After a reset, asking for the config throws instead of returning an old one, while the
    // manager's component stays in place.
    EXPECT_THROW(Locator::Config(), std::logic_error);
    EXPECT_NE(AssetBundleManager::GetInst(), nullptr);
}

TEST_F(ModuleFront, TheSweeperServesDueTimesFromTheTopOfItsStack) {
    // Set before the component exists, because its Start looks at the device tier to decide
    // whether to subscribe.
    engine::SystemInfo::SetSystemMemorySize(1024);
    auto* go = engine::GameObject::Create("ext");
    auto* ext = go->AddComponent<AssetBundleExtManager>();
    engine::FrameLoop::Instance().Step(0);  // Start subscribes on a Low device
    ASSERT_TRUE(ext->AutoCheck());
    // Raises the loader's event with a bundle that carries just a due time, which is how the
    // sweeper learns of removals.
    auto due = [&](float t) {
        auto ab = std::make_shared<LoadedAB>(*loader, nullptr, "sweeper", LoadedABType::NONE);
        ab->DelayRemoveTime = t;
        loader->OnDelayRemoveAssetBundle.Raise(ab);
    };
    due(12.3f);
    due(13.0f);  // same second as the top: not pushed again
    due(20.0f);
    EXPECT_EQ(ext->Pending().size(), 2u);
    // At 13.5 the 12.3 entry is overdue, but 20.0 lies on top of it. Only the top is looked at, so
    // nothing is swept yet.
    engine::FrameLoop::Instance().Step(13.5);
    EXPECT_EQ(loader->sweeps, 0);
    engine::FrameLoop::Instance().Step(6.5);  // 20.0 s
    EXPECT_EQ(loader->sweeps, 1);
    // The 20.0 entry was served in the previous frame and uncovered 12.3, which is served now: one
    // entry per frame.
    engine::FrameLoop::Instance().Step(0.01);
    EXPECT_EQ(loader->sweeps, 2);
    EXPECT_TRUE(ext->Pending().empty());

    // Off again only when the device is no longer Low.
    ext->SetLowDelayRemove(false);
    EXPECT_TRUE(ext->AutoCheck());
    engine::SystemInfo::SetSystemMemorySize(4096);
    ext->SetLowDelayRemove(false);
    EXPECT_FALSE(ext->AutoCheck());
    // The event is raised as before, but the component no longer listens, so nothing is pushed.
    due(21.0f);
    EXPECT_TRUE(ext->Pending().empty());
}

TEST_F(BundleFixture, DeviceTiersSetTheRemovalSwitchesAndTheCollectionMode) {
    // The sizes lie on both sides of each boundary: up to 1024 is Low, 1025 to 2048 is Medium, and
    // from 2049 it is High. Only High gets a removal delay, and only Low turns resident caching
    // off and collects in ALWAYS mode.
    struct Case {
        int memory;
        DeviceLevel level;
        bool cacheAll;
        float delay;
        SceneSchedulerGCMode mode;
    } cases[] = {{1024, DeviceLevel::Low, false, 0, SceneSchedulerGCMode::ALWAYS},
                 {1025, DeviceLevel::Medium, true, 0, SceneSchedulerGCMode::BELOW_THRESHOLD},
                 {2048, DeviceLevel::Medium, true, 0, SceneSchedulerGCMode::BELOW_THRESHOLD},
                 {2049, DeviceLevel::High, true, 15, SceneSchedulerGCMode::BELOW_THRESHOLD}};
    for (const auto& c : cases) {
        engine::SystemInfo::SetSystemMemorySize(c.memory);
        EXPECT_EQ(DeviceTool::MemoryLevel(), c.level) << c.memory;
        // MemoryLevel already follows the new size; this call carries the tier over to the
        // switches and the collection mode read below.
        DeviceRating::UpdateMemory();
        EXPECT_EQ(DeviceRating::CacheAllAssetsForResident, c.cacheAll) << c.memory;
        EXPECT_EQ(DeviceRating::UsingDelayRemoveTime(), c.delay) << c.memory;
        EXPECT_EQ(locator->DelayRemoveTime(), c.delay) << c.memory;
        EXPECT_EQ(SceneSchedulerNative::GCMode, c.mode) << c.memory;
    }
    EXPECT_TRUE(Log().Has("[DeviceTool]DeviceLevel:High, memory:2049"));
    EXPECT_TRUE(Log().Has("[DeviceRating] 更新内存分级对各配置的影响"));
    // Memory is still 2049 from the last case, which alone would give High, so the Low answer
    // comes from the SDK level.
    engine::Platform::ApplySetting("android:android.os.Build$VERSION/SDK_INT", "19");
    EXPECT_EQ(DeviceTool::MemoryLevel(), DeviceLevel::Low);
    engine::AndroidBridge::RemoveAnswer("android.os.Build$VERSION", "SDK_INT");
}

TEST_F(BundleFixture, LocatorAnswersAndPaths) {
    locator->config->CacheAllAssetsResidentABList = {"UI_", "scene_hub"};
    // List entries match as prefixes without regard to case: scene_hub covers scene_HUB_a.quorl3d.
    // The name u is shorter than either prefix and must not match.
    const std::pair<const char*, bool> names[] = {
        {"UI_MAIN.quorl3d", true}, {"scene_HUB_a.quorl3d", true}, {"common.quorl3d", false}, {"u", false}};
    for (const auto& [name, expected] : names) EXPECT_EQ(locator->NeedCacheAllAssetsForResident(name), expected) << name;
    // The device switch outranks the list: a name that matched above is now refused.
    DeviceRating::CacheAllAssetsForResident = false;
    EXPECT_FALSE(locator->NeedCacheAllAssetsForResident("UI_MAIN.quorl3d"));
    EXPECT_FALSE(locator->CacheAllAssetsForResident());
    // The switch alone is not enough either; with an empty list the same name is refused.
    locator->config->CacheAllAssetsResidentABList.clear();
    DeviceRating::CacheAllAssetsForResident = true;
    EXPECT_FALSE(locator->NeedCacheAllAssetsForResident("UI_MAIN.quorl3d"));
    EXPECT_TRUE(locator->CacheAllUsedAssets());

    ZinAssetBundleLocator zin;
    // Two calls give one object, so the handler is kept between calls and not built for each.
    EXPECT_EQ(zin.ExceptionHandler(), zin.ExceptionHandler());
    EXPECT_NE(dynamic_cast<DownLoadExceptionReceiver*>(zin.ExceptionHandler()), nullptr);

    // The phone rule: persistent folder, never the current folder.
    const std::string persistent = (root.path() / "persistent").string();
    EXPECT_EQ(AssetBundleDefine::DataPath(), persistent + "/Download/");
    EXPECT_EQ(AssetBundleDefine::DPath_Url(), persistent + "/Download/assets/Android/");
    EXPECT_TRUE(fs::is_directory(Download()));
    // Removing the folder and asking again shows that DPath_Url recreates it whenever it is
    // missing, not just the first time.
    fs::remove_all(Download());
    AssetBundleDefine::DPath_Url();
    EXPECT_TRUE(fs::is_directory(Download()));
    EXPECT_EQ(AssetBundleDefine::SPath_Url(), (root.path() / "packaged").string() + "/Android/");
    EXPECT_EQ(AssetBundleDefine::StreamingPkgCustomConfigPath(), (root.path() / "packaged").string() + "/PkgCustomCfg.json");
    EXPECT_EQ(Utility::GetPlatformName(), "Android");
    // No locator is installed in this test, so the static calls run without one: LoadResError
    // tolerates that, ExceptionHandler throws.
    EXPECT_EQ(Locator::Inst(), nullptr);
    Locator::LoadResError("nothing happens without a locator");
    EXPECT_THROW(Locator::ExceptionHandler(), std::logic_error);
}

TEST(AssetBundleConfigTest, SetXorKeysTheCipherFromTheClockInMinutes) {
    // The clock stands 59 seconds into the minute, so the key shows that the division truncates:
    // 1234567.98 minutes give 1234567.
    engine::ScopedVirtualClock clock(int64_t(1234567) * 60000 + 59000);
    AssetBundleConfig config;
    config.SetXOR(true);
    EXPECT_EQ(config.XORKey, 1234567);
    // The text key is eight characters long: the seven digits of 1234567 are filled up with a 0 on
    // the right, while 29453760 below already fits.
    EXPECT_EQ(config.DESKey, "12345670");
    clock->SetUtcMillis(int64_t(29453760) * 60000);
    config.SetXOR(true);
    EXPECT_EQ(config.DESKey, "29453760");
    config.SetXOR(false);
    EXPECT_EQ(config.XORKey, 0);
    EXPECT_EQ(config.DESKey, "");
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x10};
    // Only the low byte of the key takes part: 0x1AB works as 0xAB, so 0xFF becomes 0x54 and 0x10
    // becomes 0xBB.
    EXPECT_EQ(Utility::EncryptBuff(bytes, 0x1AB), (std::vector<uint8_t>{0xAB, 0x54, 0xBB}));
}

TEST(ManifestExtensionsTest, VariantCopiesAreTheNamesThatGoOnAfterTheExtension) {
    engine::AssetBundleManifest manifest;
    // This name ends with the extension and Android has none, so neither may appear in the result.
    manifest.AddBundle("ui.quorl3d", {});
    manifest.AddBundle("text.quorl3d.hd", {}, "", "hd");
    manifest.AddBundle("Android", {});
    manifest.AddBundle("text.quorl3d.sd", {}, "", "sd");
    EXPECT_EQ(AssetBundleManifestExtensions::GetAllAssetBundlesWithVariantEx(manifest),
              (std::vector<std::string>{"text.quorl3d.hd", "text.quorl3d.sd"}));
}

TEST_F(BundleFixture, TheManifestReaderRefusesWhatIsNotAManifest) {
    EXPECT_EQ(Utility::GetAssetBundleManifestAtPath(""), nullptr);
    EXPECT_TRUE(Log().Has("GetAssetBundleManifestAtPath :, manifestPath is empty"));
    const std::string missing = (root.path() / "none.json").string();
    EXPECT_EQ(Utility::GetAssetBundleManifestAtPath(missing), nullptr);
    EXPECT_TRUE(Log().Has("GetAssetBundleManifestAtPath :" + missing + ", manifest fileStr is empty"));
    // This is valid JSON with a number where the bundles belong, so it gets past the syntax and
    // fails on the content.
    const std::string bad = root.Write("bad.json", "{\"bundles\": 3}");
    EXPECT_EQ(Utility::GetAssetBundleManifestAtPath(bad), nullptr);
    EXPECT_TRUE(Log().HasPart("GetAssetBundleManifestAtPath:" + bad + " error:"));
    engine::AssetBundleManifest m;
    m.AddBundle("a.quorl3d", {"b.quorl3d"});
    m.AddBundle("b.quorl3d", {});
    m.ComputeAllDependencies();
    const std::string good = root.Write("good.json", m.ToJson());
    auto read = Utility::GetAssetBundleManifestAtPath(good);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetAllDependencies("a.quorl3d"), (std::vector<std::string>{"b.quorl3d"}));
    // The file that was just read successfully is now refused, so the null comes from the platform
    // and not from the content.
    KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(true);
    EXPECT_EQ(Utility::GetAssetBundleManifestAtPath(good), nullptr);
    EXPECT_TRUE(Log().Has("GetAssetBundleManifestAtPath : current platform is not support IO."));
}

}  // namespace

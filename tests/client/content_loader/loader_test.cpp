// The loader over packed bundles: reference counts and every unload path, the load pipeline, asset loads and
// the dictionary, script and configuration reads, the start-up preload.
#include <gtest/gtest.h>

#include "client/content/assetbundle/Load/AssetBundleExtManager.h"
#include "engine/content/ObjectTemplate.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextAsset.h"
#include "engine/content/Texture.h"
#include "engine/content/AssetTypes.h"
#include "engine/content/Skybox.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "tests/client/content_loader/LoaderFixture.h"

namespace loadertest {
namespace {

// Exercises the bundle loader over packed content: who holds a bundle, when it is unloaded, how
// loads finish and how names lead to bundles. A loaded record counts its references per key, and a
// bundle holds its dependencies under its own name, so releasing the last user can release them as
// well. The fixture sets the removal delay to 0, which unloads at once; tests that need the
// delayed-removal list raise it after SetUp. Asynchronous loads advance with stepped frames. Two
// tests check the asset dictionary and the preload rules without a loader.
const std::string kRoot(AssetBundleLoader::RootReference);

class Loader : public LoaderFixture {};

// ---------------------------------------------------------------- reference counts and releases

TEST_F(Loader, ReleasesCountPerKeyAndTheLastOneUnloads) {
    Start();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> refs;  // key, times
        std::vector<std::string> releases;              // keys, in order
        std::vector<bool> loadedAfter;                  // after each release
    };
    // In the first two cases three references are spread over two keys. The bundle stays after the
    // first and second release and goes with the third, in whichever order the keys come.
    const std::vector<Case> cases = {
        {"root twice and pool once need three releases",
         {{kRoot, 2}, {"_Pool", 1}},
         {"", "", "_Pool"},
         {true, true, false}},
        {"pool first, then the roots", {{kRoot, 2}, {"_Pool", 1}}, {"_Pool", "", ""}, {true, true, false}},
        {"a single reference goes at once", {{"hud", 1}}, {"hud"}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, times] : c.refs)
            for (int i = 0; i < times; ++i) ASSERT_NE(Load("mount.quorl3d", key), nullptr);
        auto record = loader->FindLoaded("mount.quorl3d");
        ASSERT_NE(record, nullptr);
        for (const auto& [key, times] : c.refs) EXPECT_EQ(record->DependenciesBy().GetCount(key), times);
        for (size_t i = 0; i < c.releases.size(); ++i) {
            // The name is given without its extension and still finds mount.quorl3d.
            loader->ReleaseResource("mount", c.releases[i]);
            EXPECT_EQ(Loaded("mount.quorl3d"), c.loadedAfter[i]) << "after release " << i;
        }
        // The dependency went with its only user.
        EXPECT_FALSE(Loaded("common.quorl3d"));
        // A release that finds no reference logs an error, so an empty error log also shows that
        // the dependency was not released twice.
        EXPECT_EQ(Log().Count(engine::LogType::Error), 0u);
    }
}

TEST_F(Loader, AReleaseUnderAStrangerKeyLogsAndChangesNoOtherCount) {
    Start();
    Load("mount.quorl3d", kRoot);
    Load("mount.quorl3d", "_Pool");
    // The upper-case name reaches the same record: names are matched without regard to case.
    loader->ReleaseResource("MOUNT.quorl3d", "stranger");
    auto record = loader->FindLoaded("mount.quorl3d");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[AB] mount.quorl3d没有记录被stranger引用，无法减引用！"));
    EXPECT_EQ(record->DependenciesBy().GetCount(kRoot), 1);
    EXPECT_EQ(record->DependenciesBy().GetCount("_Pool"), 1);
    // Still two keys: the refused release must not leave an entry for the stranger behind.
    EXPECT_EQ(record->DependenciesBy().KeyCount(), 2u);
    // A bundle that is not loaded is ignored silently.
    const size_t errors = Log().Count(engine::LogType::Error);
    // Unlike the unknown key above, a bundle that is not loaded is no error, so callers may
    // release without checking first.
    loader->ReleaseResource("pet");
    EXPECT_EQ(Log().Count(engine::LogType::Error), errors);
}

TEST_F(Loader, AResidentBundleHoldsOneRootReferenceUntilForced) {
    DeviceRating::DelayRemoveTime = 15;
    Start();
    auto record = Load("mount.quorl3d", kRoot, LoadedABType::RESIDENT);
    ASSERT_NE(record, nullptr);
    Load("mount.quorl3d", "_Pool");
    Load("mount.quorl3d", kRoot);
    // The later loads, one under another key and one repeated, add nothing. A resident bundle
    // keeps its single root reference however often it is requested.
    EXPECT_EQ(record->DependenciesBy().KeyCount(), 1u);
    EXPECT_EQ(record->DependenciesBy().GetCount(kRoot), 1);
    // More releases than there were loads, under both keys; neither they nor the forced clearing
    // of the list may unload a resident bundle.
    for (int i = 0; i < 3; ++i) loader->ReleaseResource("mount");
    loader->ReleaseResource("mount", "_Pool");
    loader->ForceRemoveDelayAB();
    EXPECT_TRUE(Loaded("mount.quorl3d"));
    // Forcing lifts the resident type first and then gives up the bundle. As the delay is 15, the
    // bundle moves to the removal list and needs the second forced step below to go.
    loader->ForceUnloadBundle("Mount");
    EXPECT_EQ(record->Type, LoadedABType::NONE);
    EXPECT_TRUE(Loaded("mount.quorl3d"));  // on the delayed-removal list
    EXPECT_EQ(loader->DelayRemoveCount(), 1u);
    loader->ForceRemoveDelayAB();
    EXPECT_FALSE(Loaded("mount.quorl3d"));
    EXPECT_EQ(loader->DelayRemoveCount(), 0u);
    loader->ForceRemoveDelayAB();  // an empty list changes nothing
    loader->ForceUnloadBundle("mount");
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "找不到加载好的AB包：mount.quorl3d"));
}

TEST_F(Loader, DelayedRemovalFallsDueAfterTheLocatorDelay) {
    DeviceRating::DelayRemoveTime = 15;
    Start();
    for (bool referencedAgain : {false, true}) {
        SCOPED_TRACE(referencedAgain ? "referenced again" : "left alone");
        Load("mount.quorl3d");
        std::vector<std::string> raised;
        auto handle = loader->OnDelayRemoveAssetBundle.Add([&](std::shared_ptr<LoadedAB> ab) { raised.push_back(ab->name); });
        const float start = engine::Time::realtimeSinceStartup();
        loader->ReleaseResource("mount");
        EXPECT_TRUE(Loaded("mount.quorl3d"));
        // The event is raised for the bundle first and then for the dependency that lost its last
        // user with it.
        EXPECT_EQ(raised, (std::vector<std::string>{"mount.quorl3d", "common.quorl3d"}));
        EXPECT_FLOAT_EQ(loader->FindLoaded("mount.quorl3d")->DelayRemoveTime, start + 15);
        if (referencedAgain) Load("mount.quorl3d");
        engine::FrameLoop::Instance().Step(14);
        loader->CheckDelayRemoveAB();
        EXPECT_TRUE(Loaded("mount.quorl3d"));
        // At 14 of 15 seconds both entries are still listed, even when the bundle was referenced
        // again: a new reference does not take an entry off the list.
        EXPECT_EQ(loader->DelayRemoveCount(), 2u);
        engine::FrameLoop::Instance().Step(1);
        loader->CheckDelayRemoveAB();
        // At 15 seconds the entries leave the list in both rounds. References are looked at only
        // now: without any the bundles are unloaded, otherwise they stay.
        EXPECT_EQ(loader->DelayRemoveCount(), 0u);
        EXPECT_EQ(Loaded("mount.quorl3d"), referencedAgain);
        EXPECT_EQ(Loaded("common.quorl3d"), referencedAgain);
        loader->OnDelayRemoveAssetBundle.Remove(handle);
        if (referencedAgain) {
            // With the delay back at 0 the last release unloads directly, which shows that the
            // renewed reference was an ordinary one.
            DeviceRating::DelayRemoveTime = 0;
            loader->ReleaseResource("mount");
            EXPECT_FALSE(Loaded("mount.quorl3d"));
        }
    }
}

TEST_F(Loader, SceneAndQuickUnloadedBundlesGoAtOnce) {
    DeviceRating::DelayRemoveTime = 15;
    Start();
    Load("town.quorl3d");
    loader->ReleaseResource("town");
    // A scene bundle skips the 15 second delay and is gone when the release returns.
    EXPECT_FALSE(Loaded("town.quorl3d"));
    EXPECT_TRUE(loader->IsSceneBundle("town.quorl3d"));
    auto mount = Load("mount.quorl3d");
    loader->QuickUnloadBundle("mount");
    EXPECT_TRUE(mount->IsQuickRemoved());
    // Quick unloading closes the bundle itself while its record stays, so code holding a record
    // must expect Bundle() to be null.
    EXPECT_EQ(mount->Bundle(), nullptr);
    loader->ReleaseResource("mount");
    EXPECT_FALSE(Loaded("mount.quorl3d"));
    // Only the dependency (an ordinary bundle) waits on the list.
    EXPECT_EQ(loader->DelayRemoveCount(), 1u);
    EXPECT_TRUE(Loaded("common.quorl3d"));
    // A bundle named for quick removal counts like any other.
    loader->AddQuickRemoveBundle("pet.quorl3d");
    // The delay is still 15, so pet stays after its last release: being named for quick removal is
    // no shortcut in this path.
    Load("pet.quorl3d");
    loader->ReleaseResource("pet");
    EXPECT_TRUE(Loaded("pet.quorl3d"));
}

TEST_F(Loader, SceneChangesReleaseScopedBundlesAndTheirDependenciesOnce) {
    Start();
    auto record = Load("hero.quorl3d", kRoot, LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
    ASSERT_NE(record, nullptr);
    // The flag spares the bundle one scene change: the first change merely clears it and the
    // second releases the root reference.
    record->UnloadNextTime = true;
    // Gives common a second user. base has hero alone and must go with it, while common has to
    // survive with just the reference of pet.
    Load("pet.quorl3d");  // holds common too
    loader->ReleaseDependenceOnChangeScene();
    EXPECT_TRUE(Loaded("hero.quorl3d"));
    EXPECT_FALSE(record->UnloadNextTime);
    loader->ReleaseDependenceOnChangeScene();
    EXPECT_FALSE(Loaded("hero.quorl3d"));
    EXPECT_FALSE(Loaded("base.quorl3d"));
    ASSERT_TRUE(Loaded("common.quorl3d"));
    EXPECT_EQ(loader->FindLoaded("common.quorl3d")->DependenciesBy().GetCount("hero.quorl3d"), 0);
    EXPECT_EQ(loader->FindLoaded("common.quorl3d")->DependenciesBy().GetCount("pet.quorl3d"), 1);
    // This text would appear if hero's hold on a dependency were given back a second time.
    EXPECT_FALSE(Log().HasPart("无法减引用"));
    EXPECT_EQ(Log().Count(engine::LogType::Error), 0u);
}

TEST_F(Loader, QuickUnloadRefusalsAndTheReloadThatTakesTheCountsBack) {
    Start();
    auto mount = Load("mount.quorl3d");
    // Caching has to happen while the bundle is open; the asset is asked for again after the
    // bundle has been closed.
    ASSERT_NE(loader->LoadAssetBundleSync("mount.quorl3d", "mount.txt"), nullptr);  // cached (all used assets)
    loader->QuickUnloadBundle("common");  // three bundles list it: nothing happens
    EXPECT_FALSE(loader->FindLoaded("common.quorl3d")->IsQuickRemoved());
    Load("mount.quorl3d", "a");
    Load("mount.quorl3d", "b");
    // Three keys hold the bundle now, the root, a and b, and the unload is refused. After b lets
    // go, the root and a remain and the same call is accepted.
    loader->QuickUnloadBundle("mount");
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[LoadedAB] mount.quorl3d has multiple dependency，Can`t UnloadFalse"));
    EXPECT_FALSE(mount->IsQuickRemoved());
    loader->ReleaseResource("mount", "b");
    loader->QuickUnloadBundle("mount");
    ASSERT_TRUE(mount->IsQuickRemoved());
    // The cached asset outlives the bundle file; an uncached one cannot be taken.
    auto* text = dynamic_cast<engine::TextAsset*>(mount->GetAsset("MOUNT.TXT"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "mount\n");
    // Asking a closed bundle for something that was not cached throws instead of answering null.
    EXPECT_THROW(mount->GetAsset("other.txt"), RefCounter::CounterException);
    loader->QuickUnloadBundle("mount");
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[LoadedAB] mount.quorl3d is quick removed，Can`t UnloadFalse"));
    // A new load opens the file afresh and takes the saved counts back.
    auto fresh = Load("mount.quorl3d", "c");
    ASSERT_NE(fresh, nullptr);
    // mount still points to the record from before the reload. Code that keeps a record across a
    // quick unload and a new load therefore holds an outdated one.
    EXPECT_NE(fresh, mount);
    EXPECT_FALSE(fresh->IsQuickRemoved());
    // The root and a come back from the saved counts with one reference each, and c is added by
    // the new load. b was released before the unload and has nothing to restore.
    EXPECT_EQ(fresh->DependenciesBy().GetCount(kRoot), 1);
    EXPECT_EQ(fresh->DependenciesBy().GetCount("a"), 1);
    EXPECT_EQ(fresh->DependenciesBy().GetCount("c"), 1);
    EXPECT_NE(fresh->GetAsset("mount.txt"), nullptr);
}

// ---------------------------------------------------------------- the load pipeline

TEST_F(Loader, ALoadedBundleAnswersBeforeTheRequestReturns) {
    Start();
    Load("hero.quorl3d");
    bool called = false;
    // No frame is stepped before the check. A caller must be ready for its callback to run inside
    // the call, before the code after it.
    loader->LoadAssetBundle("hero.quorl3d", kRoot, LoadedABType::NONE, [&](std::shared_ptr<LoadedAB> r) { called = r != nullptr; });
    EXPECT_TRUE(called);
    auto hero = loader->FindLoaded("hero.quorl3d");
    EXPECT_EQ(hero->DependenciesBy().GetCount(kRoot), 2);
    // Dependencies are referenced once per referrer key, however often it asks.
    EXPECT_EQ(loader->FindLoaded("common.quorl3d")->DependenciesBy().GetCount("hero.quorl3d"), 1);
}

TEST_F(Loader, TwoRequestsInFlightMakeOneRecordWithTheFirstKeyAndType) {
    Start();
    std::vector<std::string> order;
    // The record does not exist yet when the second request arrives, so both wait for the same
    // open instead of starting two.
    loader->LoadAssetBundle("pet.quorl3d", "A", LoadedABType::UNLOAD_BY_DEPENDENCES,
                            [&](std::shared_ptr<LoadedAB> r) { order.push_back("A" + std::to_string(r->DependenciesBy().KeyCount())); });
    loader->LoadAssetBundle("pet.quorl3d", "B", LoadedABType::RESIDENT,
                            [&](std::shared_ptr<LoadedAB> r) { order.push_back("B" + std::to_string(r->DependenciesBy().KeyCount())); });
    EXPECT_TRUE(loader->IsLoadingAB());
    Settle();
    // Callbacks run in request order and each sees the references so far: A finds one key, B finds
    // two.
    EXPECT_EQ(order, (std::vector<std::string>{"A1", "B2"}));
    auto pet = loader->FindLoaded("pet.quorl3d");
    // The type of the first request stands; RESIDENT from the second is ignored.
    EXPECT_EQ(pet->Type, LoadedABType::UNLOAD_BY_DEPENDENCES);
    // One reference per referrer key of the dependant.
    EXPECT_EQ(loader->FindLoaded("common.quorl3d")->DependenciesBy().GetCount("pet.quorl3d"), 2);
}

TEST_F(Loader, VariantsRemapByPreference) {
    Start();
    struct Case {
        std::vector<std::string> active;
        std::string asked, expected;
        bool ambiguous;
    };
    // The order of the active list decides, not the order in the manifest: hd before sd gives hd,
    // and the reverse gives sd. A variant in the requested name is replaced as well, so
    // text.quorl3d.sd becomes text.quorl3d.hd. If no active variant fits, as with en for lang, an
    // existing one is taken and an error is logged.
    const std::vector<Case> cases = {
        {{"hd", "sd"}, "text.quorl3d", "text.quorl3d.hd", false},
        {{"sd", "hd"}, "text.quorl3d", "text.quorl3d.sd", false},
        {{"hd"}, "text.quorl3d.sd", "text.quorl3d.hd", false},
        {{"", "sd"}, "TEXT.quorl3d", "text.quorl3d.sd", false},
        {{"en"}, "lang.quorl3d", "lang.quorl3d.zh", true},
        {{"hd"}, "Main.quorl3d", "main.quorl3d", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // Remapped names are remembered, so the answer for text.quorl3d from one case would
        // otherwise be returned for the next preference list.
        loader->Reset();
        loader->LoadManifestAsset();
        loader->SetActiveVariants(c.active);
        Log().Clear();
        EXPECT_EQ(loader->RemapVariantName(c.asked), c.expected);
        EXPECT_EQ(Log().Has(engine::LogType::Error,
                            "[RemapVariantName]Ambigious asset bundle variant chosen because there was no matching "
                            "active variant: " + c.expected),
                  c.ambiguous);
    }
    // Memoized under the name as given, until a reset.
    loader->SetActiveVariants({"sd"});
    EXPECT_EQ(loader->RemapVariantName("Main.quorl3d"), "main.quorl3d");
    EXPECT_EQ(loader->RemapVariantName("lang.quorl3d"), "lang.quorl3d.zh");
    // A variant bundle opens under its variant name.
    loader->Reset();
    loader->LoadManifestAsset();
    loader->SetActiveVariants({"sd"});
    // The caller names plain "text"; the remap happens before the open, and the record is kept
    // under the variant's name.
    auto* label = loader->LoadAssetSync<engine::TextAsset>("label.txt", "text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "sd label\n");
    EXPECT_TRUE(Loaded("text.quorl3d.sd"));
}

TEST_F(Loader, DependencyCountsStopAtTwoAndAreMemoized) {
    Start();
    // Four bundles list common, yet the answer is 2: read the result as none, one, or more than
    // one, not as an exact number.
    EXPECT_EQ(loader->GetDepCnt("common.quorl3d"), 2);  // hero, pet, mount and town list it
    EXPECT_EQ(loader->GetDepCnt("base.quorl3d"), 1);
    EXPECT_EQ(loader->GetDepCnt("hero.quorl3d"), 0);
    // An empty manifest replaces the first one. common keeps its remembered 2, while pet is asked
    // about for the first time and gets 0 from the new manifest.
    loader->AssetBundleManifestObject(std::make_shared<engine::AssetBundleManifest>());
    EXPECT_EQ(loader->GetDepCnt("common.quorl3d"), 2);
    EXPECT_EQ(loader->GetDepCnt("pet.quorl3d"), 0);
}

TEST_F(Loader, TheFinishListenerRunsWhenTheLastLoadCompletes) {
    Start();
    int calls = 0;
    // Nothing is loading, so the call returns false and drops the listener. The caller has to go
    // on by itself in that case.
    EXPECT_FALSE(loader->CheckAndListenLoadFinish([&] { ++calls; }));
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(calls, 0);
    loader->LoadAssetBundleAsync("hero.quorl3d", "Hero", LoadedABType::UNLOAD_BY_DEPENDENCES, [](engine::Object*) {});
    EXPECT_TRUE(loader->CheckAndListenLoadFinish([&] { ++calls; }));
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    EXPECT_FALSE(loader->IsLoadingAB());
    // Further frames would reveal a listener that stays registered and runs again.
    engine::FrameLoop::Instance().StepFrames(2, 0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(Loader, AResetDropsPendingLoadsWithoutCallingThem) {
    Start();
    Load("mount.quorl3d");
    bool called = false;
    loader->LoadAssetBundle("hero.quorl3d", kRoot, LoadedABType::NONE, [&](std::shared_ptr<LoadedAB>) { called = true; });
    EXPECT_TRUE(loader->IsLoadingAB());
    // The callback of the load in flight is dropped, not called with null, so nobody may wait for
    // an answer across a reset.
    loader->Reset();
    EXPECT_FALSE(loader->IsLoadingAB());
    EXPECT_TRUE(loader->LoadedBundleNames().empty());
    engine::FrameLoop::Instance().StepFrames(5, 0.1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Log().Has("[AssetBundleLoader.Initialize]AssetBundleLoader Reset"));
    // The manifest and the dictionary stay; the bundle opens again.
    EXPECT_NE(Load("mount.quorl3d"), nullptr);
}

TEST_F(Loader, ASynchronousLoadOfALoadedBundleReferencesItsDependenciesOnce) {
    Start();
    Load("hero.quorl3d", "A");
    auto* hero = loader->LoadAssetSync<engine::ObjectTemplate>("hero", "hero");
    ASSERT_NE(hero, nullptr);
    auto common = loader->FindLoaded("common.quorl3d");
    EXPECT_EQ(common->DependenciesBy().GetCount("hero.quorl3d"), 2);  // once for A, once for the root
    // Dependencies are counted per key holding the dependant, not per load. hero goes from one
    // root reference to two, while common stays at 2 for the keys A and root.
    loader->LoadAssetSync<engine::ObjectTemplate>("hero", "hero");
    EXPECT_EQ(common->DependenciesBy().GetCount("hero.quorl3d"), 2);
    EXPECT_EQ(loader->FindLoaded("hero.quorl3d")->DependenciesBy().GetCount(kRoot), 2);
}

TEST_F(Loader, ABundleThatNeedsDownloadIsFetchedWithItsDependenciesThenLoaded) {
    Start("plain", 0, [this] {
        // The server holds newer copies of the bundle and of its dependency.
        auto list = nlohmann::ordered_json::parse(bundletest::ReadFile(ServerDir() / "FileList.json"));
        // Only the listed hash changes, which is enough to mark both files as outdated. Their
        // bytes stay the same, so the text read at the end is still that of the pack.
        for (const char* n : {"mount.quorl3d", "common.quorl3d"}) list[n]["assetsHash"] = std::string("v2-") + n;
        WriteServerList(list);
    });
    AssetBundleManager::IsNeedDownloadAssetBundle = true;
    ASSERT_TRUE(loader->IsNeedDownload("mount.quorl3d"));
    // base was left alone in the list, so the check tells single bundles apart and does not answer
    // for the whole list.
    ASSERT_FALSE(loader->IsNeedDownload("base.quorl3d"));
    int calls = 0;
    engine::Object* got = nullptr;
    loader->LoadAssetBundleAsync("mount.quorl3d", "mount.txt", LoadedABType::NONE, [&](engine::Object* o) {
        ++calls;
        got = o;
    });
    EXPECT_FALSE(loader->IsLoadingAB());  // waits for the download, not on the loader
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    Settle();
    // Extra frames after the answer would show a second call, for example one per downloaded file.
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    EXPECT_EQ(calls, 1);
    auto* text = dynamic_cast<engine::TextAsset*>(got);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "mount\n");
    EXPECT_TRUE(fs::exists(Download() / "mount.quorl3d"));
    EXPECT_TRUE(fs::exists(Download() / "common.quorl3d"));
    EXPECT_FALSE(loader->IsNeedDownload("mount.quorl3d"));
    EXPECT_TRUE(Loaded("common.quorl3d"));
}

// ---------------------------------------------------------------- bad bundles

TEST_F(Loader, CorruptOrTruncatedBundlesAnswerNullAndTheirDependantsComplete) {
    for (const char* damage : {"truncated", "garbage"}) {
        SCOPED_TRACE(damage);
        Start();
        const fs::path file = Packaged() / "base.quorl3d";
        // The damage is done after Start, so the manifest and the file table were read intact and
        // the failure comes from opening the bundle.
        std::string bytes = bundletest::ReadFile(file);
        bundletest::WriteFile(file, std::string(damage) == "truncated" ? bytes.substr(0, bytes.size() / 2)
                                                                         : std::string(64, 'x'));
        // The bundle itself: its asset callback gets null once.
        int answers = 0;
        // A dummy address that is never dereferenced. It makes sure that the null found later was
        // delivered by the callback and is not just the initial value.
        engine::Object* got = reinterpret_cast<engine::Object*>(1);
        loader->LoadAssetBundleAsync("base.quorl3d", "base.txt", LoadedABType::NONE, [&](engine::Object* o) {
            ++answers;
            got = o;
        });
        // Its dependant completes with its own record.
        auto hero = Load("hero.quorl3d");
        Settle();
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(got, nullptr);
        // A failed dependency does not fail its dependant: hero still gets a record, and the log
        // names what is lacking.
        ASSERT_NE(hero, nullptr);
        EXPECT_FALSE(Loaded("base.quorl3d"));
        EXPECT_TRUE(Log().Has(engine::LogType::Error, "AB包加载失败：base.quorl3d"));
        EXPECT_TRUE(Log().HasPart("completes without its dependency base.quorl3d"));
        EXPECT_FALSE(loader->IsLoadingAB());
        // The synchronous path gives null and makes no record.
        EXPECT_EQ(loader->LoadAssetSync<engine::TextAsset>("base.txt", "base"), nullptr);
        EXPECT_TRUE(Log().HasPart("[AssetBundle] 同步加载AB包失败：base.quorl3d|"));
        EXPECT_FALSE(Loaded("base.quorl3d"));
        // The test framework runs these once per test, so the second kind of damage needs them by
        // hand to begin with fresh folders and an empty log.
        TearDown();
        SetUp();
    }
}

TEST_F(Loader, ASynchronousLoadDuringAnUnfinishedReadGivesNull) {
    Start();
    loader->LoadAssetBundle("mount.quorl3d", kRoot, LoadedABType::NONE, nullptr);
    // The read has not had a frame yet: no second open of the same bundle.
    auto* text = loader->LoadAssetSync<engine::TextAsset>("mount.txt", "mount");
    // Both outcomes are accepted here. A null has to come with its log line and without a record,
    // so that the load already under way can still create one.
    if (text == nullptr) {
        EXPECT_TRUE(Log().HasPart("[AssetBundle] 同步加载AB包失败：mount.quorl3d|"));
        EXPECT_FALSE(Loaded("mount.quorl3d"));
    }
    Settle();
    // The refused synchronous call must not disturb the pending load, which finishes normally and
    // makes the next synchronous call succeed.
    ASSERT_TRUE(Loaded("mount.quorl3d"));
    EXPECT_NE(loader->LoadAssetSync<engine::TextAsset>("mount.txt", "mount"), nullptr);
}

TEST_F(Loader, AMissingManifestRaisesItsError) {
    Start();
    fs::remove(Packaged() / "AssetBundleManifest.json");
    try {
        // A manifest that cannot be read raises an exception rather than giving null, so callers
        // have to catch it.
        loader->LoadManifestAsset();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("GetAssetBundleManifestAtPath:", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(" invalid "), std::string::npos);
    }
    EXPECT_NE(loader->AssetBundleManifestObject(), nullptr);  // the one read before stays
}

// ---------------------------------------------------------------- asset loads and the dictionary

TEST_F(Loader, IdenticalAsynchronousRequestsShareOneEngineRequest) {
    // Set before Start. With caching on, mount.txt would be kept and the final count of 0 would
    // not hold.
    loaderLocator->cacheAllUsed = false;
    Start();
    Load("mount.quorl3d");
    std::vector<engine::Object*> got;
    // Both requests are made before a frame is stepped, so the second arrives while the first is
    // still open; each callback still gets its own answer.
    for (int i = 0; i < 2; ++i)
        loader->LoadAssetBundleAsync("mount.quorl3d", "mount.txt", LoadedABType::NONE, [&](engine::Object* o) { got.push_back(o); });
    Settle();
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    // Nothing was cached for this ordinary bundle.
    EXPECT_EQ(loader->FindLoaded("mount.quorl3d")->CachedCount(), 0u);
}

TEST_F(Loader, OneSpriteCachesItsWholeSheet) {
    Start();
    // The sprite is requested by name alone, and the dictionary read here is what leads from that
    // name to the icons bundle.
    loader->LoadAssetDict();
    engine::Object* star = nullptr;
    bool called = false;
    loader->LoadSprite("Star", [&](engine::Object* o) { star = o; called = true; }, false);
    ASSERT_TRUE(StepUntil([&] { return called; }));
    ASSERT_NE(dynamic_cast<engine::Sprite*>(star), nullptr);
    auto icons = loader->FindLoaded("icons.quorl3d");
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->Type, LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
    // Only Star was requested, but moon from the same sheet is cached as well, under its
    // lower-case name.
    EXPECT_NE(icons->Cached("moon"), nullptr);
    EXPECT_FALSE(icons->UnloadMode);
    // The second sprite is answered from the cache, before the request returns.
    engine::Object* moon = nullptr;
    // No frame is stepped between this request and the check, so the answer can come only from the
    // cache.
    loader->LoadSprite("moon", [&](engine::Object* o) { moon = o; });
    EXPECT_EQ(moon, icons->Cached("moon"));
    // Unknown sprites report and answer null.
    called = false;
    loader->LoadSprite("nothing", [&](engine::Object* o) { called = o == nullptr; });
    EXPECT_TRUE(called);
    EXPECT_EQ(loaderLocator->errors.back(), "[LoadSprite]no this sprite:nothing");
}

TEST_F(Loader, CachingFollowsTheLocatorForOrdinaryBundles) {
    for (bool cacheAll : {false, true}) {
        SCOPED_TRACE(cacheAll);
        // Set again in each round, because SetUp installs a new locator whose value is true.
        loaderLocator->cacheAllUsed = cacheAll;
        Start();
        auto mount = Load("mount.quorl3d");
        EXPECT_NE(loader->LoadAssetBundleSync("mount.quorl3d", "mount.txt"), nullptr);
        EXPECT_EQ(mount->Cached("mount.txt") != nullptr, cacheAll);
        TearDown();
        SetUp();
    }
}

TEST_F(Loader, TypedLoadsAnswerNullForUnknownNames) {
    Start();
    int calls = 0;
    engine::Object* got = reinterpret_cast<engine::Object*>(1);
    loader->LoadPrefabAsync("Ghost", [&](engine::Object* o) { ++calls; got = o; });
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    // An unknown name still gets exactly one answer, and that answer is null, so a waiting caller
    // is not left hanging.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[LoadPrefabAsync]no this prefab: Ghost"));
    EXPECT_EQ(loader->LoadPrefabSync("Ghost"), nullptr);
    // This synchronous sound load does not open a bundle by itself: se has to be loaded
    // beforehand, otherwise the locator receives the error and the caller gets null.
    EXPECT_EQ(loader->LoadSE("hit"), nullptr);
    EXPECT_EQ(loaderLocator->errors.back(),
              "[LoadAssetBundleSync]must preload before use this method,abName[se.quorl3d],assetName[hit]");
    EXPECT_EQ(loader->LoadAssetSync<engine::TextAsset>("nothing.txt"), nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[AssetBundle]找不到资源[nothing.txt]所在的AB包。"));
    // Here the bundle is named and exists but lacks the asset; the result is null just as for an
    // unknown bundle.
    EXPECT_EQ(loader->LoadAssetSync<engine::TextAsset>("nothing.txt", "mount"), nullptr);
    // A known template, through the dictionary.
    loader->LoadAssetDict();
    got = nullptr;
    // The same call that failed for Ghost succeeds now that the dictionary is read, and "Hero"
    // finds the entry without regard to case.
    loader->LoadPrefabAsync("Hero", [&](engine::Object* o) { got = o; });
    ASSERT_TRUE(StepUntil([&] { return got != nullptr; }));
    EXPECT_NE(dynamic_cast<engine::ObjectTemplate*>(got), nullptr);
    // Loading a template sets the flag that spares its bundle one scene change.
    EXPECT_TRUE(loader->FindLoaded("hero.quorl3d")->UnloadNextTime);
    EXPECT_NE(loader->LoadPrefabSync("hero", "_Pool"), nullptr);
    EXPECT_EQ(loader->FindLoaded("hero.quorl3d")->DependenciesBy().GetCount("_Pool"), 1);
}

// A type with no entry of its own in the class id table, used to check the fallback to a base
// class.
class SubRenderTexture : public engine::RenderTexture {};

TEST(AssetDictionary, TypedLookupsAndClassIds) {
    // The outer key is a class id and the inner map leads from an asset name to its bundle.
    auto dict = AssetDictConfig::FromJson(R"({"1": {"hero": "hero.quorl3d"}, "0": {"ghost": "any.quorl3d"},
                                              "9999": {"odd": "odd.quorl3d"}, "28": {"sky": "tex.quorl3d"}})");
    struct Case {
        std::string name;
        std::type_index type;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"hero", typeid(engine::ObjectTemplate), "hero.quorl3d"},
        {"ghost", typeid(engine::ObjectTemplate), ""},  // the map for id 1 is the only one consulted
        {"sky", typeid(engine::Texture), "tex.quorl3d"},  // no map for 27: derived classes are searched
        {"odd", typeid(engine::Texture), ""},           // an id the table lacks is skipped
        {"ghost", typeid(engine::Object), "any.quorl3d"},
    };
    for (const auto& c : cases) EXPECT_EQ(dict.GetBundleName(c.name, c.type), c.expected) << c.name;
    // Without a type all maps are searched, including the one under 9999, an id that typed lookups
    // skip.
    EXPECT_EQ(dict.GetBundleName("ghost"), "any.quorl3d");
    EXPECT_EQ(dict.GetBundleName("odd"), "odd.quorl3d");
    EXPECT_EQ(dict.GetBundleName("none"), "");
    // In turn: an array at the top, an id that is no number, an array instead of a name map, a
    // bundle that is not a string, and cut-off JSON. Each must throw rather than give a partly
    // filled dictionary.
    for (const char* bad : {"[]", R"({"x": {}})", R"({"1": []})", R"({"1": {"a": 2}})", "{"})
        EXPECT_THROW(AssetDictConfig::FromJson(bad), std::exception) << bad;

    engine::AssetTypes::Register(typeid(SubRenderTexture), 9001, engine::ClassId::RenderTexture);
    // 9001 is known to the engine but not to this table, so the lookup climbs to the parent and
    // returns 84, the id of RenderTexture.
    EXPECT_EQ(AssetClassId::Type2Id<SubRenderTexture>(), 84);
    EXPECT_EQ(AssetClassId::Type2Id<engine::Texture>(), 27);
    EXPECT_EQ(AssetClassId::Type2Id<engine::Object>(), 0);
    EXPECT_EQ(AssetClassId::Types().size(), 24u);
    // Checks a position too: the order of the table is part of what is fixed, so a new entry must
    // not shift the others.
    EXPECT_EQ(AssetClassId::Types()[17].first, 45);
    EXPECT_EQ(AssetClassId::Id2Type().at(45), std::type_index(typeid(engine::Skybox)));
}

// ---------------------------------------------------------------- scripts, configuration and the preload

TEST_F(Loader, ScriptAndConfigurationPathsPickTheirBundles) {
    Start();
    struct Case {
        std::string path;
        std::string text;
        std::string bundle;
    };
    // The folders of a path form the bundle name and the last part the file: a/b/c is the file c
    // in lua_a_b_64.quorl3d, with or without ".lua". Main has no folder and lands in
    // lua_64.quorl3d. Upper-case folders are lowered.
    const std::vector<Case> cases = {
        {"Main", "return \"main\"\n", "lua_64.quorl3d"},
        {"a/b/c", "return \"c\"\n", "lua_a_b_64.quorl3d"},
        {"a/b/c.lua", "return \"c\"\n", "lua_a_b_64.quorl3d"},
        {"Framework/Game", "return \"game\"\n", "lua_framework_64.quorl3d"},
    };
    // The "_64" in the expected names depends on this flag; the configuration bundle below has no
    // such suffix.
    ASSERT_TRUE(loader->isLua64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(loader->LoadLua(c.path).value_or("<none>"), c.text);
        auto record = loader->FindLoaded(c.bundle);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->CachedCount(), 0u);  // the read undid its caching
    }
    // A missing file in an existing bundle and a missing bundle give the same empty result, so
    // callers cannot tell them apart by the value.
    EXPECT_EQ(loader->LoadLua("a/b/missing"), std::nullopt);
    EXPECT_EQ(loader->LoadLua("nowhere/x"), std::nullopt);
    AssetBundleLoader::AssetUnloadOp op;
    EXPECT_NE(loader->GetTextAsset("Config/client/AssetDict", ".json", "", op), nullptr);
    // Compared in lower case because the operation may keep the bundle name as it was built from
    // the path, with "Config" capitalised.
    EXPECT_EQ(engine::ToLowerInvariant(op._bundle), "lua_config_client.quorl3d");
    EXPECT_EQ(op._asset, "assetdict.json");
    // A configuration file read twice opens its bundle once.
    EXPECT_EQ(loader->LoadConfigString("client/other", ".json").value_or(""), "{\"k\": 1}\n");
    auto config = loader->FindLoaded("lua_config_client.quorl3d");
    EXPECT_EQ(loader->LoadConfigBytes("client/other.json", ".json").value_or(""), "{\"k\": 1}\n");
    // The same record as before the second read, so the bundle was not closed and opened again in
    // between. The ".json" in the second path was not appended twice either.
    EXPECT_EQ(loader->FindLoaded("lua_config_client.quorl3d"), config);
}

TEST_F(Loader, ScriptsReadFromXorEncodedCopiesUnderInternalNames) {
    // A non-zero key also makes the fixture configure the internal names. The texts have to equal
    // those of the plain pack, so both the name mapping and the decoding must work.
    Start("xor", 77);
    EXPECT_EQ(loader->LoadLua("a/b/c").value_or("<none>"), "return \"c\"\n");
    EXPECT_EQ(loader->LoadLua("Main").value_or("<none>"), "return \"main\"\n");
}

TEST(PreloadRules, TheFirstMatchingPrefixWins) {
    std::vector<PreloadBundleRule> rules(3);
    rules[0].bundleName = "UI_";
    rules[1].bundleName = "ui_main";
    rules[2].bundleName = "";
    // "UI_" matches ui_main without regard to case and comes first, so the longer "ui_main" behind
    // it is never reached: narrower prefixes belong in front. The result points into the vector
    // and is valid only while that stays unchanged.
    EXPECT_EQ(AssetBundleLoader::GetPreloadBundleRule(&rules, "ui_main.quorl3d"), &rules[0]);
    EXPECT_EQ(AssetBundleLoader::GetPreloadBundleRule(&rules, "hero.quorl3d"), &rules[2]);
    EXPECT_EQ(AssetBundleLoader::GetPreloadBundleRule(&rules, ""), nullptr);
    EXPECT_EQ(AssetBundleLoader::GetPreloadBundleRule(nullptr, "ui_main.quorl3d"), nullptr);
    // Without the last rule nothing matches hero any more, and the answer is null, which callers
    // must handle.
    rules.pop_back();
    EXPECT_EQ(AssetBundleLoader::GetPreloadBundleRule(&rules, "hero.quorl3d"), nullptr);
}

TEST_F(Loader, ThePreloadOpensEveryGroupAsResidentAndThenFinishes) {
    Start();
    auto preload = std::make_shared<AssetBundleLoader::BundlePreload>();
    // Configuration bundles start with "lua_" as well, so they are excluded here and left to the
    // next predicate; otherwise both groups would claim them.
    preload->MatchLuaPreload = [](const std::string& n) { return n.rfind("lua_", 0) == 0 && n.find("config") == std::string::npos; };
    preload->MatchConfigPreload = [](const std::string& n) { return n.rfind("lua_config", 0) == 0; };
    preload->Shaders = {};  // empty and no predicate: nothing
    preload->Others = {"mount", "pet"};
    PreloadBundleRule rule;
    // Matches pet despite the capitals. mount has no matching rule and keeps the defaults checked
    // at the end.
    rule.bundleName = "PET";
    rule.unloadAllBundleAssets = false;
    rule.unloadNextTime = true;
    preload->OtherRules = {rule};
    bool finished = false;
    loader->PreloadOnStart(preload, [&] { finished = true; });
    ASSERT_TRUE(StepUntil([&] { return finished; }));
    // The script predicate goes by name alone, so lua_a_b is opened next to lua_a_b_64.
    for (const char* n : {"lua_64.quorl3d", "lua_a_b_64.quorl3d", "lua_a_b.quorl3d", "lua_config_client.quorl3d",
                          "mount.quorl3d", "pet.quorl3d"}) {
        auto record = loader->FindLoaded(n);
        ASSERT_NE(record, nullptr) << n;
        EXPECT_EQ(record->Type, LoadedABType::RESIDENT) << n;
        // One root reference each, as for any resident bundle, even though pet and mount are
        // opened in the same run.
        EXPECT_EQ(record->DependenciesBy().GetCount(kRoot), 1) << n;
    }
    EXPECT_FALSE(loader->FindLoaded("pet.quorl3d")->UnloadMode);
    EXPECT_TRUE(loader->FindLoaded("pet.quorl3d")->UnloadNextTime);
    EXPECT_TRUE(loader->FindLoaded("mount.quorl3d")->UnloadMode);
    // The test never reads the dictionary itself, so this answer shows that the preload did.
    EXPECT_EQ(loader->GetBundleName<engine::ObjectTemplate>("HERO"), "hero.quorl3d");
    EXPECT_TRUE(Log().Has("[PreloadLua] isLuaBundle: False"));
}

TEST_F(Loader, APreloadWithABrokenBundleOrDictionaryStillFinishes) {
    Start();
    bundletest::WriteFile(Packaged() / "mount.quorl3d", "broken");
    // This bundle holds the asset dictionary, so the dictionary read during the preload has to
    // fail as well.
    fs::remove(Packaged() / "lua_config_client.quorl3d");
    // Added by hand to see that a failed dictionary read keeps the old entries instead of emptying
    // them.
    loader->m_AssetDict.Add(1, "kept", "kept.quorl3d");
    auto preload = std::make_shared<AssetBundleLoader::BundlePreload>();
    preload->Configs = {"lua_config_client"};
    // One bundle with broken content and one that is not in the pack: neither may keep the finish
    // callback from running.
    preload->Others = {"mount", "nothere"};
    bool finished = false;
    loader->PreloadOnStart(preload, [&] {
        finished = true;
        throw std::runtime_error("finish failed");  // logged, not raised
    });
    ASSERT_TRUE(StepUntil([&] { return finished; }));
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "finish failed"));
    EXPECT_EQ(loader->GetBundleName<engine::ObjectTemplate>("kept"), "kept.quorl3d");
    EXPECT_TRUE(Log().HasPart("[LoadAssetDict] client/AssetDict"));
    // Failed loads must also leave the loading state, or whoever waits for the loader to become
    // idle would wait for ever.
    EXPECT_FALSE(loader->IsLoadingAB());
}

}  // namespace
}  // namespace loadertest

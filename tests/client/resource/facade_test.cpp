/*
 * Pins down the facade's bookkeeping with a loader that finds nothing, so what shows is the
 * callback ids, the use count kept per name and the messages for misuse. A counted load adds one
 * use even when nothing is found, and a release takes one off; the entry goes at zero, along with
 * the name's pool. Config paths, search folders and clearing the cache follow at the end.
 */
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "ResourceFixture.h"
#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/resource/KrelPlayerPrefs.h"
#include "engine/core/Application.h"
#include "engine/core/Preferences.h"
#include "tests/support/TempDir.h"

namespace restest {
namespace {
namespace fs = std::filesystem;

class FacadeTest : public ResourceFixture {};

TEST_F(FacadeTest, IdsStartAtOneAndAgainAfterReset) {
    EXPECT_EQ(ResourceModule::AddCallBack(nullptr), 1);
    EXPECT_EQ(ResourceModule::AddCallBack(nullptr), 2);
    ResourceModule::AddOrUpdatePreloadCount("Hero", 1, 0, false, false);
    pools->CreatePool("Hero", MakeTemplate("Hero"), 1, false, engine::GameObject::Create("P"), 10);
    bool done = false;
    // done is passed as an argument, not captured: the lambda object dies at the end of this
    // statement, while the coroutine frame keeps its own parameters and can run on over later
    // frames.
    ResourceModule::GetInst()->StartCoroutine([](bool& d) -> engine::Routine {
        co_await ResourceModule::Reset();
        d = true;
    }(done));
    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([&] { return done; }, 10));
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("Hero"));
    EXPECT_FALSE(pools->CheckPoolExist("Hero"));
    EXPECT_FALSE(ResourceModule::IsCallBackRegistered(2));
    EXPECT_EQ(ResourceModule::AddCallBack(nullptr), 1);
}

TEST_F(FacadeTest, UnknownNameCallsBackNullBeforeReturningWithItsIdGone) {
    bool called = false;
    // A non-null marker that is never dereferenced: only a callback that really passes null can
    // turn it into nullptr.
    engine::Object* got = reinterpret_cast<engine::Object*>(1);
    const int id = ResourceModule::LoadPrefabAsync("Missing", [&](engine::Object* o) {
        called = true;
        got = o;
    }, false);
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(ResourceModule::IsCallBackRegistered(id));
    // Closing an id that has already gone leaves the count alone; the failed load still holds one
    // use until it is released.
    ResourceModule::CloseCallBack(id);
    ASSERT_TRUE(ResourceModule::GetPreloadCount("Missing"));
    EXPECT_EQ(ResourceModule::GetPreloadCount("Missing")->count, 1);
}

TEST_F(FacadeTest, CountsOfLoadsPooledLoadsAndPanels) {
    // The count goes 1, 2, then 3 with the pooled load, then 2, 1 and gone. The second load passes
    // false, yet cache stays true: a later load doesn't switch it off.
    ResourceModule::LoadPrefabAsync("Hero", nullptr, true);
    ResourceModule::LoadPrefabAsync("Hero", nullptr, false);
    auto c = ResourceModule::GetPreloadCount("Hero");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->count, 2);
    EXPECT_TRUE(c->cache);
    EXPECT_FALSE(c->isPool);
    ResourceModule::AddIfNotPreload("Hero", false);
    c = ResourceModule::GetPreloadCount("Hero");
    EXPECT_EQ(c->count, 3);
    EXPECT_TRUE(c->isPool);
    EXPECT_TRUE(c->cache);
    // "hero" is another name.
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("hero"));

    ResourceModule::ReleasePool("Hero", false);
    EXPECT_EQ(ResourceModule::GetPreloadCount("Hero")->count, 2);
    ResourceModule::ReleaseResource("Hero", true);
    ResourceModule::ReleaseResource("Hero", true);
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("Hero"));

    // Bag_Panel gets no count at all, so its release must not raise the error that other uncounted
    // names get.
    ResourceModule::LoadPrefabAsync("Bag_Panel", nullptr, false);
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("Bag_Panel"));
    ResourceModule::ReleaseResource("Bag_Panel", false);
    EXPECT_FALSE(Log().HasPart("资源未加载就被释放"));

    // An existing entry is left as it is.
    ResourceModule::AddOrUpdatePreloadCount("Mat", 1, 0, false, false);
    ResourceModule::AddOrUpdatePreloadCount("Mat", 5, 3, true, true);
    EXPECT_EQ(ResourceModule::GetPreloadCount("Mat")->count, 1);
}

TEST_F(FacadeTest, ReleasesOfNamesNeverCountedChangeNothing) {
    ResourceModule::ReleaseResource("Never", false);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[ReleaseResource]资源未加载就被释放: Never"));
    ResourceModule::ReleasePool("Never", false);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[ResourceModule] Never没有预加载，不能执行ReleasePool操作！"));
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("Never"));
    ResourceModule::LoadPrefabSync("Never");
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[LoadPrefabSync]必须先预加载资源:Never"));
}

TEST_F(FacadeTest, LastPooledReleaseClearsThePoolAtTheEndOfTheFrame) {
    ResourceModule::AddIfNotPreload("Mob", false);
    GameObjectPool* pool = ResourceModule::CreateGameObjectPool("Mob", MakeTemplate("Mob"), engine::GameObject::Create("P"), 2);
    ASSERT_NE(pool, nullptr);
    // The Ref turns false when its object is destroyed, which a raw pointer couldn't tell, so it
    // can show that the instance outlives the pool's registration.
    engine::Ref<engine::GameObject> inst(pool->GetAllObjects()[0]);
    ResourceModule::ReleaseResource("Mob", true);
    EXPECT_FALSE(pools->CheckPoolExist("Mob"));
    EXPECT_TRUE(inst);
    Frame();
    EXPECT_FALSE(inst);
}

TEST_F(FacadeTest, DefaultConfigPathAndScriptFacingErrors) {
    // The variant name goes between the first two parts: none set leaves ui//panel, review gives
    // ui/review/panel, and a third part is dropped. Without a slash there is no second part, so it
    // throws.
    EXPECT_EQ(ResourceModule::GetDefaultConfigPath("ui/panel"), "ui//panel");
    KrelGame::AssetBundleModule::AssetBundleManager::loader->ConfigVariantName("review");
    EXPECT_EQ(ResourceModule::GetDefaultConfigPath("ui/panel/extra"), "ui/review/panel");
    EXPECT_THROW(ResourceModule::GetDefaultConfigPath("nofolder"), std::out_of_range);
    EXPECT_THROW(ResourceModule::AddSearchPath("relative/dir", true), std::invalid_argument);
    EXPECT_TRUE(ResourceModule::AddSearchPath("/abs/dir", false));
    // The path alone decides whether it is a duplicate; a different flag doesn't make it new.
    EXPECT_FALSE(ResourceModule::AddSearchPath("/abs/dir", true));
    EXPECT_THROW(ResourceModule::LoadAllFromLocalRes<engine::Object>("x", -1), std::out_of_range);
    ResourceModule::SetResidentResWhiteList({"a", "a", "b"});
    EXPECT_TRUE(ResourceModule::CheckIsResidentRes("b"));
    EXPECT_FALSE(ResourceModule::CheckIsResidentRes("c"));
}

TEST_F(FacadeTest, ClearCacheDeletesTrackedPreferencesAndOnlyInsideThePersistentFolder) {
    krel::test::TempDir root{"krel-res-"};
    const fs::path persistent = root.path() / "persistent";
    fs::create_directories(persistent);
    engine::Application::SetPersistentDataPath(persistent.string());
    // DataPath must be worked out again after the persistent folder moves, or it could still name
    // the old place.
    KrelGame::AssetBundleModule::AssetBundleDefine::ResetPathsForTests();
    // Only the key written through KrelPlayerPrefs is remembered for deletion; the one written
    // straight to the engine's store survives.
    KrelPlayerPrefs::SetInt("tracked", 1);
    engine::PlayerPrefs::SetInt("untracked", 1);
    // A missing download folder.
    EXPECT_TRUE(ResourceModule::ClearCache());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("tracked"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("untracked"));

    const fs::path data = KrelGame::AssetBundleModule::AssetBundleDefine::DataPath();
    fs::create_directories(data / "assets");
    std::ofstream(data / "assets" / "a.quorl3d") << "x";
    EXPECT_TRUE(ResourceModule::ClearCache());
    EXPECT_FALSE(fs::exists(data));
    EXPECT_TRUE(fs::exists(persistent));

    for (const char* bad : {"/"}) {
        // A persistent folder at the file system root is refused, because a recursive delete there
        // would reach far beyond the cache.
        engine::Application::SetPersistentDataPath(bad);
        EXPECT_FALSE(ResourceModule::ClearCache()) << bad;
    }
    engine::Application::SetPersistentDataPath(persistent.string());
    KrelGame::AssetBundleModule::AssetBundleDefine::ResetPathsForTests();
    engine::PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace restest

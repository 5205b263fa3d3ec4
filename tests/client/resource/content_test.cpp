// The facade, pools and the click effect over real bundles: a packed template of 20 objects and an effect template,
// read through the resource system as the client starts it.
#include <filesystem>

#include "ResourceFixture.h"
#include "client/startup/ClientMain.h"
#include "client/ui/UIClickEffect.h"
#include "engine/core/Application.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TempDir.h"

namespace restest {
namespace {
namespace fs = std::filesystem;
using KrelGame::AssetBundleModule::AssetBundleLoader;
using KrelGame::AssetBundleModule::AssetBundleManager;

constexpr const char* kBundle = "hero.quorl3d";
// The facade's loads hold the loader's root reference.
const std::string kRootKey(AssetBundleLoader::RootReference);

// Starts the client's packaged resources and waits for them, then loads by name from real bundles.
// Tests watch two separate tallies: Refs, the references the loader holds on the bundle under a
// key, and Uses, the facade's count of loads under a name.
class ContentTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        engine::Prototype::InstallAssetReader();
        oldStreaming = engine::Application::streamingAssetsPath();
        oldPersistent = engine::Application::persistentDataPath();
        // The bundles lie beside the test program, found through /proc/self/exe, so the working
        // directory doesn't matter; this works on Linux only.
        engine::Application::SetStreamingAssetsPath(
            (fs::read_symlink("/proc/self/exe").parent_path() / "packed" / "packaged").string());
        engine::Application::SetPersistentDataPath(persistent.str());
        bool ready = false;
        KrelGame::StartPackagedResources([&ready] { ready = true; });
        ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([&ready] { return ready; }, 20));
        loader = AssetBundleManager::loader.get();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use loader and
        // pools without checking them again.
        ASSERT_NE(loader, nullptr);
        pools = ResourceModule::GetPoolModule();
        ASSERT_NE(pools, nullptr);
        parent = engine::GameObject::Create("Parent");
    }
    void TearDown() override {
        // The facade and loader are reset before the bundles are unloaded together with their
        // assets, and the old paths come back last, as they are global to the process.
        ResourceFixture::TearDown();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Application::SetStreamingAssetsPath(oldStreaming);
        engine::Application::SetPersistentDataPath(oldPersistent);
    }

    // References the loader holds on the template's bundle under `key` (0 once it is gone).
    int32_t Refs(const std::string& key) const {
        auto loaded = loader->FindLoaded(kBundle);
        return loaded ? loaded->DependenciesBy().GetCount(key) : 0;
    }
    // Waits for the loader to go idle, then runs one more frame. A timeout fails the test but
    // returns only from this helper, so the caller's next lines still run.
    void Settle() {
        ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([this] { return !loader->IsLoadingAB(); }, 20));
        Frame();
    }
    int32_t Uses(const std::string& name) const {
        auto c = ResourceModule::GetPreloadCount(name);
        return c ? c->count : 0;
    }

    krel::test::TempDir persistent{"krel-res-"};
    std::string oldStreaming, oldPersistent;
    AssetBundleLoader* loader = nullptr;
    engine::GameObject* parent = nullptr;
};

TEST_F(ContentTest, AClosedCallbackNeverRunsAndTheArrivalGivesTheRootReferenceBack) {
    int calls = 0;
    engine::Object* kept = nullptr;
    ResourceModule::LoadPrefabAsync("Hero", [&](engine::Object* o) { kept = o; ++calls; }, false);
    const int closed = ResourceModule::LoadPrefabAsync("Hero", [&](engine::Object*) { ++calls; }, false);
    EXPECT_TRUE(ResourceModule::IsCallBackRegistered(closed));
    // Closed while the bundle is still loading: the second load keeps its place in the use count,
    // but on arrival its reference is handed back, leaving 2 uses and 1 reference.
    ResourceModule::CloseCallBack(closed);
    Settle();
    EXPECT_EQ(calls, 1) << "only the open callback runs";
    ASSERT_NE(dynamic_cast<engine::GameObject*>(kept), nullptr);
    EXPECT_EQ(Refs(kRootKey), 1) << "the closed load's reference went back on arrival";
    EXPECT_EQ(Uses("Hero"), 2) << "the use count stays";
}

TEST_F(ContentTest, TwoLoadsAndTwoReleasesOfOneName) {
    int arrived = 0;
    for (int i = 0; i < 2; ++i)
        ResourceModule::LoadPrefabAsync("Hero", [&](engine::Object* o) { arrived += o != nullptr; }, false);
    Settle();
    EXPECT_EQ(arrived, 2);
    EXPECT_EQ(Refs(kRootKey), 2);
    // Each release takes one use and one reference, 2 to 1 to 0, and the entry goes with the last
    // use.
    ResourceModule::ReleaseResource("Hero", false);
    EXPECT_EQ(Uses("Hero"), 1);
    EXPECT_EQ(Refs(kRootKey), 1);
    ResourceModule::ReleaseResource("Hero", false);
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("Hero"));
    EXPECT_EQ(Refs(kRootKey), 0);
    // A third release is an error and gives nothing back.
    ResourceModule::ReleaseResource("Hero", false);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[ReleaseResource]资源未加载就被释放: Hero"));
}

TEST_F(ContentTest, APooledLoadThenAReleaseClearsThePoolAndGivesBothReferencesBack) {
    GameObjectPool* got = nullptr;
    // A pooled load takes two references on the bundle, one under the root key for the load and
    // one under PoolModule::ReferenceKey for the pool.
    ResourceModule::LoadPrefabAsyncAndCreatePool("Hero", [&](GameObjectPool* p) { got = p; }, parent);
    Settle();
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(pools->CheckPoolExist("Hero"));
    EXPECT_EQ(Refs(kRootKey), 1);
    EXPECT_EQ(Refs(PoolModule::ReferenceKey), 1);
    engine::GameObject* one = got->Spawn(engine::Vector3::zero, engine::Quaternion::identity);
    ASSERT_NE(one, nullptr);
    // The root's transform counts too, and true includes inactive objects, so 20 is the whole
    // template.
    EXPECT_EQ(one->GetComponentsInChildren<engine::Transform>(true).size(), 20u);
    ResourceModule::ReleaseResource("Hero", false);
    EXPECT_EQ(Refs(kRootKey), 0);
    Frame();
    EXPECT_FALSE(pools->CheckPoolExist("Hero")) << "cleared at the end of the frame";
    EXPECT_EQ(Refs(PoolModule::ReferenceKey), 0);
}

TEST_F(ContentTest, ANameInTheQuickUnloadListHasItsBundleUnloadedWhenItsPoolIsMadeAndStillSpawns) {
    ResourceModuleHelper::GetInst();
    ResourceModuleHelper::UnloadFalsePoolNames.insert("Hero");
    GameObjectPool* got = nullptr;
    ResourceModule::LoadPrefabAsyncAndCreatePool("Hero", [&](GameObjectPool* p) { got = p; }, parent);
    Settle();
    ASSERT_NE(got, nullptr);
    auto loaded = loader->FindLoaded(kBundle);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsQuickRemoved());
    // The bundle's record is still found but marked as quickly removed. Spawning goes on from the
    // template already in memory, so it needs nothing more from the bundle.
    for (int i = 0; i < 3; ++i) EXPECT_NE(got->Spawn(engine::Vector3::zero, engine::Quaternion::identity), nullptr);
    EXPECT_EQ(got->GetActiveCount(), 3);
}

TEST_F(ContentTest, ASharedPoolClearedWhileItsTemplateLoadsMakesNothingAndGivesBothBack) {
    int calls = 0;
    KrelPrefabPool::CreateAsync("Hero", 2, 10, [&](GameObjectPool*) { ++calls; }, parent);
    // The clear comes before a frame is stepped, while the load is in flight; the arrival must
    // then make no pool, call nobody and give back the use and both references.
    KrelPrefabPool::Clear("Hero");
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(pools->CheckPoolExist("Hero"));
    EXPECT_FALSE(KrelPrefabPool::Exist("Hero"));
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("Hero"));
    EXPECT_EQ(Refs(kRootKey), 0);
    EXPECT_EQ(Refs(PoolModule::ReferenceKey), 0);
}

// The click effect's template comes through the facade; its removal gives the use back.
TEST_F(ContentTest, TheClickEffectLoadsItsTemplateThroughTheFacadeAndReleasesItOnRemoval) {
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("UICanvas");
    engine::GameObject* gui = engine::GameObject::CreateWith<engine::RectTransform>("GUIRoot");
    gui->transform()->SetParent(canvas->transform(), false);
    // Create takes no parent and puts the component on GUIRoot, so both objects must exist first.
    UIClickEffect::Create();
    auto* effect = gui->GetComponent<UIClickEffect>();
    ASSERT_NE(effect, nullptr);
    // The plain frame lets the component ask for its template; going straight to Settle could find
    // the loader idle and return too early.
    Frame();
    Settle();
    ASSERT_NE(effect->effect.Get(), nullptr);
    EXPECT_EQ(effect->effect->name(), "eff_dianjixiaoguo_huang");
    EXPECT_NE(effect->itemPool, nullptr);
    EXPECT_EQ(Uses("eff_dianjixiaoguo_huang"), 1);
    UIClickEffect::Destroy();
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("eff_dianjixiaoguo_huang"));
    auto loaded = loader->FindLoaded("clickfx.quorl3d");
    // The bundle may be gone or still loaded; either way no root reference may remain.
    EXPECT_TRUE(!loaded || loaded->DependenciesBy().GetCount(kRootKey) == 0);
}

}  // namespace
}  // namespace restest

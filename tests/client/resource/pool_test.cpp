/*
 * Follows pooled objects from creation through spawn and return to destruction, at three levels: a
 * single GameObjectPool, the PoolModule that registers pools by name, and the shared pools of
 * KrelPrefabPool, which count their users. An idle object waits inactive in a queue; spawning
 * takes the oldest and activates it, and returning puts it at the back. Destruction is either
 * immediate or left to the end of the frame, so the tests hold objects in Ref, which turns false
 * once they are gone.
 */
#include <vector>

#include "ResourceFixture.h"
#include "engine/core/Time.h"

namespace restest {
namespace {

class PoolTest : public ResourceFixture {};

TEST_F(PoolTest, MadeInAdvanceSpawnedInOrderAndCounted) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    GameObjectPool pool("Hero", MakeTemplate("Hero"), 3, false, parent, false, 10);
    const auto made = pool.GetUnspawnObjects();
    ASSERT_EQ(made.size(), 3u);
    for (auto* go : made) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->parentObject(), parent);
    }
    EXPECT_EQ(pool.Spawn(engine::Vector3(1, 2, 3), engine::Quaternion::identity), made[0]);
    EXPECT_EQ(pool.Spawn(engine::Vector3::zero, engine::Quaternion::identity), made[1]);
    EXPECT_EQ(made[0]->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_TRUE(made[0]->activeSelf());
    EXPECT_EQ(pool.GetActiveCount(), 2);
    EXPECT_EQ(pool.GetAvailableCount(), 1);

    // An empty queue makes a new one under the parent.
    pool.Spawn(engine::Vector3::zero, engine::Quaternion::identity);
    // Three were made and three are out, so this spawn has to build the fourth; the count of 4
    // below includes spawned and idle ones.
    engine::GameObject* fresh = pool.Spawn(engine::Vector3(5, 0, 0), engine::Quaternion::identity);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->parentObject(), parent);
    EXPECT_EQ(fresh->transform()->position(), engine::Vector3(5, 0, 0));
    EXPECT_EQ(pool.GetAllCount(), 4);
}

TEST_F(PoolTest, UnSpawnTwiceAndUnSpawnAllSkipsWhatItsOwnerDeactivated) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    GameObjectPool pool("Fx", MakeTemplate("Fx"), 0, false, parent, false, 10);
    auto* a = pool.Spawn(engine::Vector3::zero, engine::Quaternion::identity);
    auto* b = pool.Spawn(engine::Vector3::zero, engine::Quaternion::identity);
    auto* c = pool.Spawn(engine::Vector3::zero, engine::Quaternion::identity);
    // Taken out from under the pool's parent, so the check below shows that returning it brings it
    // back there.
    a->transform()->SetParent(nullptr, true);
    EXPECT_TRUE(pool.UnSpawn(a));
    EXPECT_EQ(a->parentObject(), parent);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(pool.UnSpawn(a));
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "Object already UnSpawn!" + a->name()));
    EXPECT_FALSE(pool.UnSpawn(nullptr));

    // An inactive object isn't taken for one in use, so b stays out of the queue; a is there
    // already and only c is added, at the back.
    b->SetActive(false);
    pool.UnSpawnAll();
    EXPECT_EQ(pool.GetAvailableCount(), 2);  // a and c
    EXPECT_EQ(pool.GetUnspawnObjects().back(), c);
    // A destroyed instance is skipped with its error.
    engine::Object::DestroyImmediate(b);
    b = nullptr;
    pool.UnSpawnAll();
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[UnSpawnAll]error:Fx"));
}

TEST_F(PoolTest, ClearAllDestroysEveryInstanceAndTrimmingKeepsTheNewest) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    GameObjectPool pool("Mob", MakeTemplate("Mob"), 14, false, parent, false, 10);
    std::vector<engine::Ref<engine::GameObject>> idle;
    for (auto* go : pool.GetUnspawnObjects()) idle.emplace_back(go);
    // 14 idle against a capacity of 10: the first 4 in the queue go, and true destroys them on the
    // spot, with no frame in between.
    pool.RecycleGameObject(true);
    EXPECT_EQ(pool.GetAvailableCount(), 10);
    EXPECT_EQ(pool.GetAllCount(), 10);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(idle[size_t(i)]);
    EXPECT_TRUE(idle[4]);
    EXPECT_TRUE(Log().Has("[GameObjectPool]回收多余4,池内当前未使用的数量:10"));
    pool.RecycleGameObject(true);  // exactly at capacity: left alone
    EXPECT_EQ(pool.GetAllCount(), 10);

    engine::Ref<engine::GameObject> active(pool.Spawn(engine::Vector3::zero, engine::Quaternion::identity));
    // With false the pool forgets its objects at once but they live until the frame ends. The
    // template isn't one of them and stays.
    pool.ClearAll(false);
    EXPECT_EQ(pool.GetAllCount(), 0);
    EXPECT_TRUE(active);  // at the end of the frame
    Frame();
    EXPECT_FALSE(active);
    ASSERT_NE(pool.Prefab(), nullptr);
}

TEST_F(PoolTest, ModuleTrimsOnlyIdlePoolsOverCapacity) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    GameObjectPool* big = pools->CreatePool("Big", MakeTemplate("Big"), 14, false, parent, 10);
    GameObjectPool* busy = pools->CreatePool("Busy", MakeTemplate("Busy"), 14, false, parent, 10);
    GameObjectPool* exact = pools->CreatePool("Exact", MakeTemplate("Exact"), 10, false, parent, 10);
    busy->Spawn(engine::Vector3::zero, engine::Quaternion::identity);
    // All three pools then go unused for 5 seconds, past the limit of 2. Big drops from 14 to 10;
    // Busy was last used just as long ago and is spared by its one active object; Exact has
    // nothing over its capacity.
    engine::FrameLoop::Instance().StepFrames(5, 1.0);
    pools->GCPool(2);
    EXPECT_EQ(big->GetAllCount(), 10);
    EXPECT_EQ(busy->GetAllCount(), 14);
    EXPECT_EQ(exact->GetAllCount(), 10);
    EXPECT_TRUE(Log().HasPart("[PoolModule]缓存池Big超过了2秒没有使用"));
    // Periodic trimming is off by default.
    EXPECT_FALSE(pools->GCPoolActive);
}

TEST_F(PoolTest, CreatePoolOfARegisteredNameOnlyRefreshesItsUseTime) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    GameObjectPool* first = pools->CreatePool("Hero", MakeTemplate("Hero"), 2, false, parent, 10);
    const float before = first->LastUseTime;
    engine::FrameLoop::Instance().StepFrames(3, 1.0);
    // Each argument after the name differs from the first call, so the checks show that template,
    // count and capacity are ignored for a name already registered.
    GameObjectPool* again = pools->CreatePool("Hero", MakeTemplate("Other"), 7, true, nullptr, 3);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetAllCount(), 2);
    EXPECT_EQ(again->maxCapcity, 10);
    EXPECT_GT(again->LastUseTime, before);
    EXPECT_EQ(again->Prefab()->name(), "Hero");
}

TEST_F(PoolTest, PoolWithoutTemplateOrUseCountLogsAndGivesNothingWhenNoBundleHasIt) {
    std::vector<std::string> hooked;
    pools->RegisterCustomEvent([&](const std::string& n) { hooked.push_back(n); });
    // The hook hears the name once even though no pool comes of it.
    EXPECT_EQ(pools->CreatePool("Ghost", nullptr, 1, false, engine::GameObject::Create("P"), 10), nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[PoolModule]Ghost没有预加载，不能创建池!!"));
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "ResourceManager.Load: null == kPrefab : [Ghost]"));
    EXPECT_EQ(hooked, std::vector<std::string>{"Ghost"});
    EXPECT_FALSE(pools->CheckPoolExist("Ghost"));
}

TEST_F(PoolTest, DelayedReleaseRunsInTheThirdFrameAtTheOrigin) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    GameObjectPool pool("Text", MakeTemplate("Text"), 0, false, parent, false, 10);
    engine::GameObject* go = pool.Spawn(engine::Vector3(4, 4, 4), engine::Quaternion::identity);
    go->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
    auto* ctrl = go->AddComponent<PoolCtrl>();
    // The function holds pool by reference, so the pool must outlive the component's use of it.
    ctrl->SetReleaseFunc([&](engine::GameObject* o) { pool.UnSpawn(o); });
    ctrl->Initialize(true);
    // Frames of 0.2 bring the wait to 0.2, 0.4 and 0.6; only the third passes 0.5. The release
    // also puts scale and position back, so the next user doesn't inherit them.
    ctrl->Release(0.5f);
    Frame(0.2);
    Frame(0.2);
    EXPECT_TRUE(go->activeSelf());
    Frame(0.2);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(pool.GetAvailableCount(), 1);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3::one);
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3::zero);
    EXPECT_FALSE(ctrl->IsInitialized());

    // Released again without a new Initialize.
    ctrl->Release();
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "Release error!" + go->name()));
    // A Release uses up the Initialize before it; without a new one here the call would stop at
    // that error and not reach the missing function.
    ctrl->Initialize(false);
    ctrl->SetReleaseFunc(nullptr);
    ctrl->Release();
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "m_kReleaseFunc == null"));
}

TEST_F(PoolTest, SharedPoolTwoCreatesThenTwoClears) {
    engine::GameObject* tpl = MakeTemplate("Item");
    // Null for the parent puts the pool under the public prefab root. The second create returns
    // the same pool and raises its user count to 2.
    GameObjectPool* a = KrelPrefabPool::CreateSync("Item", tpl, 2, 10, nullptr);
    GameObjectPool* b = KrelPrefabPool::CreateSync("Item", tpl, 2, 10, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetUnspawnObjects()[0]->parentObject(), KrelGame::QuorlBattleEngine::GetPublicPrefabRoot());
    engine::Ref<engine::GameObject> spawned(KrelPrefabPool::Spawn("Item"));
    ASSERT_TRUE(spawned);
    // The first clear only lowers the count from 2 to 1 and returns false; the second reaches 0,
    // returns true and destroys the objects without waiting for a frame.
    EXPECT_FALSE(KrelPrefabPool::Clear("Item"));
    EXPECT_TRUE(KrelPrefabPool::Exist("Item"));
    EXPECT_TRUE(spawned);
    EXPECT_TRUE(KrelPrefabPool::Clear("Item"));
    EXPECT_FALSE(spawned);
    EXPECT_FALSE(KrelPrefabPool::Exist("Item"));

    EXPECT_EQ(KrelPrefabPool::Spawn("Item"), nullptr);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "GameObjectPool has not created,can not spawn:Item"));
    KrelPrefabPool::UnSpwan("Item", tpl);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "GameObjectPool has not created,can not unspawn:Item"));
    // Below zero is logged and kept.
    EXPECT_TRUE(KrelPrefabPool::Clear("Item"));
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[KrelPrefabPool] Item的引用计数=-1池的管理出错"));
}

TEST_F(PoolTest, SharedPoolOfAnUnknownTemplateCallsBackNullAndGivesItsUseBack) {
    int calls = 0;
    GameObjectPool* got = reinterpret_cast<GameObjectPool*>(1);
    KrelPrefabPool::CreateAsync("", 1, 10, [&](GameObjectPool*) { ++calls; }, nullptr);
    EXPECT_EQ(calls, 0);
    KrelPrefabPool::CreateAsync("Nowhere", 1, 10, [&](GameObjectPool* p) {
        ++calls;
        got = p;
    }, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    // The failed load leaves its use behind; the name must still be cleared to give it back.
    EXPECT_TRUE(ResourceModule::IsInPreloadDic("Nowhere"));
    EXPECT_TRUE(KrelPrefabPool::Clear("Nowhere"));
    EXPECT_FALSE(ResourceModule::IsInPreloadDic("Nowhere"));
}

}  // namespace
}  // namespace restest

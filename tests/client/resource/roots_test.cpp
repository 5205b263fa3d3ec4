/*
 * Exercises the battle root objects and the static helpers that place, create and unload pooled
 * objects under them. The tests seed preload counts through ResourceModule and build pools on the
 * inherited pools member, then call the helpers and read the results back from the roots, the
 * pools and the log. Seeding comes first because the expectations are about counts and pools that
 * already exist. Complaints are matched by a part of their log text, so rewording those messages
 * breaks these tests.
 */
#include "ResourceFixture.h"
#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/ui/UIManager.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace restest {
namespace {
using KrelGame::QuorlActorCtrl;
using KrelGame::QuorlBattleEngine;

class RootsTest : public ResourceFixture {};

TEST_F(RootsTest, RootsAreMadeOnceAndPersist) {
    engine::GameObject* actor = QuorlBattleEngine::GetActorRoot();
    EXPECT_EQ(actor->name(), "ActorRoot");
    EXPECT_EQ(actor->scene()->name(), "DontDestroyOnLoad");
    // The same pointer on a second call shows that the root is kept and not made again.
    EXPECT_EQ(QuorlBattleEngine::GetActorRoot(), actor);
    // Without the interface canvas template there is no interface root.
    engine::GameObject* ui = QuorlBattleEngine::GetUIRoot();
    EXPECT_EQ(ui == nullptr, UIManager::UICanvasObj() == nullptr);
    if (ui) {
        EXPECT_EQ(ui->parentObject(), UIManager::UICanvasObj());
        EXPECT_EQ(QuorlBattleEngine::GetUIRoot(), ui);
    }
    // Root types: OTHER and unknown go under the skill root.
    EXPECT_EQ(ResourceModuleHelper::GetRootGoByRootType(PoolRootType::OTHER), QuorlBattleEngine::GetSkillRoot());
    EXPECT_EQ(ResourceModuleHelper::GetRootGoByRootType(7), QuorlBattleEngine::GetSkillRoot());
    // This also holds when ui is null: a missing interface root comes back as null and is not
    // replaced by the skill root.
    EXPECT_EQ(ResourceModuleHelper::GetRootGoByRootType(PoolRootType::UI), ui);
    EXPECT_EQ(ResourceModuleHelper::GetRootGoByRootType(PoolRootType::ACTOR), actor);
}

TEST_F(RootsTest, PublicRootInANormalSceneComplainsAtEveryCall) {
    // This object stands in an ordinary scene before the getter is first called, which is the
    // state the complaint is about.
    engine::GameObject::Create("PublicPrefabRoot");
    QuorlBattleEngine::GetPublicPrefabRoot();
    QuorlBattleEngine::GetPublicPrefabRoot();
    // Two calls give two messages, so the complaint is not muted after the first one.
    EXPECT_EQ(Log().CountPart("可以被销毁，这是不被允许的！"), 2u);
}

TEST_F(RootsTest, ActorsAreScaledTurnedLayeredAndReturnToTheirPool) {
    ResourceModule::AddIfNotPreload("Hero", false);
    pools->CreatePool("Hero", MakeTemplate("Hero"), 0, false, QuorlBattleEngine::GetActorRoot(), 10);
    struct Case {
        int scale;
        float dx, dy;
        float expectScale;
        engine::Vector3 facing;
    };
    // The scale is a percentage, so 150 gives 1.5. The direction pair lies on the ground plane: dx
    // goes to x and dy to z, so (0, 1) faces forward and (1, 0) faces right.
    for (const Case& c : {Case{100, 0, 1, 1.0f, engine::Vector3::forward}, Case{150, 1, 0, 1.5f, engine::Vector3::right}}) {
        QuorlActorCtrl* a = ResourceModuleHelper::LoadPrefabSyncAndCreateActorCtrl(3, 4, 1, 2, 3, c.dx, c.dy, "Hero",
                                                                                   c.scale, "Default");
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->transform()->localScale().x, c.expectScale);
        const engine::Vector3 f = a->transform()->forward();
        EXPECT_NEAR(f.x, c.facing.x, 1e-4);
        EXPECT_NEAR(f.z, c.facing.z, 1e-4);
        EXPECT_EQ(a->FormationID, 3);
        EXPECT_EQ(a->ForceID, 4);
        EXPECT_EQ(a->BornPosition(), engine::Vector3(1, 2, 3));
        EXPECT_TRUE(a->IsInitialized());
        a->Release();
        EXPECT_FALSE(a->gameObject()->activeSelf());
    }
    // Both rounds released their actor before this, so a count of 1 shows that the second round
    // reused the first object.
    EXPECT_EQ(pools->GetPoolByName("Hero")->GetAllCount(), 1);

    QuorlActorCtrl* a = ResourceModuleHelper::LoadPrefabSyncAndCreateActorCtrl(0, 0, 0, 0, 0, 0, 1, "Hero", 100, "Default");
    const int before = a->gameObject()->layer();
    a->SetActorLayer("NoSuchLayer");
    // An unknown layer name leaves the object on its old layer and is only reported.
    EXPECT_EQ(a->gameObject()->layer(), before);
    EXPECT_TRUE(Log().HasPart("设置层级不正确，层级名称:NoSuchLayer不存在"));
}

TEST_F(RootsTest, ImmediateUnloadSwitchPairsAndRestores) {
    DeviceRating::EnableDelayRemove = true;
    ResourceModuleHelper::EnableUnloadImmediate(true);
    EXPECT_TRUE(ResourceModuleHelper::EnableUnloadImmediate());
    // Set to false by hand so that the true found after the restore can only be the value saved by
    // the first call. The second switch-on is unpaired: it logs and must not save this false over
    // it.
    DeviceRating::EnableDelayRemove = false;
    ResourceModuleHelper::EnableUnloadImmediate(true);
    EXPECT_EQ(Log().CountPart("开关立即卸载标记，必须配对"), 1u);
    ResourceModuleHelper::EnableUnloadImmediate(false);
    EXPECT_TRUE(DeviceRating::EnableDelayRemove);
    // The pair is already closed, so one more switch-off is unpaired too and brings the running
    // count to 2.
    ResourceModuleHelper::EnableUnloadImmediate(false);
    EXPECT_EQ(Log().CountPart("开关立即卸载标记，必须配对"), 2u);
}

TEST_F(RootsTest, ClearPoolByListDropsOneUsePerNameWithAPool) {
    ResourceModule::AddIfNotPreload("A", false);
    ResourceModule::AddIfNotPreload("A", false);
    ResourceModule::AddIfNotPreload("B", false);
    pools->CreatePool("A", MakeTemplate("A"), 1, false, engine::GameObject::Create("P"), 10);
    pools->CreatePool("B", MakeTemplate("B"), 1, false, engine::GameObject::Create("P"), 10);
    // A drops from two uses to one and keeps its pool. B drops from one to none and loses its
    // pool. C has neither a count nor a pool and is passed over.
    ResourceModuleHelper::GetInst()->ClearPoolByList({"A", "B", "C"});
    EXPECT_EQ(ResourceModule::GetPreloadCount("A")->count, 1);
    EXPECT_TRUE(pools->CheckPoolExist("A"));
    EXPECT_FALSE(pools->CheckPoolExist("B"));
    // The helper's variant argument is ignored.
    EXPECT_EQ(ResourceModuleHelper::LoadVariantConfigBytes("x", "a"), ResourceModuleHelper::LoadVariantConfigBytes("x", "b"));
}

}  // namespace
}  // namespace restest

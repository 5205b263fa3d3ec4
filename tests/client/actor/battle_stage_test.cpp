// The battle stage: camera nodes and the camera cache, the public root's check, the override scene, clearing and
// releasing with timelines running, the formation table and folder listings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/actor/Battle/QuorlBattleVersion.h"
#include "client/scene/Camera/BattleCamera.h"
#include "client/scene/Camera/TouchCamera.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "tests/client/actor/TimelineFixture.h"
#include "tests/support/TempDir.h"

namespace krel::test {
namespace {

using KrelGame::FormationLookupError;
using KrelGame::QuorlBattleEngine;
using KrelGame::QuorlBattleFormation;
using KrelGame::QuorlCmtTimeLineCtrl;
using engine::Vector3;

// Exercises the static battle stage calls against small scenes built by hand, and reads the
// outcome from the log, the camera components and the formation table. Tests call Start first,
// then create the nodes that the stage looks up by name. The camera rig is built on request, so
// its absence, loss and replacement can be tested too. Later tests stop and clear running
// timelines, fill the formation table directly or from scene nodes, and let a lookup fail inside a
// timeline frame. The folder listing is tested without the engine fixture.
class BattleStageTest : public TimelineFixture {
protected:
    // "BattleCamera/CameraNode/Camera/RealCamera" with both camera components, and camera nodes under the root.
    engine::GameObject* MakeRig(std::initializer_list<const char*> nodes) {
        engine::GameObject* root = engine::GameObject::Create("BattleCamera");
        engine::Transform* parent = root->transform();
        for (const char* name : {"CameraNode", "Camera", "RealCamera"}) {
            engine::GameObject* go = engine::GameObject::Create(name);
            go->transform()->SetParent(parent, false);
            parent = go->transform();
        }
        battle = parent->gameObject()->AddComponent<BattleCamera>();
        touch = parent->gameObject()->AddComponent<TouchCamera>();
        for (const char* name : nodes) engine::GameObject::Create(name)->transform()->SetParent(root->transform(), false);
        return root;
    }
    BattleCamera* battle = nullptr;
    TouchCamera* touch = nullptr;
};

TEST_F(BattleStageTest, CameraNodesAreChosenByIdWithTheirLargeVariants) {
    Start();
    engine::GameObject* root = MakeRig({"Node3_SelfRangeAttack", "Node8_selfPos3_Huge"});
    // Position 4 has no node name for these flags, so it is reported as out of range and the
    // target stays null. Position 8 has a name but no such node in this rig, which gives a
    // different message. With the last flag set, 8 finds its Huge node.
    QuorlBattleEngine::CameraLookAtPos(4, false, false);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[CameraLookAtPos]pos is out of range4"));
    EXPECT_EQ(battle->_target.Get(), nullptr);
    QuorlBattleEngine::CameraLookAtPos(8, false, false);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[GetBattleCamera]no target pos:8"));
    QuorlBattleEngine::CameraLookAtPos(8, false, true);
    EXPECT_EQ(battle->_target.Get(), root->transform()->Find("Node8_selfPos3_Huge"));
    QuorlBattleEngine::CameraLookAtPos(3, true, false);
    EXPECT_EQ(battle->_target.Get(), root->transform()->Find("Node3_SelfRangeAttack"));
    for (int id : {0, 11, -1}) QuorlBattleEngine::CameraLookAtPos(id, false, false);
    // Position 4 from the start plus 0, 11 and -1 make four; the missing node for 8 is not counted
    // here.
    EXPECT_EQ(log->CountPart("[CameraLookAtPos]pos is out of range"), 4u);

    // The actor look follows the battle camera only while it is enabled.
    QuorlBattleEngine::CameraLookAtActor(owner->GetComponent<KrelGame::QuorlActorCtrl>(), false);
    EXPECT_EQ(battle->_target.Get(), owner->transform());
    QuorlBattleEngine::ActiveBattleCamera(false);
    EXPECT_FALSE(battle->enabled());
    QuorlBattleEngine::CameraLookAtActor(target->GetComponent<KrelGame::QuorlActorCtrl>(), false);
    // The second look came while the battle camera was disabled, so the target is still the owner.
    EXPECT_EQ(battle->_target.Get(), owner->transform());
    QuorlBattleEngine::ActiveTouchCamera(true);
    EXPECT_TRUE(touch->isActive);
}

TEST_F(BattleStageTest, AMissingRigIsReportedAndADestroyedOneIsFoundAgain) {
    Start();
    QuorlBattleEngine::ActiveTouchCamera(true);  // nothing cached: nothing happens
    EXPECT_EQ(QuorlBattleEngine::GetBattleCameraRoot(), nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[GetBattleCameraRoot]no BattleCamera node in this scene"));
    QuorlBattleEngine::CameraLookAtPos(2, false, false);
    // Without a root the call ends before it reports anything under its own prefix.
    EXPECT_EQ(log->CountPart("[CameraLookAtPos]"), 0u);

    engine::GameObject* bare = engine::GameObject::Create("BattleCamera");
    // The root is returned even though the nodes below it are missing; that only adds an error to
    // the log.
    EXPECT_EQ(QuorlBattleEngine::GetBattleCameraRoot(), bare);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[GetBattleCamera]no BattleCamera/CameraNode/Camera node in this scene"));
    // The rig built next has the same root name, so this one must be gone at once or a lookup by
    // name could still find it.
    engine::Object::DestroyImmediate(bare);

    MakeRig({});
    BattleCamera* first = battle;
    ASSERT_NE(QuorlBattleEngine::GetBattleCameraRoot(), nullptr);
    // Asking for the root also fills the camera cache, which is what the calls that switch the
    // cameras work on.
    EXPECT_EQ(QuorlBattleEngine::m_kBattleCamera.Get(), first);
    engine::Object::DestroyImmediate(engine::GameObject::Find("BattleCamera"));
    MakeRig({});
    // The cache now refers to a destroyed camera. The call has to notice this and search again, or
    // the switch below would not reach the new rig.
    ASSERT_NE(QuorlBattleEngine::GetBattleCameraRoot(), nullptr);
    EXPECT_EQ(QuorlBattleEngine::m_kBattleCamera.Get(), battle);
    EXPECT_NE(battle, nullptr);
    QuorlBattleEngine::ActiveBattleCamera(false);
    EXPECT_FALSE(battle->enabled());
}

TEST_F(BattleStageTest, APublicRootInANormalSceneIsReportedAtEveryCallWithItsName) {
    Start();
    engine::GameObject* placed = engine::GameObject::Create("SharedPools");
    QuorlBattleEngine::PublicPrefabRootName = "SharedPools";
    EXPECT_EQ(QuorlBattleEngine::GetPublicPrefabRoot(), placed);
    EXPECT_EQ(QuorlBattleEngine::GetPublicPrefabRoot(), placed);
    // The logged text says that SharedPools can be destroyed, which is not allowed. Two calls give
    // two messages, so the check is repeated even when the root was already found, and the object
    // is returned all the same.
    EXPECT_EQ(log->CountPart("SharedPools可以被销毁，这是不被允许的！"), 2u);
}

TEST_F(BattleStageTest, TheOverrideSceneHidesTheOneItReplacesAndIsResetOnlyByItsOwner) {
    Start();
    engine::GameObject* a = engine::GameObject::Create("SceneA");
    engine::GameObject* b = engine::GameObject::Create("SceneB");
    QuorlBattleEngine::SetOverrideScene(a);
    QuorlBattleEngine::SetOverrideScene(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    // Scene a was replaced by b and no longer owns the override, so its late reset must not remove
    // b.
    QuorlBattleEngine::ResetOverrideScene(a);
    EXPECT_EQ(QuorlBattleEngine::OverrideSceneModel(), b);
    QuorlBattleEngine::ResetOverrideScene(b);
    EXPECT_EQ(QuorlBattleEngine::OverrideSceneModel(), nullptr);
}

TEST_F(BattleStageTest, ClearAndReleaseStopTheTimelinesFirst) {
    AddTemplate("TL_Run", {{"Length", 30}}, {{"r", 0, 1}});
    Start();
    QuorlCmtTimeLineCtrl* t = Play("TL_Run");
    ASSERT_NE(t, nullptr);
    int done = 0;
    t->CompleteCallFunc = [&] { ++done; };
    QuorlBattleEngine::Release();
    // Release ends a running timeline through its normal completion, so the callback runs exactly
    // once.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->gameObject()->activeSelf());
    // Playing again succeeds, which shows that Release leaves the stage usable; Clear below also
    // empties the pool module.
    ASSERT_NE(Play("TL_Run"), nullptr);
    QuorlBattleEngine::Clear();
    EXPECT_EQ(KrelGame::Resource::ResourceModule::GetPoolModule()->PoolCount(), 0u);
    EXPECT_TRUE(QuorlBattleEngine::OnStop.Empty());
    // The order inside Clear matters: a timeline stopped after its pool was removed could not be
    // returned in the normal way.
    EXPECT_EQ(log->CountPart("bypass Release"), 0u) << "stopped before their pools went";
    // A timeline whose pool is gone is not handed to it.
    QuorlCmtTimeLineCtrl* again = Play("TL_Run");
    ASSERT_NE(again, nullptr);
    KrelGame::Resource::ResourceModule::GetPoolModule()->Clear(false, "TL_Run");
    again->Stop();
    Steps(1);
}

TEST_F(BattleStageTest, FormationSlotsKeepTheirFirstPlaceAndUnknownLookupsFail) {
    Start();
    using F = QuorlBattleFormation;
    // The arguments are side, id, column, row and then x, y, z. Id 1 of side 1 therefore stands in
    // column 1, row 1.
    F::SetFormationPos(1, 1, 1, 1, 0, 0, 0);
    F::SetFormationPos(1, 2, 2, 1, 2, 0, 0);
    F::SetFormationPos(1, 3, 1, 2, 0, 0, 4);
    F::SetFormationPos(1, 3, 3, 2, 6, 0, 4);  // id 3 keeps (1, 2); the place (3, 2) gets id 3
    F::SetFormationPos(2, 1, 1, 1, 0, 0, 10);
    EXPECT_EQ(F::GetFormationPos(1, 3), Vector3(0, 0, 4));
    // Row and column lists depend on the formation size, so until it is set the result is null,
    // not an error.
    EXPECT_EQ(F::GetSameRowIds(1), nullptr) << "no size yet";
    F::SetFormationSize(2, 3, 6);
    ASSERT_NE(F::GetSameRowIds(3), nullptr);
    // Row 2 has id 3 in column 1, nothing in column 2 and id 3 again in column 3. An empty place
    // is listed as 0, so the position in the list still tells the column.
    EXPECT_EQ(*F::GetSameRowIds(3), (std::vector<int32_t>{3, 0, 3}));
    EXPECT_EQ(*F::GetSameRowIds(1), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(*F::GetSameColIds(1), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(F::DefaultDis(), 6.0f);
    // Id 2 stands in row 1, and the front is column 1 of that row, at (0, 0, 0).
    EXPECT_EQ(F::GetColumnFrontPos(1, 2), Vector3(0, 0, 0));
    // The mean of four places, including the second one given to id 3: x = (0 + 2 + 0 + 6) / 4 = 2
    // and z = (0 + 0 + 4 + 4) / 4 = 2.
    EXPECT_EQ(F::GetFormationCenterPos(1), Vector3(2, 0, 2));
    // An unknown side yields zero here, while the lookups below throw.
    EXPECT_EQ(F::GetFormationCenterPos(9), Vector3(0, 0, 0));
    EXPECT_THROW(F::GetFormationPos(1, 7), FormationLookupError);
    EXPECT_THROW(F::GetFormationPos(5, 1), FormationLookupError);
    // The column and row of an id are shared by both sides: id 2 means column 2, row 1, a place
    // that side 2 was not given.
    EXPECT_THROW(F::GetFormationPos(2, 2), FormationLookupError) << "side 2 has no column 2";
    EXPECT_THROW(F::GetColumnFrontPos(2, 3), FormationLookupError) << "side 2 has no row 2";
    EXPECT_THROW(F::GetRowCenter(1, 3), FormationLookupError) << "column 2 has no row 2";
    EXPECT_THROW(F::GetSameRowIds(8), FormationLookupError);
    // Side 2 has just column 1, at z = 10. Columns it lacks entirely add nothing but still count,
    // so the sum is divided by 3. A column that exists without the wanted row throws instead, as
    // for id 3 above.
    EXPECT_EQ(F::GetRowCenter(2, 1), Vector3(0, 0, 10.0f / 3));
}

TEST_F(BattleStageTest, TheAuthoringHelperReadsTheSceneSlots) {
    Start();
    engine::GameObject* formation = engine::GameObject::Create("Formation_01");
    const std::pair<const char*, Vector3> slots[] = {{"Self_01", {0, 0, 0}},  {"Self_02", {0, 0, 2}},
                                                     {"Self_03", {2, 0, 2}},  {"Enemy_01", {0, 0, 8}},
                                                     {"Enemy_02", {0, 0, 10}}};
    for (auto& [name, pos] : slots) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(formation->transform(), false);
        go->transform()->SetPosition(pos);
    }
    QuorlBattleFormation::EditorSetFormation();
    // The logged text says that the node cannot be found. Enemy_03 is left out on purpose, and the
    // other slots must still be read.
    EXPECT_TRUE(log->Has(engine::LogType::Error, "找不到节点：Formation_01/Enemy_03"));
    EXPECT_EQ(QuorlBattleFormation::PlayerForce(), 1);
    // Matches the distance between the two first slots, from z = 0 to z = 8.
    EXPECT_EQ(QuorlBattleFormation::DefaultDis(), 8.0f);
    EXPECT_EQ(QuorlBattleFormation::GetFormationPos(2, 2), Vector3(0, 0, 10));
    // Self_02 and Self_03 both lie at z = 2 and share a row, and its third column is empty.
    EXPECT_EQ(*QuorlBattleFormation::GetSameRowIds(3), (std::vector<int32_t>{2, 3, 0}));
}

TEST_F(BattleStageTest, AFormationFailureInsideAFrameRepeatsTheFrame) {
    AddTemplate("TL_Formation", {{"Length", 30}}, {{"f", 0.1f, 1}});
    Start();
    // Side 4 has no entries, so the lookup throws out of the command's play hook while the
    // timeline is handling a frame.
    ProbeCommand::onPlay = [](ProbeCommand*) { QuorlBattleFormation::GetFormationPos(4, 4); };
    QuorlCmtTimeLineCtrl* t = Play("TL_Formation");
    ASSERT_NE(t, nullptr);
    Ticks(3);
    EXPECT_EQ(t->GetCurrentFrame(), 3);
    // The timeline catches the failure and logs it once; after three ticks it still stands at
    // frame 3 and goes on from there.
    EXPECT_EQ(log->CountPart("[QuorlCmtTimeLineCtrl]TL_Formation(Clone) error"), 1u);
    // Either message will do, since the test does not fix whether the side or the id is looked up
    // first.
    EXPECT_TRUE(log->Has(engine::LogType::Exception, "[QuorlBattleFormation]no force 4") ||
                log->Has(engine::LogType::Exception, "[QuorlBattleFormation]no formation id 4"));
    // The command was already running when it failed: the repeated frame goes on.
    Ticks(1);
    EXPECT_EQ(t->GetCurrentFrame(), 4);
    t->Stop();
}

TEST(BattleVersion, ListsTheFilesOfAFolderAndRaisesForAMissingOne) {
    krel::test::TempDir dir("krel-version-");
    std::filesystem::create_directories(std::filesystem::path(dir.str()) / "sub");
    // Written as b before a, while the expected list is sorted by name. The folder "sub" must not
    // appear in it, and the entries carry the base path.
    for (const char* name : {"b.txt", "a.bytes"}) std::ofstream(std::filesystem::path(dir.str()) / name) << "x";
    const std::string base = dir.str();
    EXPECT_EQ(KrelGame::QuorlBattleVersion::GetPathFileList(base),
              (std::vector<std::string>{(std::filesystem::path(base) / "a.bytes").string(),
                                        (std::filesystem::path(base) / "b.txt").string()}));
    // A missing folder raises an error instead of giving an empty list, so callers can tell the
    // two apart.
    EXPECT_THROW(KrelGame::QuorlBattleVersion::GetPathFileList(base + "/missing"), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace krel::test

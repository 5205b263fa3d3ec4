// The camera module over the sample's rig: capture, the late tick, camera
// switches, the world/local conversions, drawing off and on, animation
// ownership and the script surface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "CameraFixture.h"
#include "client/scene/Camera/CameraMode.h"
#include "client/scene/Camera/ResetCameraTransform.h"
#include "client/script/Lua/LuaBinder.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/lua/LuaState.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Runs the camera module against a sample rig and checks how stored values reach the scene.
// Setters such as SetPos, SetRot and SetFov fill the module's own fields, and Step() lets the late
// tick copy them to the active virtual camera, after which the brain moves the rendering camera.
// Tests that need ticks call Start() and then Step() once, because the first tick is spent finding
// the virtual camera. Tests of the rig, the drawing mask and animation ownership work on
// CameraModule::Instance() directly. The last two tests repeat part of this from Lua.
class CameraModuleTest : public CameraFixture {};

TEST_F(CameraModuleTest, BuildsThePersistentRigFromTheBuiltInTemplate) {
    CameraModule* m = CameraModule::Instance();
    // Generate() hands back the instance that already exists, so either call may come first.
    EXPECT_EQ(CameraModule::Generate(), m);
    GameObject* rig = m->Rig();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->name(), "CameraRig");
    EXPECT_EQ(rig->scene()->name(), "DontDestroyOnLoad");
    ASSERT_NE(m->GetCamera(), nullptr);
    EXPECT_TRUE(m->GetCamera()->gameObject()->CompareTag("MainCamera"));
    ASSERT_NE(m->UICamera(), nullptr);
    EXPECT_TRUE(m->UICamera()->gameObject()->CompareTag("GuiCamera"));
    ASSERT_NE(m->GetBrain(), nullptr);
    EXPECT_EQ(m->GetBrain()->outputCamera(), m->GetCamera());
    EXPECT_EQ(m->GetVirtualCamera(), nullptr) << "nothing is driven before the first check";
    EXPECT_FALSE(log->Has(engine::LogType::Error, "[CameraModule]:缺少项目基础资源 CameraRig"));

    // It survives a scene load.
    engine::Scene* before = engine::SceneManager::GetActiveScene();
    // The new scene becomes active before the old one is unloaded. The rig sits in the persistent
    // scene, so unloading the scene that was active when it was built must leave its pointer
    // valid.
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Next"));
    engine::SceneManager::UnloadSceneImmediate(before);
    EXPECT_EQ(m->Rig(), rig);
    EXPECT_NE(m->GetCamera(), nullptr);

    // The game manager registers the same object.
    Start();
    EXPECT_EQ(gm->GetGameModule("CameraModule"), m);
}

TEST_F(CameraModuleTest, MissingRigIsReportedAndTheModuleWorksOnStoredValues) {
    // The root is redirected before Instance() runs, because building the module is what looks up
    // the rig: the error is in the log as soon as Instance() returns.
    engine::Resources::SetRoot(SourceDir() + "/tests/client/scene");
    CameraModule* m = CameraModule::Instance();
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[CameraModule]:缺少项目基础资源 CameraRig"));
    EXPECT_EQ(m->GetCamera(), nullptr);
    EXPECT_FALSE(m->CheckCameraChange());
    // With no camera there is no parent to convert through, so Pos reads back exactly as stored. A
    // parent write has nowhere to land, and the parent getters answer zero.
    m->SetPos({1, 2, 3});
    ExpectNear(m->Pos(), {1, 2, 3});
    m->SetParentPos({4, 5, 6});
    ExpectNear(m->ParentPos(), {0, 0, 0});
    ExpectNear(m->ParentScale(), {0, 0, 0});
    m->OnLateUpdate();
    m->ActiveCamera(false);
    // A cache of 0 means no mask is saved. Switching off without a camera must leave it so.
    EXPECT_EQ(m->m_iMaskCache, 0);
}

TEST_F(CameraModuleTest, LateTickAppliesThePoseAndTheRenderingCameraShowsItInThatFrame) {
    CameraModule* m = Start();
    Step();  // the first late tick finds the rig's virtual camera and applies nothing
    ASSERT_EQ(m->GetVirtualCamera(), RigVcam());
    EXPECT_EQ(m->GetVCamTransform(), RigVcam()->transform());
    // Finding the camera also captures its lens, so Fov starts from the rig's 40 and not from a
    // default that the next tick would write over it.
    EXPECT_FLOAT_EQ(m->Fov(), 40);

    // Parent position and rotation wait for the tick, hence the Step() before the pose is written.
    // Without it SetPos would convert through the parent's old place and the local result below
    // would differ.
    m->SetParentPos({0, 10, 0});
    m->SetParentRot(Quaternion::Euler(0, 90, 0));
    Step();
    // Converted through the parent as it stands at the write.
    m->SetPos({1, 12, 3});
    m->SetRot(Quaternion::Euler(10, 20, 0));
    m->SetFov(30);
    m->SetFovOffset(5);
    Step();
    Transform* vcam = RigVcam()->transform();
    ExpectNear(vcam->parent()->localPosition(), {0, 10, 0});
    // World {1, 12, 3} less the parent's {0, 10, 0} is {1, 2, 3}; undoing the 90 degree turn about
    // y gives local {-3, 2, 1}.
    ExpectNear(vcam->localPosition(), Quaternion::Inverse(Quaternion::Euler(0, 90, 0)) * Vector3{1, 2, 3});
    ExpectNear(vcam->position(), {1, 12, 3});
    // Lens value is Fov plus FovOffset: 30 + 5.
    EXPECT_FLOAT_EQ(RigVcam()->fieldOfView(), 35);
    // The brain ran after the late pass: the real camera shows this frame's pose.
    ExpectNear(m->GetCamera()->transform()->position(), vcam->position());
    ExpectSameRotation(m->GetCamera()->transform()->rotation(), vcam->rotation());
    EXPECT_FLOAT_EQ(m->GetCamera()->fieldOfView(), 35);
}

TEST_F(CameraModuleTest, WorldValuesReadBackThroughAMovedAndTurnedParent) {
    CameraModule* m = Start();
    Step();
    m->SetParentPos({3, -2, 5});
    m->SetParentRot(Quaternion::Euler(0, 45, 30));
    Step();
    const Vector3 pos{7, 8, -9};
    const Quaternion rot = Quaternion::Euler(-20, 130, 5);
    m->SetPos(pos);
    m->SetRot(rot);
    // Read before any tick: SetPos turned the world value into a local one and Pos() turns it back
    // through the same parent. The wider tolerance covers the rounding of that round trip.
    ExpectNear(m->Pos(), pos, 1e-3f);
    ExpectSameRotation(m->Rot(), rot);
    ExpectNear(m->ParentPos(), {3, -2, 5});
    ExpectSameRotation(m->ParentRot(), Quaternion::Euler(0, 45, 30));
    Step();
    ExpectNear(RigVcam()->transform()->position(), pos, 1e-3f);
    ExpectSameRotation(RigVcam()->transform()->rotation(), rot);

    // Unlike parent position and rotation, scale is written straight to the transform, so no
    // Step() is needed before the check.
    m->SetParentScale({2, 2, 2});
    ExpectNear(RigVcam()->transform()->parent()->localScale(), {2, 2, 2}, 1e-4f, "at once");
    ExpectNear(m->ParentScale(), {2, 2, 2});
}

TEST_F(CameraModuleTest, ACameraWithoutParentIgnoresParentWritesAndKeepsPosAsStored) {
    CameraModule* m = Start();
    Step();
    // Created at the scene root, so it has no parent. Priority 50 outranks the rig camera, and the
    // next Step() is the one that switches to it.
    auto* lone = GameObject::Create("Lone")->AddComponent<engine::VirtualCamera>();
    lone->SetPriority(50);
    lone->transform()->SetLocalPosition({1, 1, 1});
    Step();
    ASSERT_EQ(m->GetVirtualCamera(), lone);
    m->SetParentPos({9, 9, 9});
    ExpectNear(m->ParentPos(), {0, 0, 0});
    ExpectNear(m->ParentScale(), {0, 0, 0});
    m->SetParentScale({3, 3, 3});
    ExpectSameRotation(m->ParentRot(), Quaternion::identity);
    m->SetPos({4, 5, 6});
    // Without a parent, world and local values are the same and nothing is converted.
    ExpectNear(m->Pos(), {4, 5, 6});
    Step();
    ExpectNear(lone->transform()->position(), {4, 5, 6});
    // The parent scale of 3 must be dropped, not applied to the camera itself.
    ExpectNear(lone->transform()->localScale(), {1, 1, 1});
}

TEST_F(CameraModuleTest, SwitchSkipsOneTickRestoresTheLeftCameraAndCapturesTheNewOne) {
    CameraModule* m = Start();
    Step();
    // Kept now, because after the switch GetVCamTransform() returns the other camera's transform.
    Transform* first = RigVcam()->transform();
    // Drives the first camera away from its captured {0, 0, 0}, so that the restore at the switch
    // is visible.
    m->SetPos({0, 0, 4});
    Step();
    ExpectNear(first->localPosition(), {0, 0, 4});

    // Values written for the old camera, then the brain switches to the
    // "RealCamera" one, whose camera transform is its parent.
    Transform* pivot = Named("PivotParent/CameraPivot");
    pivot->SetLocalPosition({7, 0, 0});
    RealCameraVcam()->SetFieldOfView(33);
    // These writes are still pending when the switch happens. They belong to the old camera and
    // must be discarded: position and Fov are replaced by the captured {7, 0, 0} and 33, and the
    // offsets go back to zero.
    m->SetPos({5, 5, 5});
    m->SetParentPosOffset({0, 1, 0});
    m->SetFovOffset(5);
    RealCameraVcam()->SetPriority(20);
    Step();
    ASSERT_EQ(m->GetVirtualCamera(), RealCameraVcam());
    EXPECT_EQ(m->GetVCamTransform(), pivot);
    EXPECT_EQ(m->GetVirtualCameraObject(), pivot->gameObject());
    ExpectNear(pivot->localPosition(), {7, 0, 0}, 1e-4f, "nothing applied in the switch frame");
    ExpectNear(m->m_kPos, {7, 0, 0});
    EXPECT_FLOAT_EQ(m->Fov(), 33);
    ExpectNear(m->ParentPosOffset(), {0, 0, 0});
    EXPECT_EQ(m->FovOffset(), 0);
    ExpectNear(first->localPosition(), {0, 0, 0}, 1e-4f, "the left camera got its saved pose back");
    EXPECT_EQ(m->GetResetCameraTransform(), pivot->GetComponent<ResetCameraTransform>());

    // Back again: the rig camera's transform carries its own saver.
    RealCameraVcam()->SetPriority(5);
    // Called without a Step(), the check itself notices the new priority. It reports a change
    // once; the second call finds the same camera and returns false.
    EXPECT_TRUE(m->CheckCameraChange());
    EXPECT_FALSE(m->CheckCameraChange());
}

TEST_F(CameraModuleTest, ResetCameraTransformRestoresOncePerSave) {
    auto* go = GameObject::Create("Cam");
    auto* reset = go->AddComponent<ResetCameraTransform>();
    go->transform()->SetLocalPosition({1, 0, 0});
    reset->Save();
    go->transform()->SetLocalPosition({2, 0, 0});
    reset->Reset();
    ExpectNear(go->transform()->localPosition(), {1, 0, 0});
    go->transform()->SetLocalPosition({3, 0, 0});
    reset->Reset();
    ExpectNear(go->transform()->localPosition(), {3, 0, 0}, 1e-4f, "a second Reset does nothing");
}

TEST_F(CameraModuleTest, DisabledModuleMovesOnlyTheParentAndNotTheListener) {
    CameraModule* m = Start();
    AudioManager* audio = Audio();
    Step();
    m->SetParentPos({0, 5, 0});
    Step();
    m->Enable = false;
    // Converted while the parent is still at y = 5, so world {1, 6, 0} is stored as local {1, 1,
    // 0}. The parent write that follows does not alter that stored value.
    m->SetPos({1, 6, 0});
    m->SetParentPos({0, 6, 0});
    m->SetParentPosOffset({0, 0, 1});
    // A marker value: if the disabled tick still moved the listener, {-1, -1, -1} would be
    // overwritten.
    audio->SetAudioListenerPosCameraModule({-1, -1, -1});
    Step();
    Transform* vcam = RigVcam()->transform();
    // The parent still receives position plus offset, {0, 6, 0} + {0, 0, 1}.
    ExpectNear(vcam->parent()->localPosition(), {0, 6, 1});
    ExpectNear(vcam->localPosition(), {0, 0, 0});
    ExpectNear(audio->CameraListenerPos(), {-1, -1, -1});

    // Enabling applies the pose that was stored meanwhile. With the parent now at {0, 6, 1} the
    // camera stands at world {1, 7, 1}, while the listener is given the local {1, 1, 0}.
    m->Enable = true;
    Step();
    ExpectNear(vcam->localPosition(), {1, 1, 0});
    ExpectNear(audio->CameraListenerPos(), {1, 1, 0}, 1e-4f, "the stored local value, unchanged");
}

TEST_F(CameraModuleTest, CameraAnimationOwnership) {
    CameraModule* m = CameraModule::Instance();
    int a = 0, b = 0;
    m->StartCameraAnim(1, [&] { ++a; });
    m->StartCameraAnim(2, [&] { ++b; });
    EXPECT_EQ(a, 1) << "the first owner's stop action runs when the second takes over";
    // Id 1 lost ownership to id 2, so its late stop is ignored and cannot end the new owner's
    // animation.
    m->StopCameraAnim(1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(m->m_iCameraAnimID, 2);
    m->StopCameraAnim(2);
    // The first stop cleared the owner, which makes this repeat a no-op and keeps b at 1. An id of
    // 0 stands for no owner.
    m->StopCameraAnim(2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(m->m_iCameraAnimID, 0);
    // A stop action that ends its own ownership runs once.
    int c = 0;
    // The action calls back into StopCameraAnim while the module is handing over to id 4.
    // Ownership has to be released before the action runs, otherwise the nested call would run it
    // again.
    m->StartCameraAnim(3, [&] {
        ++c;
        m->StopCameraAnim(3);
    });
    m->StartCameraAnim(4, nullptr);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(m->m_iCameraAnimID, 4);
    m->StopCameraAnim(4);  // no action: skipped
}

TEST_F(CameraModuleTest, DrawingOffAndOn) {
    CameraModule* m = CameraModule::Instance();
    engine::Camera* cam = m->GetCamera();
    const int mask = cam->cullingMask();
    m->ActiveCamera(true);  // nothing saved: nothing changes
    EXPECT_EQ(cam->cullingMask(), mask);
    m->ActiveCamera(false);
    // Switching off twice must not save the mask that is now 0 over the real one, or the camera
    // would stay dark after being switched on.
    m->ActiveCamera(false);
    EXPECT_EQ(cam->cullingMask(), 0);
    EXPECT_FALSE(cam->renderPostProcessing());
    m->ActiveCamera(true);
    EXPECT_EQ(cam->cullingMask(), mask);
    EXPECT_TRUE(cam->renderPostProcessing());
    EXPECT_EQ(m->m_iMaskCache, 0);
    m->ActiveCamera(true);
    EXPECT_EQ(cam->cullingMask(), mask);
    EXPECT_FALSE(log->Has(engine::LogType::Error, "[ActiveCamera]MaskCache not zero"));

    // Off, another writer gives a mask, off again: reported, the new mask kept.
    m->ActiveCamera(false);
    // A nonzero mask while one is still cached means someone else wrote it. The newer 0x11
    // replaces the cached mask, so that is what switching on restores.
    cam->SetCullingMask(0x11);
    m->ActiveCamera(false);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[ActiveCamera]MaskCache not zero"));
    m->ActiveCamera(true);
    EXPECT_EQ(cam->cullingMask(), 0x11);

    m->ShowBlackCamera(true);
    EXPECT_TRUE(CustomRendererFeature::EnableDarkBackground);
    // The flag is static and outlives this test, so it has to be left false for whatever runs
    // next.
    m->ShowBlackCamera(false);
    EXPECT_FALSE(CustomRendererFeature::EnableDarkBackground);
}

TEST_F(CameraModuleTest, FovSaveAndDirectLensWrite) {
    CameraModule* m = Start();
    Step();
    m->SaveFov();
    EXPECT_FLOAT_EQ(m->LoadFov(), 40);
    // Writes the lens directly and leaves the module's Fov at 40, which is why the value lasts
    // just until the next applied tick.
    EXPECT_FLOAT_EQ(m->SetVirtualCameraFOV(55), 55);
    EXPECT_FLOAT_EQ(m->GetVirtualCameraFOV(), 55) << "at once";
    Step();
    EXPECT_FLOAT_EQ(m->GetVirtualCameraFOV(), 40) << "the next applied tick writes Fov + FovOffset";
}

// Adds a bound Lua state to the camera fixture, so the same module can be driven from script text
// and checked from C++.
class CameraModuleLuaTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        LuaBinder::Bind(*lua);
    }
    void TearDown() override {
        // Dropped before the base teardown, so script references to the module do not outlive the
        // objects they point to.
        lua.reset();
        CameraFixture::TearDown();
    }
    // Gives the first result as text, or an empty string if the chunk returns nothing. Chunks
    // therefore wrap their value in type() or tostring().
    std::string Run(const std::string& chunk) {
        auto r = lua->DoStringResults(chunk);
        return r.empty() ? "" : r[0].ToString();
    }
    std::unique_ptr<engine::lua::LuaState> lua;
};

// Member names are tested by reading them with a dot, which does not call them. For hidden members
// the read itself must raise an error: pcall catches it, and the extra parentheses keep just its
// first result, so "false" means the name is not reachable.
TEST_F(CameraModuleLuaTest, ScriptsReadInstanceAsAValueAndWriteThePose) {
    CameraModule* m = Start();
    Step();
    EXPECT_EQ(Run("return type(CameraModule.Instance)"), "userdata");
    EXPECT_EQ(Run("return tostring(CameraModule.Instance == CameraModule.Generate())"), "true");
    lua->DoString("CameraModule.Instance.Pos = Vector3.New(1, 2, 3) CameraModule.Instance.Fov = 25");
    ExpectNear(m->Pos(), {1, 2, 3});
    EXPECT_FLOAT_EQ(m->Fov(), 25);
    // Compared as text, so the number has to print as 2 and not as 2.0.
    EXPECT_EQ(Run("return tostring(CameraModule.Instance.Pos.y)"), "2");
    EXPECT_EQ(Run("return tostring(CameraModule.Instance.Enable)"), "true");
    EXPECT_EQ(Run("return type(CameraModule.Instance.UICamera)"), "userdata");
    EXPECT_EQ(Run("return type(CameraModule.Instance.RotOffset)"), "table");
    for (const char* member : {"GetCamera", "SaveFov", "LoadFov", "OnStart", "OnLateUpdate", "ActiveCamera",
                               "ShowBlackCamera", "PostProcessSwitch"})
        EXPECT_EQ(Run(std::string("return type(CameraModule.Instance.") + member + ")"), "function") << member;
    // Not offered to scripts.
    for (const char* hidden : {"StartCameraAnim", "StopCameraAnim", "CheckCameraChange", "GetVirtualCamera"})
        EXPECT_EQ(Run(std::string("return tostring((pcall(function() return CameraModule.Instance.") + hidden + " end)))"),
                  "false")
            << hidden;
}

TEST_F(CameraModuleLuaTest, NonFiniteValuesFromScriptsAreRefused) {
    CameraModule* m = Start();
    Step();
    // Known values go in first, so a refused write shows up as these staying in place.
    m->SetPos({1, 1, 1});
    m->SetFov(30);
    // In Lua 0/0 is NaN and 1/0 is infinity. The cases put the bad number in different components,
    // so checking x alone would not be enough. Each pairs a chunk with the start of the log line
    // it must cause.
    const struct {
        const char* chunk;
        const char* line;
    } cases[] = {
        {"CameraModule.Instance.Pos = Vector3.New(0/0, 0, 0)", "[CameraModule]Pos:"},
        {"CameraModule.Instance.ParentPos = Vector3.New(1/0, 0, 0)", "[CameraModule]ParentPos:"},
        {"CameraModule.Instance.ParentPosOffset = Vector3.New(0, -1/0, 0)", "[CameraModule]ParentPosOffset:"},
        {"CameraModule.Instance.ParentScale = Vector3.New(0, 0, 0/0)", "[CameraModule]ParentScale:"},
        {"CameraModule.Instance.Rot = Quaternion.New(0/0, 0, 0, 1)", "[CameraModule]Rot:"},
        {"CameraModule.Instance.ParentRot = Quaternion.New(0, 0/0, 0, 1)", "[CameraModule]ParentRot:"},
        {"CameraModule.Instance.Fov = 0/0", "[CameraModule]Fov:"},
        {"CameraModule.Instance.FovOffset = 1/0", "[CameraModule]FovOffset:"},
    };
    for (const auto& c : cases) {
        lua->DoString(c.chunk);
        EXPECT_TRUE(log->HasPart(c.line)) << c.chunk;
    }
    ExpectNear(m->Pos(), {1, 1, 1});
    EXPECT_FLOAT_EQ(m->Fov(), 30);
    EXPECT_EQ(m->FovOffset(), 0);
    ExpectNear(m->ParentPosOffset(), {0, 0, 0});
    ExpectNear(m->ParentScale(), {1, 1, 1});
    ExpectSameRotation(m->ParentRot(), Quaternion::identity);
    // A tick after the refusals shows that nothing non-finite was left waiting to be applied to
    // the rig.
    Step();
    ExpectNear(RigVcam()->transform()->position(), {1, 1, 1});
}

}  // namespace
}  // namespace krel::test

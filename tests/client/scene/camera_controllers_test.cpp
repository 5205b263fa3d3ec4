// Tilt, field-of-view and split-camera adaptation, the battle follow camera
// and its helpers, and the sub camera.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"
#include "client/scene/Camera/AdjustCamFovCfg.h"
#include "client/scene/Camera/AdjustCameraFovCtrl.h"
#include "client/scene/Camera/AdjustCameraLocalTransform.h"
#include "client/scene/Camera/AdjustSplitCamera.h"
#include "client/scene/Camera/BattleCamera.h"
#include "client/scene/Camera/CamCfg.h"
#include "client/scene/Camera/CameraNearPlane.h"
#include "client/scene/Camera/GravityCameraCfg.h"
#include "client/scene/Camera/SubCamera.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

class CameraControllersTest : public CameraFixture {};

// The angle to identity measures the size of a tilt whatever its axis; 0 means no tilt.
float AngleOf(Quaternion q) { return Quaternion::Angle(q, Quaternion::identity); }

TEST_F(CameraControllersTest, HeldTiltFollowsThenReturnsToIdentity) {
    // Set before Start, so the base values taken at the camera switch are x = 0 and y = 0 and the
    // first tilt is none.
    engine::Input::SetAcceleration({0, 0, -1});
    CameraModule* m = Start();
    Step(0.1);  // the switch reads the base values
    Step(0.1);
    EXPECT_LT(AngleOf(m->m_kGCamCtrl.GetGravityRotate()), 1e-3f);

    engine::Input::SetAcceleration({0.2f, -0.1f, -1});
    Step(0.1);
    const float first = AngleOf(m->m_kGCamCtrl.GetGravityRotate());
    EXPECT_GT(first, 0.5f) << "the tilt follows the change";
    // The composed rotation carries it.
    EXPECT_GT(Quaternion::Angle(RigVcam()->transform()->localRotation(), m->m_kRot), 0.5f);
    // Six seconds with an unchanged reading. The base values creep up to the reading, and as the
    // tilt comes from the difference between the two, it fades out; base_x therefore ends at 0.2.
    for (int i = 0; i < 60; ++i) Step(0.1);
    EXPECT_LT(AngleOf(m->m_kGCamCtrl.GetGravityRotate()), 0.01f) << "held still, it fades back";
    EXPECT_NEAR(m->m_kGCamCtrl.base_x, 0.2f, 1e-4);

    // A frame time of 0 changes nothing.
    engine::Input::SetAcceleration({-0.3f, 0.4f, -1});
    // One normal frame leaves the controller in the middle of a movement, so a wrong update in the
    // zero-length frame would show in the base values or the rotation.
    Step(0.1);
    // A copy by value, since the module's own controller goes on changing.
    const GravityCameraCtrl before = m->m_kGCamCtrl;
    Step(0);
    EXPECT_EQ(m->m_kGCamCtrl.base_x, before.base_x);
    EXPECT_EQ(m->m_kGCamCtrl.base_y, before.base_y);
    ExpectSameRotation(m->m_kGCamCtrl.rotate, before.rotate, 1e-6f);
}

TEST_F(CameraControllersTest, TiltStartsFromZeroAndNeedsAConfiguration) {
    GravityCameraCtrl ctrl;
    // A new controller holds a zero quaternion, which is no rotation at all. GetGravityRotate has
    // to turn that into identity before anything is multiplied by it.
    EXPECT_EQ(ctrl.rotate.w, 0);
    ExpectSameRotation(ctrl.GetGravityRotate(), Quaternion::identity);
    ctrl.OnLateUpdate();  // nothing without a configuration
    EXPECT_EQ(ctrl.rotate.w, 0);
    auto* vcam = GameObject::Create("V")->AddComponent<engine::VirtualCamera>();
    vcam->gameObject()->AddComponent<GravityCameraCfg>();
    ctrl.OnCameraChange(vcam);
    // Makes the current frame time 0, so the update called by hand below works with a blend factor
    // of 0.
    Step(0);
    ctrl.OnLateUpdate();  // all zero with factor 0: identity, not a zero quaternion
    ExpectSameRotation(ctrl.rotate, Quaternion::identity);
}

TEST_F(CameraControllersTest, FieldOfViewIsAdaptedOncePerResolutionFromTheInitialValue) {
    CameraModule* m = Start();
    Step();
    auto* a = GameObject::Create("A")->AddComponent<engine::VirtualCamera>();
    auto* b = GameObject::Create("B")->AddComponent<engine::VirtualCamera>();
    auto* cfgA = a->gameObject()->AddComponent<AdjustCamFovCfg>();
    auto* cfgB = b->gameObject()->AddComponent<AdjustCamFovCfg>();
    a->SetFieldOfView(50);
    b->SetFieldOfView(60);
    // Makes one camera current by giving it priority 100 against 0, then steps a frame so that the
    // module notices the change and runs the adaptation.
    auto live = [&](engine::VirtualCamera* v) {
        a->SetPriority(v == a ? 100 : 0);
        b->SetPriority(v == b ? 100 : 0);
        Step();
    };
    live(a);
    live(b);
    EXPECT_TRUE(cfgA->IsAdjust());
    EXPECT_TRUE(cfgB->IsAdjust());
    EXPECT_FLOAT_EQ(cfgA->InitialFov(), 50);
    EXPECT_FLOAT_EQ(cfgB->InitialFov(), 60);

    // The camera is already marked as adapted, so going live again must leave this 70 alone.
    a->SetFieldOfView(70);
    live(a);
    EXPECT_FLOAT_EQ(m->Fov(), 70) << "adapted only once per resolution";

    DeviceTool::OnResolutionChanged.Raise();
    // The raised event clears the mark, which allows one more adaptation.
    EXPECT_FALSE(cfgA->IsAdjust());
    // Going to b first makes the return to a a real camera change; a is the current camera up to
    // here.
    live(b);
    live(a);
    // The 70 set by hand is overwritten, because the adaptation starts from the recorded 50 and
    // not from the current value.
    EXPECT_FLOAT_EQ(m->Fov(), 50) << "adapted again from the recorded initial value";
    cfgA->SetInitialFov(10);
    EXPECT_FLOAT_EQ(cfgA->InitialFov(), 50) << "recorded once";

    // The adapter without a camera.
    AdjustCameraFovCtrl().OnCameraChange(nullptr);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "_kCamera == null"));
}

TEST_F(CameraControllersTest, AdaptationRate) {
    DeviceTool::realtimeResolution = {1080, 2340};
    // The rate is the reference ratio divided by the screen ratio, with 1 as its lower limit. The
    // screen ratio is 2340 / 1080 = 2.167, so this reference gives less than 1 and comes back as
    // 1.
    EXPECT_FLOAT_EQ(AdjustCameraFovCtrl::GetAdjustHFovRate(750, 1500), 1) << "the built-in reference never widens";
    EXPECT_FLOAT_EQ(AdjustCameraFovCtrl::CalculateAdaptiveFov(60), 60);
    // The reference ratio is 3, so the rate is 3 / 2.167 = 1.385.
    EXPECT_NEAR(AdjustCameraFovCtrl::GetAdjustHFovRate(3000, 1000), 3.0f / (2340.0f / 1080.0f), 1e-5);
    DeviceTool::realtimeResolution = {2340, 1080};
    // The turned screen gives the same rate, as its ratio is taken as long side over short side.
    EXPECT_NEAR(AdjustCameraFovCtrl::GetAdjustHFovRate(3000, 1000), 3.0f / (2340.0f / 1080.0f), 1e-5);
    DeviceTool::realtimeResolution = {0, 0};
    // With 0 by 0 there is no ratio to divide by, so the rate falls back to 1.
    EXPECT_FLOAT_EQ(AdjustCameraFovCtrl::GetAdjustHFovRate(3000, 1000), 1) << "no resolution yet";
}

TEST_F(CameraControllersTest, SplitCameraWidensOrNarrowsOnce) {
    struct Case {
        int w, h;
        float fov, x, width;
    };
    const float a = 1334.0f / 750.0f;
    const float wide = 2340.0f / 1080.0f;
    // The reference ratio is 1334 / 750 = 1.779. A wider screen, at 2.167, keeps its field of view
    // and gets a centred viewport of width 0.821 starting at x = 0.090. A narrower one, at 1,
    // keeps the full viewport and widens the vertical angle from 60 to about 91.5 degrees, which
    // keeps the horizontal extent of the reference.
    const Case cases[] = {
        {1334, 750, 60, 0, 1},  // the reference ratio keeps the viewport
        {750, 1334, 60, 0, 1},  // portrait counts as its inverse
        {2340, 1080, 60, (1 - a / wide) * 0.5f, a / wide},
        {1000, 1000, float(2 * std::atan(a * std::tan(30 * M_PI / 180)) * 180 / M_PI), 0, 1},
    };
    for (const Case& c : cases) {
        // The resolution and the field of view must be in place before AdjustSplitCamera is added:
        // the results are read straight afterwards, with no frame stepped in between.
        engine::Screen::SetNativeResolution(c.w, c.h);
        auto* go = GameObject::Create("Split");
        auto* cam = go->AddComponent<engine::Camera>();
        cam->SetFieldOfView(60);
        auto* split = go->AddComponent<AdjustSplitCamera>();
        EXPECT_TRUE(split->isAdjust) << c.w << "x" << c.h;
        EXPECT_NEAR(cam->fieldOfView(), c.fov, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(cam->rect().x, c.x, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(cam->rect().width, c.width, 1e-5) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(cam->rect().height, 1);
    }
}

class BattleCameraTest : public CameraFixture {
protected:
    BattleCamera* MakeBattleCamera() {
        auto* bc = GameObject::Create("BattleCamera")->AddComponent<BattleCamera>();
        // The two framings share no offset or smoothing value, so a mix-up between them shows in
        // the tests. Each lists the offset, then the rotation, and ends with the rotation
        // smoothing.
        bc->ZindletDefaultOffset_ = {{0, 3, -8}, {10, 0, 0}, 0.3f, 4};
        bc->ZindletEvolutionOffset_ = {{0, 1, -4}, {0, 20, 0}, 0.2f, 2};
        bc->PlayerTargetOffset = {0, 1, 0};
        return bc;
    }
};

TEST_F(BattleCameraTest, FramingChoiceByTarget) {
    BattleCamera* bc = MakeBattleCamera();
    auto* plain = GameObject::Create("Plain")->transform();
    auto* own = GameObject::Create("Own")->transform();
    auto* cfg = own->gameObject()->AddComponent<CamCfg>();
    cfg->offset_config = {0, 2, -6};

    // The second argument asks for the evolution framing and the third for an immediate move. A
    // target with its own CamCfg brings its own offset, and the framing's rotation and
    // PlayerTargetOffset are left out.
    bc->CameraLook(own, false, false);
    ExpectNear(bc->camera_cfg, {0, 2, -6});
    ExpectNear(bc->_rotOffset, {0, 0, 0});
    ExpectNear(bc->_posOffset, {0, 0, 0});
    // The smoothing values 0.6 and 8 come from neither of the framings set in MakeBattleCamera.
    EXPECT_FLOAT_EQ(bc->cameraPositionSmoothing, 0.6f);
    EXPECT_FLOAT_EQ(bc->cameraRotationSmoothing, 8);

    bc->CameraLook(plain, false, false);
    ExpectNear(bc->camera_cfg, {0, 3, -8});
    ExpectNear(bc->_rotOffset, {10, 0, 0});
    ExpectNear(bc->_posOffset, {0, 1, 0});

    bc->CameraLook(own, true, false);  // evolution wins over the target's own framing
    ExpectNear(bc->camera_cfg, {0, 1, -4});
    ExpectNear(bc->_rotOffset, {0, 20, 0});
    EXPECT_FLOAT_EQ(bc->cameraRotationSmoothing, 2);

    // A smoothing of 0 is raised to 0.01, because the frame time is divided by it when the camera
    // turns.
    bc->ZindletDefaultOffset_.rotationSmooth = 0;
    bc->CameraLook(plain, false, false);
    EXPECT_FLOAT_EQ(bc->cameraRotationSmoothing, 0.01f);
}

TEST_F(BattleCameraTest, ZeroRotationSmoothingTurnsByFrameTimeOverAHundredth) {
    CameraModule* m = Start();
    Step();
    BattleCamera* bc = MakeBattleCamera();
    // While enabled, the component would also turn the camera during Step, and the single turn
    // measured below would no longer be the only one.
    bc->SetEnabled(false);  // stepped by hand below
    bc->ZindletDefaultOffset_.rotationSmooth = 0;
    auto* target = GameObject::Create("T")->transform();
    target->SetPosition({5, 0, 5});
    bc->CameraLook(target, false, false);
    Step(0.004);
    const Quaternion before = m->Rot();
    // The framing's offset turned by its rotation is the direction from the camera to the target,
    // so the wanted rotation looks along it. The target's position does not matter for this.
    const Vector3 o = Quaternion::Euler(Vector3{10, 0, 0}) * Vector3{0, 3, -8};
    bc->LateUpdate();
    // The blend factor is the frame time over the smoothing, 0.004 / 0.01 = 0.4.
    ExpectSameRotation(m->Rot(), Quaternion::Lerp(before, Quaternion::LookRotation(o), 0.4f), 1e-5f);
}

TEST_F(BattleCameraTest, ImmediateLookAppliesInTheSameFrameAndContinuesWithoutAJump) {
    CameraModule* m = Start();
    Step();
    BattleCamera* bc = MakeBattleCamera();
    auto* target = GameObject::Create("T")->transform();
    target->SetPosition({0, 0, 10});
    target->gameObject()->AddComponent<CamCfg>()->offset_config = {0, 2, -6};
    // A leftover speed from earlier smoothing; the immediate look has to clear it, or the next
    // frames would drift off the spot.
    bc->cameraVelocity = {3, 3, 3};
    bc->CameraLook(target, false, true);
    // The camera stands at the target minus the offset: (0, 0, 10) - (0, 2, -6) = (0, -2, 16).
    const Vector3 d{0, -2, 16};
    ExpectNear(m->Pos(), d);
    ExpectNear(RigVcam()->transform()->position(), d, 1e-4f, "applied at once");
    ExpectNear(RigVcam()->transform()->forward(), Vector3{0, 2, -6}.normalized());
    ExpectNear(bc->cameraVelocity, {0, 0, 0});
    // The normal follow takes over here and has to find the camera already where it wants it.
    for (int i = 0; i < 5; ++i) {
        Step(1.0 / 30);
        ExpectNear(RigVcam()->transform()->position(), d, 1e-4f, "frame " + std::to_string(i));
    }

    // A destroyed target stops the follow.
    engine::Object::DestroyImmediate(target->gameObject());
    // If the follow were still running, two frames would pull the camera away from this point and
    // back towards (0, -2, 16).
    m->SetPos({1, 1, 1});
    Step(1.0 / 30);
    Step(1.0 / 30);
    ExpectNear(m->Pos(), {1, 1, 1});
}

TEST_F(BattleCameraTest, WaitsForTheGameManager) {
    BattleCamera* bc = MakeBattleCamera();
    auto* target = GameObject::Create("T")->transform();
    // There is no game manager yet, so even an immediate look finds no module. The component has
    // to keep trying and picks the module up in a frame after Start.
    bc->CameraLook(target, false, true);
    Step();
    EXPECT_EQ(bc->m_kCameraModule, nullptr);
    CameraModule* m = Start();
    Step();
    EXPECT_EQ(bc->m_kCameraModule, m);
}

TEST_F(CameraControllersTest, NearPlaneProjection) {
    auto* cam = GameObject::Create("Cam")->AddComponent<engine::Camera>();
    cam->SetNearClipPlane(0.3f);
    CameraNearPlane plane(cam);
    ExpectNear(plane.Center, {0, 0, 0.3f});
    // Points move along the camera's z axis and hit only when the plane lies ahead of them. From z
    // = -5 the way to 0.3 is 5.3, a hit; from z = 5 it would be -4.7, a miss.
    const struct {
        Vector3 point;
        bool hit;
        Vector3 projected;
    } cases[] = {
        {{1, 1, -5}, true, {1, 1, 0.3f}},
        {{0, 0, 0.3f}, false, {0, 0, 0}},  // on the plane: t = 0
        {{0, 0, 5}, false, {0, 0, 0}},     // beyond it
    };
    for (const auto& c : cases) {
        // Starts from values no case expects, so the reset to zero on a miss can be seen.
        Vector3 out{9, 9, 9};
        EXPECT_EQ(plane.ProjectPoint(c.point, out), c.hit) << c.point.z;
        ExpectNear(out, c.projected);
    }
    // With this normal the z axis runs within the plane, so there is no crossing point to compute
    // and the call has to report a miss.
    plane.NearPlane.normal = {1, 0, 0};  // an axis parallel to the plane
    Vector3 out;
    EXPECT_FALSE(plane.ProjectPoint({0, 0, -5}, out));
}

// Records its object's position in the per-frame and the late phase.
class PositionProbe : public engine::Behaviour {
public:
    void Update() override { early = transform()->position(); }
    void LateUpdate() override { late = transform()->position(); }
    Vector3 early, late;
};

TEST_F(CameraControllersTest, LocalOffsetOnlyForRendering) {
    auto* go = GameObject::Create("Shifted");
    // A turn of 90 degrees about y points the object's own z axis along world x, so the offset of
    // 2 moves it from x = 1 to x = 3.
    go->transform()->SetPositionAndRotation({1, 0, 0}, Quaternion::Euler(0, 90, 0));
    auto* adjust = go->AddComponent<AdjustCameraLocalTransform>();
    adjust->PositionOffset = {0, 0, 2};
    auto* probe = go->AddComponent<PositionProbe>();
    // Several frames show that the shift is taken back before the next Update; if it stayed, early
    // would read 3 in the second frame.
    for (int i = 0; i < 3; ++i) {
        Step();
        ExpectNear(probe->early, {1, 0, 0}, 1e-4f, "per-frame phase");
        ExpectNear(probe->late, {3, 0, 0}, 1e-4f, "late phase, along its own axes");
    }
}

class SubCameraTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        engine::LayerMask::SetLayerName(8, "Character");
        engine::LayerMask::SetLayerName(9, "EffectSkill");
        engine::LayerMask::SetLayerName(10, "Bubble3DUI");
        // "ShadowCaster" has no layer here.
        auto* go = GameObject::Create("Main");
        go->SetTag("MainCamera");
        main = go->AddComponent<engine::Camera>();
        main->SetDepth(2);
        // One listed layer is missing from the main camera's mask at the start, so the tests can
        // tell giving back every listed layer from restoring the old mask.
        mask = ~(1 << 10);  // the main camera does not draw "Bubble3DUI"
        main->SetCullingMask(mask);
    }
    engine::Camera* main = nullptr;
    int mask = 0;
};

TEST_F(SubCameraTest, SetUpCopiesTheMainCameraAndReusesTheObject) {
    main->SetFieldOfView(33);
    // An empty list leaves the built-in layer names in use.
    SubCamera* sub = SubCamera::CreateSubCamera("SubCam", {});
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->LastMainCamera(), main);
    engine::Camera* cam = sub->Sub_Camera();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 33);
    // The sub camera draws nothing until it is shown, and its depth of 2 + 1 puts it right after
    // the main camera.
    EXPECT_EQ(cam->cullingMask(), 0);
    EXPECT_EQ(cam->clearFlags(), engine::CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(cam->depth(), 3);
    EXPECT_EQ(cam->transform()->parent(), main->transform());
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    EXPECT_EQ(SubCamera::CreateSubCamera("SubCam", {}), sub) << "the inactive object is found again";
    sub->SetSubCameraClearFlags(engine::CameraClearFlags::Nothing);
    EXPECT_EQ(cam->clearFlags(), engine::CameraClearFlags::Nothing);
}

TEST_F(SubCameraTest, ShowingTakesTheListedLayersAndHidingGivesThemBack) {
    SubCamera* sub = SubCamera::CreateSubCamera("SubCam", {});
    // Bits 8, 9 and 10 are the listed names that have a layer in this fixture.
    const int listed = (1 << 8) | (1 << 9) | (1 << 10);
    sub->ShowSubCamera(true);
    // Showing twice must give the same masks as showing once, though the missing layer is reported
    // on each call.
    sub->ShowSubCamera(true);
    EXPECT_TRUE(sub->gameObject()->activeSelf());
    EXPECT_EQ(main->cullingMask(), mask & ~listed);
    EXPECT_EQ(main->cullingMask() & (1 << 10), 0) << "a listed layer it did not draw stays off";
    EXPECT_EQ(sub->Sub_Camera()->cullingMask(), listed);
    EXPECT_EQ(log->CountPart("[SubCamera]no layer named ShadowCaster"), 2u) << "skipped, not bit 31";
    EXPECT_EQ(sub->Sub_Camera()->cullingMask() & (1 << 31), 0);
    sub->ShowSubCamera(false);
    EXPECT_FALSE(sub->gameObject()->activeSelf());
    // Bit 10 is now set although the main camera did not draw it before, so hiding adds the listed
    // layers and does not bring back the earlier mask.
    EXPECT_EQ(main->cullingMask(), mask | listed) << "every listed layer is given back";
    EXPECT_EQ(sub->Sub_Camera()->cullingMask(), 0);
}

TEST_F(SubCameraTest, MainCameraPoseWithAndWithoutTheModule) {
    SubCamera* loose = SubCamera::CreateSubCamera("Loose", {"Character"});
    EXPECT_EQ(loose->m_kSubLayerNames, std::vector<std::string>{"Character"});
    // Without a module the pose goes straight to the main camera's transform.
    loose->SetMainCameraPos({1, 2, 3});
    ExpectNear(main->transform()->position(), {1, 2, 3});

    CameraModule* m = Start();
    Step();
    SubCamera* sub = SubCamera::CreateSubCamera("Moduled", {});
    // Once the module runs, a new sub camera takes the module's camera as its main one. Poses then
    // go through the module and reach the rig without waiting for a frame.
    EXPECT_EQ(sub->LastMainCamera(), m->GetCamera());
    sub->SetMainCameraPos({4, 5, 6});
    ExpectNear(m->Pos(), {4, 5, 6});
    ExpectNear(RigVcam()->transform()->position(), {4, 5, 6}, 1e-4f, "at once");
    sub->SetMainCameraRot({0, 90, 0});
    ExpectSameRotation(RigVcam()->transform()->rotation(), Quaternion::Euler(0, 90, 0));
}

}  // namespace
}  // namespace krel::test

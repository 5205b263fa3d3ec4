// The head-look camera on the virtual clock with a game manager and the camera
// rig: configurations and their holders, the zoom and its curve, blending
// between point and player configurations, the hand-over from camera
// animations, blocking colliders, and the helpers' curve evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "CameraFixture.h"
#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/BezierPoint.h"
#include "client/scene/Camera/CameraComponents.h"
#include "client/scene/Camera/HeadLookCamera.h"
#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using Cfg = HeadLookCameraConfig;

// Expected values below build on this step: a change speed of 30 covers 30 / 60 = half of the
// remaining way per frame, and 60 covers all of it.
constexpr double kDt = 1.0 / 60;
constexpr float kInstant = 1e6f;  // a speed whose step fraction is 1

// Steps a head-look camera frame by frame and compares the module's pose, and the camera's own
// intermediate values, with positions worked out from the curve or from the configuration. Rig
// builds the usual scene; tests about creation, missing parts or templates build their own.
// SetTarget chooses the configuration, the next Step blends and follows, and the checks come after
// that. The zoom percentage is static and shared by all cameras, so it is the one value that has
// to be reset around each test.
class HeadLookTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        // Zero counts as unset: the next camera created then takes its initial zoom, 50 by
        // default. A value left by an earlier test would stay and shift each position on the
        // curve.
        HeadLookCamera::m_DistancePect = 0;
    }
    void TearDown() override {
        HeadLookCamera::m_DistancePect = 0;
        CameraFixture::TearDown();
    }
    // The module with its rig driving a virtual camera, the player's holder and
    // camera on one object, and the followed player at the origin.
    void Rig() {
        module = Start();
        Step();  // the module picks up the live virtual camera
        // A failed assertion here leaves only Rig, not the test that called it, so the pointers
        // assigned below would still be null there.
        ASSERT_NE(module->GetVirtualCameraObject(), nullptr);
        GameObject* go = GameObject::Create("HeadLook");
        // The holder has to be on the object before the camera, which looks for it while being
        // added and logs a warning if there is none.
        holder = go->AddComponent<HeadLookCameraConfigObj>();
        cam = go->AddComponent<HeadLookCamera>();
        player = GameObject::Create("Player")->transform();
    }
    // Gives a world position, so it depends on where the curve root stands. Call it after the step
    // that moved the root to the look point. The direction that GetPointAt also returns is
    // dropped.
    Vector3 CurveAt(float t) {
        Vector3 dir;
        return holder->m_Curve->GetPointAt(t, dir);
    }
    // The box is 2 units wide on each side before scaling. A null tag leaves it untagged, and an
    // untagged box does not block the camera.
    GameObject* Box(const char* name, Vector3 at, const char* tag) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
        if (tag) go->SetTag(tag);
        return go;
    }
    // Returns copies, so a result kept from before a call can be compared with the curve after it.
    std::vector<Vector3> LocalPositions() {
        std::vector<Vector3> out;
        for (auto& p : holder->m_Curve->GetPoints()) out.push_back(p->localPosition());
        return out;
    }

    CameraModule* module = nullptr;
    HeadLookCameraConfigObj* holder = nullptr;
    HeadLookCamera* cam = nullptr;
    Transform* player = nullptr;
};

// ---- holders and their curve -------------------------------------------------------------------------------------

TEST_F(HeadLookTest, TheCameraGivesItsOwnHolderTheDefaultRedCurveTurnedByPitchAndYaw) {
    GameObject* go = GameObject::Create("HeadLook");
    // This child exists before the root does, so finding the root at index 0 proves that it is
    // moved to the front and not just appended.
    GameObject::Create("Earlier")->transform()->SetParent(go->transform(), false);
    holder = go->AddComponent<HeadLookCameraConfigObj>();
    EXPECT_EQ(holder->m_Config->m_Name, "HeadLook");
    EXPECT_FALSE(holder->HasCurve());
    cam = go->AddComponent<HeadLookCamera>();
    EXPECT_EQ(cam->m_ConfigPlayerObj.Get(), holder);
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 50) << "an unset shared zoom starts at the initial one";
    ASSERT_TRUE(holder->HasCurve());
    GameObject* root = holder->m_CurveRootObj.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "CurveRoot");
    EXPECT_EQ(go->transform()->GetChild(0), root->transform()) << "the root is the first child";
    ExpectSameRotation(root->transform()->localRotation(), Quaternion::Euler(30, -15, 0));
    BezierCurve* curve = holder->m_Curve.Get();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->drawColor, engine::Color(1, 0, 0, 1));
    const Vector3 at[] = {{0, 0, 0}, {0, -3, -18}, {0, 0, -30}};
    const Vector3 handle[] = {{0, 3, 4}, {0, 0, 2}, {0, -2, 0}};
    // Asserted rather than expected because the loop below indexes the points.
    ASSERT_EQ(curve->pointCount(), 3);
    for (int i = 0; i < 3; ++i) {
        BezierPoint* p = curve->GetPoints()[size_t(i)].Get();
        ExpectNear(p->localPosition(), at[i], 1e-5f, "point");
        ExpectNear(p->handle1(), handle[i], 1e-5f, "incoming handle");
        ExpectNear(p->handle2(), -handle[i], 1e-5f, "outgoing handle mirrors it");
    }
    // A shared zoom already set stays.
    HeadLookCamera::m_DistancePect = 70;
    GameObject::Create("Other")->AddComponent<HeadLookCamera>();
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 70);

    // Switching the curve off removes the root at once; curve operations then only log.
    holder->SetHasCurve(false);
    EXPECT_EQ(go->transform()->Find("CurveRoot"), nullptr);
    EXPECT_EQ(holder->m_Curve.Get(), nullptr);
    // Two calls, one log line from each, hence the count of 2 below. Neither brings the curve
    // back.
    holder->LoadToCurve({{0, 0, 0}, {0, 1, 0}});
    holder->LerpToNewCurve({{0, 0, 0}, {0, 1, 0}}, 0.5f);
    EXPECT_EQ(log->CountPart("m_HasCurve[False],m_Curve == null"), 2u);
    // On again: a fresh default curve.
    holder->SetHasCurve(true);
    ASSERT_NE(holder->m_Curve.Get(), nullptr);
    EXPECT_EQ(holder->m_Curve->pointCount(), 3);
}

TEST_F(HeadLookTest, CurveArraysLoadAndBlendOnlyWhenTheyFitTheGroups) {
    GameObject* go = GameObject::Create("HeadLook");
    holder = go->AddComponent<HeadLookCameraConfigObj>();
    holder->SetHasCurve(true);
    // With the default group size of 2 the array alternates position and first handle, so six
    // vectors describe three points. The second handle is not stored; it mirrors the first.
    const std::vector<Vector3> six = {{0, 0, 0}, {0, 1, 0}, {0, 2, -10}, {0, 0, 1}, {0, 4, -20}, {1, 0, 0}};
    holder->LoadToCurve(six);
    ASSERT_EQ(holder->m_Curve->pointCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
        ExpectNear(holder->m_Curve->GetPoints()[i]->localPosition(), six[2 * i]);
        ExpectNear(holder->m_Curve->GetPoints()[i]->handle1(), six[2 * i + 1]);
    }
    const std::vector<Vector3> before = LocalPositions();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        bool logs;
    } ignored[] = {
        {"five vectors", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, false},
        {"empty", {}, false},
        {"not a number", {{0, 0, 0}, {0, 1, 0}, {nan, 0, 0}, {0, 0, 1}}, true},
        {"infinite", {{0, 0, 0}, {0, std::numeric_limits<float>::infinity(), 0}}, true},
    };
    for (const Case& c : ignored) {
        // Cleared per case so that the count covers just the two calls below.
        log->Clear();
        holder->LoadToCurve(c.points);
        holder->LerpToNewCurve(c.points, 0.5f);
        EXPECT_EQ(LocalPositions().size(), 3u) << c.what;
        for (size_t i = 0; i < 3; ++i) ExpectNear(LocalPositions()[i], before[i], 1e-6f, c.what);
        // A count that does not fit the groups is dropped silently, while a value that is not
        // finite is logged by both calls. The bad arrays hold 2 points and 1 point against the
        // curve's 3, so the blend must test the values before it gives up over the point count.
        EXPECT_EQ(log->CountPart("not a finite number"), c.logs ? 2u : 0u) << c.what;
    }

    // The blend moves each point and handle by the fraction; another point count is ignored.
    const std::vector<Vector3> to = {{2, 0, 0}, {0, 3, 0}, {2, 2, -10}, {0, 0, 3}, {2, 4, -20}, {3, 0, 0}};
    // For the first point this gives x = (0 + 2) / 2 = 1 and a handle height of (1 + 3) / 2 = 2.
    holder->LerpToNewCurve(to, 0.5f);
    for (size_t i = 0; i < 3; ++i) {
        ExpectNear(holder->m_Curve->GetPoints()[i]->localPosition(), (six[2 * i] + to[2 * i]) * 0.5f);
        ExpectNear(holder->m_Curve->GetPoints()[i]->handle1(), (six[2 * i + 1] + to[2 * i + 1]) * 0.5f);
    }
    // Two vectors are one point, which cannot be paired with the three on the curve. Even a
    // fraction of 1 leaves the first point at x = 1.
    holder->LerpToNewCurve({{9, 9, 9}, {9, 9, 9}}, 1);
    EXPECT_EQ(holder->m_Curve->pointCount(), 3);
    ExpectNear(holder->m_Curve->GetPoints()[0]->localPosition(), {1, 0, 0});
    // A t beyond 1 counts as 1.
    holder->LerpToNewCurve(to, 7);
    ExpectNear(holder->m_Curve->GetPoints()[2]->localPosition(), to[4]);

    // Groups of three: every third vector starts a point.
    holder->CurveToConfigPetPtVNum = 3;
    // The same six vectors now make two points, starting at indices 0 and 3. The handle still
    // follows its position directly.
    holder->LoadToCurve(six);
    ASSERT_EQ(holder->m_Curve->pointCount(), 2);
    ExpectNear(holder->m_Curve->GetPoints()[1]->localPosition(), six[3]);
    ExpectNear(holder->m_Curve->GetPoints()[1]->handle1(), six[4]);
}

// The copy constructor is selective. The change speed, the zoom limits, the name and the curve
// points fall back to their defaults, so code that needs them must carry them over itself. The
// curve flag is copied without the points, which means a copy can claim a curve and hold no points
// for it.
TEST_F(HeadLookTest, ACopiedConfigurationTakesOnlyItsViewValues) {
    Cfg src;
    src.m_HeadLookCameraType = HeadLookCameraType::Area;
    src.m_CameraFOV = 60;
    src.m_Distance = 7;
    src.m_YawAngle = 10;
    src.m_PitchAngle = 20;
    src.m_CameraSpeed = 3;
    src.m_ChangeSpeed = 5;
    src.m_DistancePectMin = 40;
    src.m_CameraLookOffset = {1, 2, 3};
    src.m_AudioID = 9;
    src.m_MaxDis = 12;
    src.m_ActionTimeDelay = 2;
    src.m_DistancePect = 80;
    src.m_HasCurve = true;
    src.m_Name = "Area";
    src.CurvePoints = {{1, 1, 1}, {2, 2, 2}};
    const Cfg copy(src);
    EXPECT_EQ(copy.m_HeadLookCameraType, HeadLookCameraType::Area);
    EXPECT_EQ(copy.m_CameraFOV, 60);
    EXPECT_EQ(copy.m_Distance, 7);
    EXPECT_EQ(copy.m_YawAngle, 10);
    EXPECT_EQ(copy.m_PitchAngle, 20);
    EXPECT_EQ(copy.m_CameraSpeed, 3);
    ExpectNear(copy.CameraLookOffset(), {1, 2, 3});
    EXPECT_EQ(copy.m_AudioID, 9);
    EXPECT_EQ(copy.m_MaxDis, 12);
    EXPECT_EQ(copy.m_ActionTimeDelay, 2);
    EXPECT_TRUE(copy.m_HasCurve);
    // Defaults for the rest.
    EXPECT_EQ(copy.m_ChangeSpeed, 1);
    EXPECT_EQ(copy.m_DistancePectMin, 20);
    EXPECT_EQ(copy.m_DistancePect, 100);
    EXPECT_EQ(copy.m_Name, "");
    EXPECT_TRUE(copy.CurvePoints.empty());
}

// ---- zoom ----------------------------------------------------------------------------------------------------------

TEST_F(HeadLookTest, ZoomInputIsCappedAt100AndStopsAtTheTargetsMinimum) {
    Rig();
    cam->SetTarget(player, nullptr, false);
    cam->ChangeCameraDistanceByOffset(5000);
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 100);
    cam->ChangeCameraDistanceByOffset(-10);
    // Input is scaled down before it is applied: -10 takes 0.2 off the percentage.
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 99.8f);
    cam->ChangeCameraDistanceByOffset(-1e6f);
    // The lower limit is the minimum of the current target's configuration, here the default of
    // 20, so a target has to be set first.
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 20);
    cam->ChangeCameraDistanceByOffset(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 20) << "not a number changes nothing";
    cam->ResetDistancePect();
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 50);
    // A target whose minimum is above the shared zoom pulls it up at its change speed.
    auto area = std::make_shared<Cfg>();
    // Half the gap to 80 closes per frame: 50 + 30 * 0.5 = 65, then 65 + 15 * 0.5 = 72.5. The
    // shared percentage itself is changed, not a copy held by this camera.
    area->m_DistancePectMin = 80;
    area->m_ChangeSpeed = 30;
    cam->SetTarget(player, area, true);
    cam->tempCameraChangeSpeed = kInstant;
    Step(kDt);
    EXPECT_NEAR(HeadLookCamera::Patch_DistancePect(), 50 + 30 * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(cam->m_NowDistancePect, HeadLookCamera::Patch_DistancePect());
    Step(kDt);
    EXPECT_NEAR(HeadLookCamera::Patch_DistancePect(), 72.5f, 1e-3f) << "half the way again";
}

// ---- following -----------------------------------------------------------------------------------------------------

TEST_F(HeadLookTest, TheCameraStaysUntilTheFollowSpeedIsSetThenSitsOnTheCurveLookingAtTheLookPoint) {
    Rig();
    const Vector3 start = module->Pos();
    player->SetPosition({4, 1, -2});
    holder->m_Config->m_CameraLookOffset = {0, 1.5f, 0};
    cam->SetTarget(player, nullptr, false);
    ASSERT_NE(cam->NowConfig(), nullptr);
    // Thirty frames at speed 0 rule out a slow drift that a single frame would hide.
    Step(kDt, 30);
    ExpectNear(module->Pos(), start, 1e-3f, "the follow speed is still 0");
    EXPECT_FLOAT_EQ(module->Fov(), 45) << "the field of view is written all the same";

    cam->tempCameraChangeSpeed = kInstant;
    Step(kDt);
    // The look point is the player's position plus the configured offset: height 1 + 1.5 = 2.5.
    const Vector3 look = Vector3(4, 2.5f, -2);
    ExpectNear(cam->m_node0, look);
    ExpectNear(holder->m_CurveRootObj->transform()->position(), look, 1e-4f, "the curve is rooted at the look point");
    // The shared zoom of 50 percent is the parameter 0.5 on the curve. The expected point is then
    // lifted to the look point's height if the curve runs below it.
    Vector3 want = CurveAt(0.5f);
    want.y = std::max(want.y, look.y);
    ExpectNear(module->Pos(), want, 1e-3f);
    ExpectSameRotation(module->Rot(), Quaternion::LookRotation(look - want), 1e-4f);

    // The player walks on: the camera keeps up.
    player->SetPosition({10, 1, 5});
    Step(kDt);
    ExpectNear(cam->m_node0, {10, 2.5f, 5});
    want = CurveAt(0.5f);
    want.y = std::max(want.y, 2.5f);
    ExpectNear(module->Pos(), want, 1e-3f);
}

TEST_F(HeadLookTest, ChangeCameraImmediatelyPlacesAndTurnsInOneStepWithoutBlockingOrFieldOfView) {
    Rig();
    cam->SetTarget(player, nullptr, false);
    cam->IsUseCameraBlock = true;
    Step(kDt);  // settles the blend; the follow speed is 0, nothing moves
    const float fov = module->Fov();
    // An odd value is planted so that a write of the field of view in the immediate step would
    // show.
    module->SetFov(fov + 5);
    // A blocking box right behind the player, in the way of any destination on the curve.
    Box("Wall", {0, 2, -3}, "Block_01")->transform()->SetLocalScale({20, 4, 1});
    cam->SetChangeCameraImmediately(true);
    Step(kDt);
    EXPECT_FALSE(cam->ChangeCameraImmediately()) << "done once";
    Vector3 want = CurveAt(0.5f);
    want.y = std::max(want.y, 0.0f);
    ExpectNear(module->Pos(), want, 1e-3f);
    // The player stands at the origin, so the direction from the camera to it is simply the
    // negated destination.
    ExpectSameRotation(module->Rot(), Quaternion::LookRotation(-want), 1e-4f);
    EXPECT_FLOAT_EQ(module->Fov(), fov + 5) << "the step ends before the field of view";
    EXPECT_FALSE(cam->m_isBlock);
    ExpectNear(cam->m_startAni_StartPos, want);
}

TEST_F(HeadLookTest, FromAPointBackToThePlayerTheBlendSnapsAndTheCameraEasesFromThePointDestination) {
    Rig();
    cam->tempCameraChangeSpeed = kInstant;
    cam->SetTarget(player, nullptr, false);
    Step(kDt, 3);
    // Taken after the blend has settled; the later checks measure the way back against this
    // position.
    const Vector3 playerDest = cam->m_last_CameraDesPos;

    auto point = std::make_shared<Cfg>();
    point->m_CameraFOV = 60;
    point->m_Distance = 10;
    point->m_YawAngle = 90;
    point->m_PitchAngle = 0;
    // A change speed of 60 at 60 frames per second completes the blend in the one step below.
    point->m_ChangeSpeed = 60;  // one step
    cam->SetTarget(player, point, false);
    EXPECT_FALSE(cam->m_isPlayerConfig);
    Step(kDt);
    // Looking along +x from 10 units away at full distance percentage.
    const Vector3 pointDest = {-10, 0, 0};
    ExpectNear(cam->m_last_CameraDesPos, pointDest, 1e-3f);
    // The offset is the new destination minus the old one. It is what lets the camera ease across
    // a change of target instead of jumping.
    ExpectNear(cam->m_change_offset, pointDest - playerDest, 1e-3f);
    EXPECT_FLOAT_EQ(cam->NowConfig()->m_CameraFOV, 60);

    cam->SetTarget(player, nullptr, false);
    // SetTarget only marks the return to the player; the next step does the snap and clears the
    // mark.
    EXPECT_TRUE(cam->m_tryPlayerChangePFConfig);
    Step(kDt);
    EXPECT_FALSE(cam->m_tryPlayerChangePFConfig);
    EXPECT_FLOAT_EQ(cam->NowConfig()->m_CameraFOV, 45) << "snapped to the player's values";
    EXPECT_FLOAT_EQ(cam->NowConfig()->m_YawAngle, -15);
    // The first step lands next to the old point destination and then closes in on the curve.
    const float jump = (pointDest - playerDest).magnitude();
    // The bounds here and at the end suit an offset that loses about a sixtieth per frame: a
    // sixtieth of the jump is gone after the first step, and about 0.13 of it is left after 121
    // steps, under the limit of 0.2.
    EXPECT_LT(Vector3::Distance(cam->m_last_CameraDesPos, pointDest), jump / 30);
    float last = Vector3::Distance(cam->m_last_CameraDesPos, playerDest);
    for (int i = 0; i < 120; ++i) {
        Step(kDt);
        const float now = Vector3::Distance(cam->m_last_CameraDesPos, playerDest);
        // A strict comparison: the distance has to shrink in each frame, so an overshoot or a
        // stall fails at once with its frame number.
        EXPECT_LT(now, last) << "frame " << i;
        last = now;
    }
    EXPECT_LT(last, jump * 0.2f);
}

TEST_F(HeadLookTest, TheDestinationNeverLiesBelowTheTargetNorOnTheCurveBelowTheLookPoint) {
    Rig();
    cam->tempCameraChangeSpeed = kInstant;
    player->SetPosition({0, 5, 0});
    // A curve that dips far under the player.
    holder->LoadToCurve({{0, -20, 0}, {0, 0, 0}, {0, -20, -10}, {0, 0, 0}});
    holder->m_Config->m_CameraLookOffset = {0, 2, 0};
    cam->SetTarget(player, nullptr, false);
    Step(kDt);
    // The curve's floor is the look point, 5 + 2 = 7, and it is already applied to the stored
    // destination.
    EXPECT_FLOAT_EQ(cam->m_now_cameraDesPos.y, 7) << "the look point's height";
    EXPECT_GE(module->Pos().y, 7 - 1e-3f);

    // A point configuration that looks up from below.
    auto point = std::make_shared<Cfg>();
    point->m_PitchAngle = -40;
    point->m_ChangeSpeed = 60;
    cam->SetTarget(player, point, false);
    Step(kDt, 2);
    // For a point the stored destination stays as computed. The floor at the target's own height,
    // 5, comes in later, on the way to the module.
    EXPECT_LT(cam->m_now_cameraDesPos.y, 5) << "the point's own destination is below";
    EXPECT_NEAR(module->Pos().y, 5, 1e-3f) << "raised to the target's height";
}

TEST_F(HeadLookTest, LeavingACameraAnimationSeatsTheModuleAtTheVirtualCameraAndRampsTheSpeedOverOneSecond) {
    Rig();
    cam->SetTarget(player, nullptr, false);
    // The first argument says whether an animation is playing, and entering one switches the
    // module off. The second, on leaving, runs a follow step inside the call.
    cam->CameraAniState(true, false);
    EXPECT_FALSE(module->Enable);
    const Vector3 before = module->Pos();
    Step(kDt, 5);
    ExpectNear(module->Pos(), before, 1e-4f, "the follow step waits while the module is off");
    // The animation moves the virtual camera.
    GameObject* vcam = module->GetVirtualCameraObject();
    ASSERT_NE(vcam, nullptr);
    // A pose far from the follow position, so that seating the module there leaves a clear start
    // offset to decay.
    vcam->transform()->SetPosition({3, 8, -9});
    vcam->transform()->SetRotation(Quaternion::Euler(20, 10, 0));
    cam->CameraAniState(false, false);
    EXPECT_TRUE(module->Enable);
    ExpectNear(module->Pos(), {3, 8, -9}, 1e-3f);
    ExpectSameRotation(module->Rot(), Quaternion::Euler(20, 10, 0), 1e-4f);
    // The offset is only requested here; it is measured in the next step, when the follow
    // destination is known.
    EXPECT_TRUE(cam->m_trySetStartAniOffset);

    Step(kDt);
    EXPECT_FALSE(cam->m_trySetStartAniOffset);
    EXPECT_TRUE(cam->m_isLeaveHomeCameraAni);
    EXPECT_GE(cam->tempCameraChangeSpeed, 1);
    // The speed climbs from 1 toward 10 over a second: the first frame gives 1 + 9 / 60 = 1.15 and
    // the thirtieth 1 + 9 * 0.5 = 5.5.
    EXPECT_LE(cam->tempCameraChangeSpeed, 1.2f);
    const float offset0 = cam->m_startAni_PosOffset.magnitude();
    EXPECT_GT(offset0, 1);
    Step(kDt, 29);
    EXPECT_NEAR(cam->tempCameraChangeSpeed, 5.5f, 0.3f) << "half way after half a second";
    EXPECT_LT(cam->m_startAni_PosOffset.magnitude(), offset0) << "the start offset decays";
    // 1 + 29 + 32 = 62 frames, just past the 60 of the ramp. One more step then takes the speed
    // from the configuration.
    Step(kDt, 32);
    EXPECT_FALSE(cam->m_isLeaveHomeCameraAni) << "the ramp is over";
    Step(kDt);
    EXPECT_FLOAT_EQ(cam->tempCameraChangeSpeed, cam->NowConfig()->m_CameraSpeed);

    // Forced: the step runs at once, with the module still off.
    cam->CameraAniState(true, false);
    player->SetPosition({0, 0, 30});
    // No Step follows, so the look point can only have moved through the call itself.
    cam->CameraAniState(false, true);
    EXPECT_TRUE(module->Enable);
    ExpectNear(cam->m_node0, {0, 0, 30}, 1e-4f, "the forced step ran");
}

// ---- blocking ------------------------------------------------------------------------------------------------------

TEST_F(HeadLookTest, ABlockingColliderHoldsTheCameraAtTheHitAndKeepsItsRotationUntilTheWayIsClear) {
    Rig();
    cam->tempCameraChangeSpeed = kInstant;
    // Both speeds are set so that the camera stays instant if the step takes its speed over from
    // the configuration.
    holder->m_Config->m_CameraSpeed = kInstant;
    cam->IsUseCameraBlock = true;
    // The player stands inside its own tagged collider: rays from within it do not hit it.
    player->gameObject()->AddComponent<engine::SphereCollider>()->SetRadius(1.5f);
    player->gameObject()->SetTag("Block_01");
    cam->SetTarget(player, nullptr, false);
    Step(kDt, 2);
    EXPECT_FALSE(cam->m_isBlock);
    const Vector3 dest = cam->m_last_CameraDesPos;
    // The box below sits half way, more than 2 units from both ends. Its half diagonal is about
    // 1.73, so neither the player nor the destination can be inside it.
    ASSERT_GT(dest.magnitude(), 4);

    // An untagged box half way does not block.
    GameObject* box = Box("Rock", dest * 0.5f, nullptr);
    Step(kDt);
    EXPECT_FALSE(cam->m_isBlock);
    ExpectNear(module->Pos(), dest, 1e-3f);

    // Tagged, it does: the camera sits at the hit, between the player and the destination.
    box->SetTag("Block_01");
    // Read before the step that blocks; this is the rotation the camera must keep while it is
    // held.
    const Quaternion rot = module->Rot();
    Step(kDt);
    ASSERT_TRUE(cam->m_isBlock);
    ExpectNear(module->Pos(), cam->m_blockPos, 1e-3f);
    // The hit is on the near face of the box, so it comes before the box's centre at half the
    // distance.
    EXPECT_LT(module->Pos().magnitude(), dest.magnitude() * 0.5f);
    EXPECT_NEAR(Vector3::Angle(module->Pos(), dest), 0, 0.5f) << "on the ray toward the destination";
    ExpectSameRotation(module->Rot(), rot, 1e-5f, "kept while blocked");
    Step(kDt, 3);
    ExpectSameRotation(module->Rot(), rot, 1e-5f, "still kept");

    // The way clears: the camera turns again.
    box->transform()->SetPosition({100, 100, 100});
    player->SetPosition({1, 0, 0});
    Step(kDt);
    EXPECT_FALSE(cam->m_isBlock);
    // The look value is passed to LookRotation as a direction, not as a point.
    ExpectSameRotation(module->Rot(), Quaternion::LookRotation(cam->m_cameraLookPos), 1e-4f);
    // Switching the test off while held does not freeze the rotation either.
    box->transform()->SetPosition(dest * 0.5f + Vector3(1, 0, 0));
    Step(kDt);
    ASSERT_TRUE(cam->m_isBlock);
    // The blocked state must be cleared even when no ray is cast any more, otherwise the rotation
    // would stay locked.
    cam->IsUseCameraBlock = false;
    player->SetPosition({2, 0, 0});
    Step(kDt);
    EXPECT_FALSE(cam->m_isBlock);
    ExpectSameRotation(module->Rot(), Quaternion::LookRotation(cam->m_cameraLookPos), 1e-4f);
}

// ---- bad input -----------------------------------------------------------------------------------------------------

TEST_F(HeadLookTest, WithoutAPlayerHolderTheCameraSaysSoOnceAndWaits) {
    module = Start();
    Step(kDt);
    cam = GameObject::Create("Lonely")->AddComponent<HeadLookCamera>();
    EXPECT_EQ(log->CountPart("[HeadLookCamera]no player config holder"), 1u);
    player = GameObject::Create("Player")->transform();
    cam->SetTarget(player, nullptr, false);
    auto area = std::make_shared<Cfg>();
    // A null configuration means the player's holder, whether or not the area flag is set. With no
    // holder both calls leave target, configuration and type as they were.
    cam->SetTarget(player, nullptr, true);
    EXPECT_EQ(cam->m_Target.Get(), nullptr) << "nothing changed";
    EXPECT_EQ(cam->NowConfig(), nullptr);
    EXPECT_EQ(cam->m_LastConfigType, HeadLookCameraType::None);
    Step(kDt, 3);
    EXPECT_EQ(log->CountPart("no player config holder"), 1u) << "once";
    // Areas and points need no holder.
    cam->SetTarget(player, area, true);
    EXPECT_EQ(cam->m_LastConfigType, HeadLookCameraType::Area);
    cam->tempCameraChangeSpeed = kInstant;
    Step(kDt);
    ExpectNear(cam->m_now_cameraDesPos, {0, 0, 0}, 1e-5f, "no curve to zoom along");
    // Without a target or a module the step does nothing.
    cam->m_Target = nullptr;
    cam->FollowTarget(float(kDt), true);
    cam->FollowTarget(0, true);
    cam->FollowTarget(std::numeric_limits<float>::quiet_NaN(), true);
}

TEST_F(HeadLookTest, PlaySoundWithoutASoundManagerWarnsAndPlaysNothing) {
    holder = GameObject::Create("Area")->AddComponent<HeadLookCameraConfigObj>();
    holder->m_Config->m_AudioID = 201;
    holder->PlaySound();
    EXPECT_EQ(log->CountPart("no sound manager under \"AudioMgr\""), 1u);
    EXPECT_EQ(holder->m_SoundPlayObj.Get(), nullptr);
    holder->StopSound();
    holder->m_Config->m_AudioID = 0;
    // An id of 0 returns before the manager is looked up, so the warning count stays at 1.
    holder->PlaySound();
    EXPECT_EQ(log->CountPart("no sound manager"), 1u) << "no sound id: nothing to play";
}

// ---- templates -----------------------------------------------------------------------------------------------------

TEST_F(HeadLookTest, ATemplateSetsTheHolderAndTheCameraAndCopiesKeepTheirOwnConfigurations) {
    // The component types are registered before the template that names them is loaded.
    RegisterCameraComponents();
    auto proto = engine::Prototype::Load(R"({
      "format": "krel-template", "version": 1,
      "root": {"id": 1, "name": "Hub",
        "components": [
          {"type": "HeadLookCameraConfigObj", "id": 2, "fields": {
            "m_IsSetConfigToTarget": false, "CurveToConfigPetPtVNum": 2,
            "m_Config.m_HeadLookCameraType": 1, "m_Config.m_CameraFOV": 50, "m_Config.m_YawAngle": 45,
            "m_Config.m_CameraLookOffset": [0, 1, 0], "m_Config.m_ConstrainX": true,
            "m_Config.CurvePoints": [[0, 0, 0], [0, 1, 0], [0, 3, -12], [0, 0, 1]]}},
          {"type": "HeadLookCamera", "id": 3, "fields": {
            "m_ConfigPlayerObj": {"ref": 2}, "m_DistancePect_Init": 60, "m_ZoomScale": 0.5, "IsUseCameraBlock": true}}
        ]}})");
    ASSERT_NE(proto, nullptr);
    GameObject* hub = engine::Instantiate(proto.get());
    ASSERT_NE(hub, nullptr);
    auto* h = hub->GetComponent<HeadLookCameraConfigObj>();
    auto* c = hub->GetComponent<HeadLookCamera>();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(h->m_IsSetConfigToTarget);
    EXPECT_EQ(h->m_Config->m_HeadLookCameraType, HeadLookCameraType::Player);
    EXPECT_EQ(h->m_Config->m_CameraFOV, 50);
    EXPECT_TRUE(h->m_Config->m_ConstrainX);
    ASSERT_EQ(h->m_Config->CurvePoints.size(), 4u);
    ExpectNear(h->m_Config->CurvePoints[2], {0, 3, -12});
    // The reference to id 2 in the template has become a pointer to the holder on this instance.
    EXPECT_EQ(c->m_ConfigPlayerObj.Get(), h);
    EXPECT_EQ(c->m_ZoomScale, 0.5f);
    EXPECT_TRUE(c->IsUseCameraBlock);
    // The shared zoom was unset, so the camera took the template's initial value of 60 instead of
    // 50.
    EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 60);

    GameObject* copy = engine::Instantiate(hub);
    auto* hc = copy->GetComponent<HeadLookCameraConfigObj>();
    EXPECT_NE(hc->m_Config, h->m_Config) << "a configuration of its own";
    EXPECT_EQ(hc->m_Config->m_YawAngle, 45);
    // A cloned holder keeps its curve points although the configuration's copy constructor drops
    // them, so cloning cannot rely on that constructor alone.
    EXPECT_EQ(hc->m_Config->CurvePoints.size(), 4u);
    // The reference inside the copy leads to the copy's own holder, not back to the original.
    EXPECT_EQ(copy->GetComponent<HeadLookCamera>()->m_ConfigPlayerObj.Get(), hc);
}

// ---- evaluations ---------------------------------------------------------------------------------------------------

TEST_F(HeadLookTest, PiecewiseBezierAndTheUnusedHelpersEvaluateTheirWindows) {
    // Seven points form two cubic segments that share the point at index 3.
    const std::vector<Vector3> seven = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                                        {3, 1, 0}, {3, 2, 0}, {3, 3, 0}};
    auto cubic = [](Vector3 a, Vector3 b, Vector3 c, Vector3 d, float t) {
        const float u = 1 - t;
        return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
    };
    // The parameter spans all segments: 0.75 * 2 = 1.5 selects the second segment at its local
    // 0.5. Values outside 0 to 1 are held at the ends.
    struct Case {
        float t;
        Vector3 want;
    } cases[] = {
        {0.75f, cubic(seven[3], seven[4], seven[5], seven[6], 0.5f)},
        {0.25f, cubic(seven[0], seven[1], seven[2], seven[3], 0.5f)},
        {1.0f, seven[6]},
        {3.0f, seven[6]},
        {-2.0f, seven[0]},
        {0.0f, seven[0]},
    };
    for (const Case& c : cases) ExpectNear(HeadLookCamera::getPoint(seven, c.t), c.want, 1e-5f, std::to_string(c.t));
    // Fewer than four points make no segment, and the result is the zero vector.
    ExpectNear(HeadLookCamera::getPoint(std::vector<Vector3>(seven.begin(), seven.begin() + 3), 0.5f), {0, 0, 0});
    ExpectNear(HeadLookCamera::getPoint(seven, std::numeric_limits<float>::quiet_NaN()), seven[0]);
    // Five points: one whole segment, the extra point unused.
    ExpectNear(HeadLookCamera::getPoint(std::vector<Vector3>(seven.begin(), seven.begin() + 5), 1), seven[3]);

    // The height floor of the cubic helper; the window of four points.
    ExpectNear(HeadLookCamera::GetDesPos(5, seven[0], seven[1], seven[2], seven[3], 0.5f), {1.5f, 5, 0});
    // A floor of -1 lies under the whole curve and changes nothing. The parameter picks the window
    // of four points but is used unscaled within it: 0.1 stays 0.1, where getPoint would make it
    // 0.2.
    ExpectNear(HeadLookCamera::GetDesPos(-1, seven, 1.0f), cubic(seven[3], seven[4], seven[5], seven[6], 1));
    ExpectNear(HeadLookCamera::GetDesPos(-1, seven, 0.1f), cubic(seven[0], seven[1], seven[2], seven[3], 0.1f));
    ExpectNear(HeadLookCamera::GetDesPos({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), {1, 1, 0});
    // Catmull-Rom through the inner points of its window.
    ExpectNear(HeadLookCamera::CRSpline(seven, 0), seven[1]);
    // Seven points leave 7 - 3 = 4 spans, from index 1 to index 5, so a quarter of the way is
    // exactly one span. The outer two points only shape the ends.
    ExpectNear(HeadLookCamera::CRSpline(seven, 0.25f), seven[2]);
    ExpectNear(HeadLookCamera::CRSpline(seven, 1), seven[5]);
    ExpectNear(HeadLookCamera::CRSpline(std::vector<Vector3>(seven.begin(), seven.begin() + 3), 0.5f), {0, 0, 0});
}

}  // namespace
}  // namespace krel::test

// The map camera with injected touches on the virtual clock: pans of the
// head-look camera's look point within the map's bounds, taps on scene
// objects, following, the look-offset tween, the bounds, and its field form.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CameraFixture.h"
#include "client/scene/Camera/CameraComponents.h"
#include "client/scene/Camera/HeadLookCamera.h"
#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "client/scene/Camera/MapCameraCtrl.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/ui/UIManager.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "tests/support/UIAreas.h"

// A scene controller that holds a map camera as a field.
class MapHolderForTest : public engine::Behaviour {
public:
    // Each holder constructs its own map camera, so an instantiated copy gets a separate one. The
    // field registration in the last test writes through this pointer and needs it non-null.
    std::shared_ptr<MapCameraCtrl> map = std::make_shared<MapCameraCtrl>();
};

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// One virtual frame. Step(kDt, 15) therefore advances a quarter of a second.
constexpr double kDt = 1.0 / 60;
// Pans and most taps start here. The "Panel" areas below are placed to cover this point, while
// {30, 30} stays outside them.
const Vector2 kMiddle{540, 1170};

// Wires one map camera to a real holder and head-look camera and records its reports in `pans` and
// `taps`. The recognizers are not registered here: each test calls Begin itself once its
// configuration is set, because Begin reads some of it.
class MapCameraTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        UIManager::ResetForTests();
        engine::Prototype::InstallAssetReader();
        RegisterUIComponents();
        // The zoom is static and shared by all head-look cameras, so a value left by one test
        // would leak into the next. TearDown clears it too.
        HeadLookCamera::m_DistancePect = 0;
        module = Start();
        Step();
        GameObject* go = GameObject::Create("HeadLook");
        holder = go->AddComponent<HeadLookCameraConfigObj>();
        cam = go->AddComponent<HeadLookCamera>();
        player = GameObject::Create("Player")->transform();
        map = std::make_unique<MapCameraCtrl>();
        map->_headLookObj = holder;
        map->_camFollow = cam;
        // A pan reports only x and z; y is filled with 0 so that the reports compare as vectors.
        map->OnPanAction = [this](float x, float z) { pans.push_back({x, 0, z}); };
        // A tap that hits nothing arrives as a null object and is recorded as "none", which keeps
        // it distinct from a tap that is not reported at all.
        map->OnTapAction = [this](GameObject* o) { taps.push_back(o ? o->name() : "none"); };
    }
    void TearDown() override {
        // Dropped before the base teardown, because destroying a map camera that is still
        // registered takes its recognizers out of Gestry, which must still exist then.
        map.reset();
        HeadLookCamera::m_DistancePect = 0;
        UIManager::ResetForTests();
        CameraFixture::TearDown();
    }
    GameObject* UIArea(const char* name, float x0, float y0, float x1, float y1) {
        // Called for its effect only, before the canvas object is asked for; the result is not
        // used.
        UIManager::GetInst();
        return MakeUIArea(UIManager::UICanvasObj()->transform(), name, x0, y0, x1, y1);
    }
    // One finger down, one move by `by`, up.
    void Pan(Vector2 from, Vector2 by) {
        // Each touch phase gets a frame of its own, so the recognizer sees down, move and up
        // separately. The whole distance is covered in one move, which is why a single Pan gives a
        // single report.
        engine::Input::BeginTouch(0, from);
        Step(kDt);
        engine::Input::MoveTouch(0, from + by);
        Step(kDt);
        engine::Input::EndTouch(0);
        Step(kDt);
    }
    // Down and up at the same point in consecutive frames, with no move between them.
    void Tap(Vector2 at) {
        engine::Input::BeginTouch(0, at);
        Step(kDt);
        engine::Input::EndTouch(0);
        Step(kDt);
    }
    // Reads the offset from the holder's configuration, where the map camera writes it, not from
    // the camera's transform.
    Vector3 Offset() const { return holder->m_Config->m_CameraLookOffset; }

    CameraModule* module = nullptr;
    HeadLookCameraConfigObj* holder = nullptr;
    HeadLookCamera* cam = nullptr;
    Transform* player = nullptr;
    std::unique_ptr<MapCameraCtrl> map;
    std::vector<Vector3> pans;
    std::vector<std::string> taps;
};

TEST_F(MapCameraTest, APanMovesTheLookPointAgainstTheFingerAndStopsAtTheBounds) {
    holder->m_Config->m_YawAngle = 0;
    player->SetPosition({2, 0, 3});
    map->Target = player;
    // The list holds x, z pairs, so this allows x from -1 to 20 and z from -20 to 20.
    map->InitSceneBound({-1, -20, 20, 20});
    holder->m_Config->m_CameraLookOffset = {0, 1, 0};
    map->Begin();
    Pan(kMiddle, {100, 0});
    ASSERT_EQ(pans.size(), 1u);
    // A drag of 100 pixels to the right gives -0.8 on x, which is 0.008 units per pixel with the
    // sign turned round.
    ExpectNear(pans[0], {-0.8f, 0, 0}, 1e-4f);
    ExpectNear(Offset(), {-0.8f, 1, 0}, 1e-4f);
    // Toward the bound at x = -1: the look point stops there (offset -3 from the player at x = 2).
    for (int i = 0; i < 8; ++i) Pan(kMiddle, {100, 0});
    // The bound applies to player position plus offset. Three pans reach -2.4, the fourth would
    // reach -3.2 and is held at -3, since 2 - 3 = -1.
    ExpectNear(Offset(), {-3, 1, 0}, 1e-4f);
    Pan(kMiddle, {100, 0});
    ExpectNear(Offset(), {-3, 1, 0}, 1e-4f, "pans toward the bound stay at it");
    // 1 + 8 + 1 pans. The clamp limits the offset that is written, not the report.
    EXPECT_EQ(pans.size(), 10u) << "each pan is still reported";
    // A finger moving down the screen moves the look point toward +z.
    Pan(kMiddle, {0, -100});
    // Only z changes; x stays at its bound of -3.
    ExpectNear(Offset(), {-3, 1, 0.8f}, 1e-4f);

    // Turned by the configuration's yaw at Begin.
    map->End();
    // Set between End and the next Begin, because the yaw is taken at Begin and a change during a
    // session would not show here.
    holder->m_Config->m_YawAngle = 90;
    map->Begin();
    pans.clear();
    Pan(kMiddle, {100, 0});
    ASSERT_EQ(pans.size(), 1u);
    // The expected value is the unturned pan of (-0.8, 0, 0) rotated about the vertical axis by
    // the same yaw.
    ExpectNear(pans[0], engine::Quaternion::Euler(0, 90, 0) * Vector3(-0.8f, 0, 0), 1e-4f);
    map->End();
}

// The flags do not act symmetrically. m_ConstrainZ keeps z and lets x move, but m_ConstrainX alone
// keeps both x and z. With both set, the z rule decides, so x moves again.
TEST_F(MapCameraTest, ConstraintsChooseWhichOffsetValuesAPanWrites) {
    player->SetPosition({0, 0, 0});
    map->Target = player;
    map->InitSceneBound({-10, -10, 10, 10});
    holder->m_Config->m_YawAngle = 0;
    map->Begin();
    struct Case {
        const char* what;
        bool constrainX, constrainZ;
        Vector3 want;
    } cases[] = {
        {"free", false, false, {0.2f, 1, 1.8f}},
        {"constrain z: x and y", false, true, {0.2f, 1, 1}},
        {"constrain x: y only", true, false, {1, 1, 1}},
        {"both: as constrain z", true, true, {0.2f, 1, 1}},
    };
    for (const Case& c : cases) {
        holder->m_Config->m_ConstrainX = c.constrainX;
        holder->m_Config->m_ConstrainZ = c.constrainZ;
        // Restored for each case so that pans do not add up. From (1, 1, 1), the free case gives 1
        // - 0.8 = 0.2 on x and 1 + 0.8 = 1.8 on z.
        holder->m_Config->m_CameraLookOffset = {1, 1, 1};
        Pan(kMiddle, {100, -100});  // v = (-0.8, 0, 0.8)
        ExpectNear(Offset(), c.want, 1e-4f, c.what);
    }
    map->End();
}

TEST_F(MapCameraTest, PansOverTheInterfaceOrSwitchedOffDoNothingAndWithoutATargetOnlyReport) {
    map->InitSceneBound({-10, -10, 10, 10});
    map->Begin();
    Pan(kMiddle, {100, 0});
    ASSERT_EQ(pans.size(), 1u) << "no target: only the report";
    ExpectNear(Offset(), {0, 0, 0});
    map->Target = player;
    // The switch silences the report as well as the movement, so the count stays at 1 even though
    // a target is now set.
    map->NeedPanAction = false;
    Pan(kMiddle, {100, 0});
    EXPECT_EQ(pans.size(), 1u);
    map->NeedPanAction = true;
    // Added only now, so that the earlier pans from the same point began over the open scene.
    UIArea("Panel", 0.3f, 0.4f, 0.7f, 0.6f);
    Pan(kMiddle, {100, 0});
    EXPECT_EQ(pans.size(), 1u) << "began over the interface";
    ExpectNear(Offset(), {0, 0, 0});
    map->End();
}

TEST_F(MapCameraTest, TapsReportTheHitObjectOrNoneAndNothingOverTheInterface) {
    engine::Camera* sceneCam = map->SceneCamera();
    ASSERT_EQ(sceneCam, module->GetCamera());
    auto* box = GameObject::Create("Shrine")->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    // Placed 15 units along the ray through the tap point, so the tap hits it wherever the scene
    // camera stands.
    box->transform()->SetPosition(sceneCam->ScreenPointToRay(Vector3(kMiddle.x, kMiddle.y, 0)).GetPoint(15));
    box->gameObject()->SetLayer(9);
    // EventLayer is a bit mask, not a layer number: layer 9 is matched by 1 << 9 = 512.
    map->EventLayer = 1 << 9;
    map->Begin();
    Tap(kMiddle);
    Tap({30, 30});
    // 1 << 4 = 16 shares no bit with the box's layer, so the same tap passes through it and
    // reports null.
    map->EventLayer = 1 << 4;
    Tap(kMiddle);
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_EQ(taps[0], "Shrine");
    EXPECT_EQ(taps[1], "none");
    EXPECT_EQ(taps[2], "none") << "only the event layers count";
    map->EventLayer = 1 << 9;
    UIArea("Panel", 0.3f, 0.4f, 0.7f, 0.6f);
    Tap(kMiddle);
    // Over the interface there is no report, not even "none".
    EXPECT_EQ(taps.size(), 3u);
    map->End();
    // The same point gave a report while registered, so silence here comes from End alone.
    Tap({30, 30});
    EXPECT_EQ(taps.size(), 3u) << "not registered after End";
}

TEST_F(MapCameraTest, BeginAndEndLeaveTheSharedZoomAsItWasAndRegisterBothRecognizers) {
    HeadLookCamera::m_DistancePect = 37;
    // Gestry is a shared instance that may already hold recognizers, so the counts are compared
    // with this one.
    const size_t before = Gestry::instance()->gestureRecognizers().size();
    map->Begin();
    EXPECT_EQ(HeadLookCamera::m_DistancePect, 0);
    // Begin parks the shared zoom in _pathDistance and sets it to 0 for the session; End writes it
    // back.
    EXPECT_EQ(map->_pathDistance, 37);
    EXPECT_EQ(Gestry::instance()->gestureRecognizers().size(), before + 2);
    map->End();
    EXPECT_EQ(HeadLookCamera::m_DistancePect, 37);
    EXPECT_EQ(Gestry::instance()->gestureRecognizers().size(), before);
    // Dropped while registered: its recognizers go with it.
    map->Begin();
    map.reset();
    EXPECT_EQ(Gestry::instance()->gestureRecognizers().size(), before);
    Pan(kMiddle, {100, 0});
    EXPECT_TRUE(pans.empty());
}

TEST_F(MapCameraTest, AReportThatDropsTheMapCameraEndsThere) {
    auto shared = std::make_shared<MapCameraCtrl>();
    int reports = 0;
    // The lambda captures the pointer by reference, so the reset drops the last owner while the
    // report is still running. The count goes first because the reset may destroy this closure and
    // its captures.
    shared->OnTapAction = [&](GameObject*) {
        ++reports;
        shared.reset();
    };
    shared->Begin();
    Tap({30, 30});
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(shared, nullptr);
    // The fixture's own map was not begun, so a further report could only come from the dropped
    // one.
    Tap({30, 30});
    EXPECT_EQ(reports, 1);
}

TEST_F(MapCameraTest, CornersInEitherOrderGiveTheSameBoundsAndBadListsAreHandled) {
    Vector3 lo, hi;
    ASSERT_TRUE(map->_CalcBounds({0, 0, 10, 10}, lo, hi));
    ExpectNear(lo, {0, 0, 0});
    ExpectNear(hi, {10, 0, 10});
    ASSERT_TRUE(map->_CalcBounds({10, 10, 0, 0}, lo, hi));
    ExpectNear(lo, {0, 0, 0});
    ExpectNear(hi, {10, 0, 10});
    // Every value counts for its axis' minimum and maximum; the offset moves both corners.
    map->BoundsOffset = {1, 5, -2};
    // x takes 3, -6 and 1, z takes -4, 8 and 2; the unpaired 99 is ignored. With the offset, x
    // runs from -6 + 1 to 3 + 1 and z from -4 - 2 to 8 - 2. The offset's y is not used.
    ASSERT_TRUE(map->_CalcBounds({3, -4, -6, 8, 1, 2, 99}, lo, hi));
    ExpectNear(lo, {-5, 0, -6});
    ExpectNear(hi, {4, 0, 6});
    map->InitSceneBound({3, -4, -6, 8});
    ExpectNear(map->_minCorner, {-5, 0, -6});
    ExpectNear(map->_maxCorner, {4, 0, 6});
    // Fewer than two values make no corner, so the stored bounds stay and one warning is logged.
    // The log is cleared in each round to count that round alone.
    for (const std::vector<float>& bad : {std::vector<float>{}, std::vector<float>{7}}) {
        log->Clear();
        map->InitSceneBound(bad);
        ExpectNear(map->_minCorner, {-5, 0, -6}, 1e-6f, "unchanged");
        ExpectNear(map->_maxCorner, {4, 0, 6}, 1e-6f, "unchanged");
        EXPECT_EQ(log->Count(engine::LogType::Warning), 1u);
    }
    // Only x and z are clamped; y stays 7 although both corners have y = 0.
    ExpectNear(MapCameraCtrl::Clamp({-9, 7, 9}, {-5, 0, -6}, {4, 0, 6}), {-5, 7, 6});
}

TEST_F(MapCameraTest, MoveCameraOffsetTweensTheOffsetAndClampsTheValuesNotThePosition) {
    // Far outside the bounds on purpose. If position plus offset were clamped, the result would be
    // -90 on x and z, not 10.
    player->SetPosition({100, 0, 100});
    map->Target = player;
    map->InitSceneBound({0, 0, 10, 10});
    holder->m_Config->m_CameraLookOffset = {0, 1, 0};
    int done = 0;
    // The first argument is added to the current offset: (0, 1, 0) + (50, 2, 50) = (50, 3, 50),
    // then x and z are clamped to 10.
    map->MoveCameraOffset({50, 2, 50}, 0.5f, true, [&] { ++done; });
    Step(kDt, 15);
    const Vector3 mid = Offset();
    // Halfway through the half second. The wide range leaves room for an easing curve.
    EXPECT_GT(mid.x, 2);
    EXPECT_LT(mid.x, 8);
    EXPECT_EQ(done, 0);
    // 35 frames in all are about 0.58 seconds, past the end of the tween. The five further frames
    // check that the callback does not run twice.
    Step(kDt, 20);
    ExpectNear(Offset(), {10, 3, 10}, 1e-4f);
    EXPECT_EQ(done, 1);
    Step(kDt, 5);
    EXPECT_EQ(done, 1);
    // Without the clamp the values go where asked.
    map->MoveCameraOffset({-20, 0, 5}, 0.1f, false, nullptr);
    Step(kDt, 10);
    // (10, 3, 10) + (-20, 0, 5), left outside the bounds.
    ExpectNear(Offset(), {-10, 3, 15}, 1e-4f);
    // No time (or not a number): set at once, finished once.
    for (float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        done = 0;
        // The callback runs inside this call, so `done` must be reset before it. NaN needs its own
        // case because any ordered comparison with it is false.
        map->MoveCameraOffset({1, 0, 0}, t, false, [&] { ++done; });
        EXPECT_EQ(done, 1) << t;
        Step(kDt, 3);
        EXPECT_EQ(done, 1) << t;
    }
    // Three rounds of +1 on x, from -10 to -7.
    ExpectNear(Offset(), {-7, 3, 15}, 1e-4f);
}

TEST_F(MapCameraTest, FollowingSetsTheTargetTheLookOffsetAndTheFollowSpeed) {
    // Differs from the initial zoom, so that the change to 50 can be seen.
    HeadLookCamera::m_DistancePect = 90;
    holder->m_Config->m_CameraSpeed = 7;
    // Must come before the follow call, which copies the look point into the configuration's
    // offset.
    map->SetPlayerLookPoint({0, 2, 0});
    map->CameraFollowTarget(player, true);
    EXPECT_EQ(map->Target.Get(), player);
    EXPECT_EQ(cam->m_Target.Get(), player);
    EXPECT_EQ(cam->m_LastConfigType, HeadLookCameraType::Player);
    EXPECT_FLOAT_EQ(HeadLookCamera::m_DistancePect, 50) << "the initial zoom";
    EXPECT_TRUE(cam->ChangeCameraImmediately());
    EXPECT_TRUE(module->Enable);
    EXPECT_TRUE(cam->m_trySetStartAniOffset) << "the eased hand-over is armed";
    ExpectNear(Offset(), {0, 2, 0});
    EXPECT_FLOAT_EQ(cam->tempCameraChangeSpeed, 7);
    // Zoom through the head-look camera.
    map->ChangeCameraDistance(1000);
    // The request for 1000 ends at the upper limit of 70.
    EXPECT_FLOAT_EQ(HeadLookCamera::m_DistancePect, 70);
    EXPECT_EQ(map->HeadLook(), holder->m_Config);
    // Without a holder or camera nothing breaks.
    MapCameraCtrl bare;
    // The target is stored even when there is no camera to pass it to.
    bare.CameraFollowTarget(player, false);
    bare.ChangeCameraDistance(5);
    bare.MoveCameraOffset({1, 1, 1}, 0.5f, true, nullptr);
    EXPECT_EQ(bare.Target.Get(), player);
    EXPECT_EQ(bare.HeadLook(), nullptr);
}

TEST_F(MapCameraTest, AHolderKeepsItsMapCameraFieldsThroughTemplatesAndCopies) {
    // Registered before the template is loaded, since the template refers to the type by this
    // name. The "map." prefix puts the map camera's fields beside the component's own.
    engine::RegisterComponentFields<MapHolderForTest>("MapHolderForTest", [](auto& field, auto& c) {
        MapCameraCtrl::Fields("map.", *c.map, field);
    });
    RegisterCameraComponents();
    // The references 11 and 12 point to components of a child that appears later in the text, so
    // they can be resolved only after the whole tree is read.
    auto proto = engine::Prototype::Load(R"({
      "format": "krel-template", "version": 1,
      "root": {"id": 1, "name": "Map",
        "components": [{"type": "MapHolderForTest", "id": 2, "fields": {
          "map.EventLayer": 512, "map.DragSpeed": 0.01, "map._playerLookPoint": [0, 3, 0], "map.NeedPanAction": false,
          "map._headLookObj": {"ref": 11}, "map._camFollow": {"ref": 12}, "map.BoundsOffset": [1, 0, 1]}}],
        "children": [{"id": 10, "name": "Look", "components": [
          {"type": "HeadLookCameraConfigObj", "id": 11, "fields": {}},
          {"type": "HeadLookCamera", "id": 12, "fields": {"m_ConfigPlayerObj": {"ref": 11}}}]}]}})");
    ASSERT_NE(proto, nullptr);
    GameObject* scene = engine::Instantiate(proto.get());
    ASSERT_NE(scene, nullptr);
    MapCameraCtrl& m = *scene->GetComponent<MapHolderForTest>()->map;
    EXPECT_EQ(m.EventLayer, 512);
    EXPECT_FLOAT_EQ(m.DragSpeed, 0.01f);
    ExpectNear(m.PlayerLookPoint(), {0, 3, 0});
    EXPECT_FALSE(m.NeedPanAction);
    Transform* look = scene->transform()->Find("Look");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(m._headLookObj.Get(), look->GetComponent<HeadLookCameraConfigObj>());
    EXPECT_EQ(m._camFollow.Get(), look->GetComponent<HeadLookCamera>());
    GameObject* copy = engine::Instantiate(scene);
    MapCameraCtrl& mc = *copy->GetComponent<MapHolderForTest>()->map;
    EXPECT_NE(&mc, &m);
    // The copy's reference leads to its own "Look" child, not back into the scene it was copied
    // from.
    EXPECT_EQ(mc._headLookObj.Get(), copy->transform()->Find("Look")->GetComponent<HeadLookCameraConfigObj>());
    ExpectNear(mc.BoundsOffset, {1, 0, 1});
}

}  // namespace
}  // namespace krel::test

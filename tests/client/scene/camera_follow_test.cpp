// Following, dragging and path play of hub cameras, the battle orbit camera
// and the glide camera, on the virtual clock with injected touches.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "CameraFixture.h"
#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/BezierPoint.h"
#include "client/scene/Camera/CameraMode.h"
#include "client/scene/Camera/LerpMoveCamera.h"
#include "client/scene/Camera/TouchCamera.h"
#include "client/scene/FollowUp/CameraAnimCtrl.h"
#include "client/scene/FollowUp/CameraDragCtrl.h"
#include "client/scene/FollowUp/CameraFollowUp.h"
#include "client/scene/FollowUp/FollowUp.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "client/scene/Gestry/GYTapRecognizer.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/ui/UIManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "tests/support/UIAreas.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Exercises the camera controllers from outside: each test places a camera, queues touches or sets
// a target, advances frames with Step, and reads the resulting pose and the controllers' fields.
// The base fixture supplies gesture helpers and a frame counter, and the fixtures further down add
// one rig each on top of it. Touches only queue input, so every phase of a gesture needs a Step
// before the next, or the controllers would miss it. Expected values are worked out by hand from
// speeds, pixel distances and ranges, so changing a constant in a controller shifts the numbers
// here.
class CameraFollowTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        // The UI manager is static state. It is reset before and after a test so that a
        // full-screen panel from one test can't swallow the touches of the next.
        UIManager::ResetForTests();
        engine::Resources::SetRoot(SourceDir() + "/sample/packaged/Resources");
        engine::Prototype::InstallAssetReader();
        RegisterUIComponents();
    }
    void TearDown() override {
        UIManager::ResetForTests();
        CameraFixture::TearDown();
    }
    // An interface element over the fraction (x0, y0)-(x1, y1) of the screen.
    GameObject* UIArea(const char* name, float x0, float y0, float x1, float y1) {
        // The result is dropped: the call is there so that the manager exists before its canvas is
        // asked for on the next line.
        UIManager::GetInst();
        return MakeUIArea(UIManager::UICanvasObj()->transform(), name, x0, y0, x1, y1);
    }
    static void Down(int finger, Vector2 p) { engine::Input::BeginTouch(finger, p); }
    static void Move(int finger, Vector2 p) { engine::Input::MoveTouch(finger, p); }
    static void Up(int finger) { engine::Input::EndTouch(finger); }
    // A one-finger drag from `from` by `by` in `steps` moves, released at the end.
    void Drag(Vector2 from, Vector2 by, int steps = 4) {
        // The press gets a frame of its own before the first move, and the release another after
        // the last, so a drag takes steps + 2 frames. With `steps` of 0 the loop is skipped and
        // the finger goes down and up in place.
        Down(0, from);
        Step(1.0 / 60);
        for (int i = 1; i <= steps; ++i) {
            // Each position is computed from the start point, not added to the previous one, so
            // the last lands exactly on from + by. For a drag by 300 in 4 steps the offsets are
            // 75, 150, 225 and 300. The casts prevent integer division, which would give 0 until
            // the last step.
            Move(0, from + by * (float(i) / float(steps)));
            Step(1.0 / 60);
        }
        Up(0);
        Step(1.0 / 60);
    }
    void Tap(Vector2 at) {
        Down(0, at);
        Step(1.0 / 60);
        Up(0);
        Step(1.0 / 60);
    }
    template <class T>
    T* Add(const char* name) {
        return GameObject::Create(name)->AddComponent<T>();
    }
    // Steps until `done` or `limit` frames; the number of frames stepped.
    template <class F>
    int FramesUntil(F done, int limit = 1000, double dt = 1.0 / 60) {
        // The frame is stepped before the condition is tested, so the smallest result is 1 even if
        // `done` held on entry. Running out of frames gives -1, which no successful run can
        // return.
        for (int i = 1; i <= limit; ++i) {
            Step(dt);
            if (done()) return i;
        }
        return -1;
    }
};

// ---- the easing ----------------------------------------------------------------------------------------------

TEST_F(CameraFollowTest, FollowUpCoversATenthPerFrameAndStopsWithinTheDelta) {
    auto* f = Add<FollowUp>("F");
    EXPECT_FALSE(f->enabled()) << "made at rest";
    // Source and target lie 0.0005 apart, inside the stop distance, so there is nothing to ease
    // and the component stays disabled.
    f->SetTarget({1, 1, 1}, {1, 1, 1.0005f});
    EXPECT_FALSE(f->enabled()) << "already there";

    std::vector<Vector3> steps;
    int ends = 0;
    f->cbMoving = [&](Vector3 v) { steps.push_back(v); };
    f->cbMovingEnd = [&](Vector3) { ++ends; };
    f->SetTarget({0, 0, 0}, {1, 0, 0});
    // Half-second frames are used on purpose: the count depends on the number of frames and not on
    // their length. What is left after 65 frames is about 0.00106, after 66 about 0.00095.
    EXPECT_EQ(FramesUntil([&] { return !f->enabled(); }, 200, 0.5), 66) << "0.9^66 < 0.001 < 0.9^65";
    EXPECT_NEAR(steps[0].x, 0.1f, 1e-6);
    EXPECT_NEAR(steps[1].x, 0.19f, 1e-6) << "a tenth of the rest, whatever the frame time";
    EXPECT_EQ(ends, 1);
    EXPECT_LE(1 - f->posSource.x, FollowUp::DELTA);

    struct Case {
        float speed;
        // The share covered per frame is speed / 10, capped at the whole way. Speeds 10 and 25
        // therefore arrive in one frame. Speed 5 halves the 4 units each frame: 4 * 0.5^11 is
        // 0.00195 and 4 * 0.5^12 is 0.00098, hence 12. Speed 0 makes no progress and runs into the
        // frame limit.
        int frames;
    } cases[] = {{10, 1}, {25, 1}, {5, 12}, {0, -1}};
    for (const Case& c : cases) {
        f->speed = c.speed;
        f->SetTarget({0, 0, 0}, {0, 4, 0});
        EXPECT_EQ(FramesUntil([&] { return !f->enabled(); }, 500), c.frames) << c.speed;
        // The speed 0 case is still easing when the loop ends. Without this the check below that
        // the component is disabled would fail.
        f->SetEnabled(false);
    }
    // Delta keeps the source and retargets.
    f->speed = 10;
    f->posSource = {2, 0, 0};
    // The argument is a position to reach and not an offset. With the source at 2, a Delta to 2
    // has nothing to cover, while a Delta to 3 ends at 3 and not at 5.
    f->Delta({2, 0, 0});
    EXPECT_FALSE(f->enabled());
    f->Delta({3, 0, 0});
    Step();
    EXPECT_EQ(f->posSource.x, 3);
}

TEST_F(CameraFollowTest, EasingCallbacksMayFailOrRestartTheEasing) {
    auto* f = Add<FollowUp>("F");
    // Speed 5 halves the rest each frame, so a distance of 1 takes 10 frames (0.5^10 is 0.00098).
    f->speed = 5;
    int moves = 0, restarts = 0;
    f->cbMoving = [&](Vector3) {
        ++moves;
        throw std::runtime_error("step failed");
    };
    f->cbMovingEnd = [&](Vector3 at) {
        // The restart happens inside the arrival callback, so the easing must not disable itself
        // after that callback returns, or the new target would be lost. Only the first arrival
        // restarts, which keeps the test finite.
        if (restarts++ == 0) f->SetTarget(at, at + Vector3{0, 0, 1});
    };
    f->SetTarget({0, 0, 0}, {1, 0, 0});
    FramesUntil([&] { return restarts == 2; }, 100);
    EXPECT_EQ(restarts, 2) << "the arrival report started a second easing";
    // One easing lasts 10 frames here, so more than 10 moves can only come from both easings
    // reporting their steps despite the exceptions.
    EXPECT_GT(moves, 10) << "a failing step callback does not stop the easing";
    EXPECT_GT(log->CountPart("step failed"), 0u);
    EXPECT_NEAR(f->posSource.z, 1, 1e-3);
}

// ---- following and dragging ----------------------------------------------------------------------------------

class FollowRigTest : public CameraFollowTest {
protected:
    void SetUp() override {
        CameraFollowTest::SetUp();
        m = Start();
        Step(1.0 / 60);
        m->SetPos({0, 20, 0});
        target = GameObject::Create("Target")->transform();
        GameObject* rig = GameObject::Create("Hub");
        // Follow and drag share one object, and the tests below depend on them giving way to each
        // other: whichever is easing holds the camera.
        follow = rig->AddComponent<CameraFollowUp>();
        drag = rig->AddComponent<CameraDragCtrl>();
        // The direction is normalized so that initDistance is the true length of the offset, here
        // about (0, 7.07, -7.07). Goal() repeats the same direction and distance and has to be
        // changed along with these lines.
        follow->initDir = Vector3{0, 1, -1}.normalized();
        follow->initDistance = 10;
        follow->cameraDir = {30, 0, 0};
        follow->cbMovingEnd = [this](Vector3 at) { arrivals.push_back(at); };
    }
    Vector3 Goal() const { return target->position() + Vector3{0, 1, -1}.normalized() * 10; }
    // Also true before a follow has begun, since the component starts disabled. Set a target
    // first, or the wait ends after a single frame.
    bool Arrived() const { return !follow->enabled(); }

    CameraModule* m = nullptr;
    Transform* target = nullptr;
    CameraFollowUp* follow = nullptr;
    CameraDragCtrl* drag = nullptr;
    std::vector<Vector3> arrivals;
};

TEST_F(FollowRigTest, TheFollowMovesToTheOffsetAndTurnsThenStops) {
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(follow->transform()->Find("_follow")->GetComponent<FollowUp>(), follow->_follow.Get());
    EXPECT_NE(follow->transform()->Find("_camLookFollow"), nullptr);
    follow->SetTarget(target);
    Step(1.0 / 60, 2);  // started, then its easing
    EXPECT_TRUE(follow->isFollowing());
    EXPECT_GT(FramesUntil([&] { return Arrived(); }), 0);
    EXPECT_FALSE(follow->isFollowing());
    ExpectNear(m->Pos(), Goal(), 0.01f);
    // An arrival is reported once per follow, not once per frame at the goal.
    ASSERT_EQ(arrivals.size(), 1u);
    // Position and look ease separately. The follow is already disabled when the position arrives,
    // so the rotation needs further frames before it can be compared.
    Step(1.0 / 60, 100);  // the look easing finishes on its own
    ExpectSameRotation(m->Rot(), Quaternion::Euler(30, 0, 0), 1e-4f);
    ExpectNear(follow->GetSelfRot(), {30, 0, 0}, 1e-2f);
    // A set position eases once from the last eased one.
    follow->SetTarget(Vector3{5, 5, 5});
    Step(1.0 / 60, 200);
    ExpectNear(m->Pos(), {5, 5, 5}, 0.01f);
}

TEST_F(FollowRigTest, ADragIsIgnoredWhileFollowingAndAFollowInterruptsADrag) {
    follow->SetTarget(target);
    Step(1.0 / 60, 3);
    ASSERT_TRUE(follow->isFollowing());
    // This drag takes 6 frames, all of them while the follow is still easing, so the pan must not
    // start the drag's own easing.
    Drag({500, 1000}, {300, 0});
    EXPECT_FALSE(drag->_follow->enabled()) << "the follow has the camera";
    FramesUntil([&] { return Arrived(); });

    // At rest: a drag eases the camera by the pan, scaled.
    const Vector3 rest = m->Pos();
    drag->dragSpeed = 0.01f;
    Down(0, {500, 1000});
    Step(1.0 / 60);
    // The finger moves 150 pixels to the right in one go. At a drag speed of 0.01 that asks for
    // 1.5 units along x, and a purely horizontal pan leaves z alone.
    Move(0, {650, 1000});
    Step(1.0 / 60);
    Step(1.0 / 60);
    EXPECT_TRUE(drag->isDragging());
    EXPECT_TRUE(drag->_follow->enabled());
    EXPECT_NEAR(drag->_follow->posTarget.x, rest.x + 1.5f, 1e-3);
    EXPECT_NEAR(drag->_follow->posTarget.z, rest.z, 1e-3);
    // While the drag eases, the follow waits.
    target->SetPosition({0, 0, 3});
    // Begin asks for a follow but does not force it: the drag easing keeps the camera, unlike the
    // BeginFollow call further down, which takes it away.
    follow->Begin();
    Step(1.0 / 60);
    EXPECT_FALSE(follow->isFollowing());
    // Starting a follow stops the drag easing; the follow then goes on.
    follow->BeginFollow(Goal());
    EXPECT_FALSE(drag->_follow->enabled());
    EXPECT_FALSE(drag->isDragging());
    // The finger is lifted only after the follow has taken over, so the follow has to win while
    // the pan is still held.
    Up(0);
    FramesUntil([&] { return Arrived(); });
    ExpectNear(m->Pos(), Goal(), 0.01f);
}

TEST_F(FollowRigTest, BeginResumesFromTheLastEasedPositionAndSetTargetFromTheCamera) {
    follow->SetTarget(target);
    FramesUntil([&] { return Arrived(); });
    const Vector3 eased = m->Pos();
    // A drag moves the camera away but not the remembered position.
    drag->dragSpeed = 0.05f;
    Drag({300, 1000}, {400, 0}, 8);
    // Lets the drag's own easing run out, so that the position read next is a resting one.
    Step(1.0 / 60, 120);
    const Vector3 dragged = m->Pos();
    // The drag must carry the camera clearly further than the 0.5 tolerance used below. Otherwise
    // starting from the remembered position and starting from the camera would look the same.
    ASSERT_GT(dragged.x - eased.x, 3);

    target->SetPosition({0, 0, 0.5f});
    follow->Begin();
    Step(1.0 / 60);
    EXPECT_LT(std::abs(m->Pos().x - eased.x), 0.5f) << "jumps back toward the last eased position";

    FramesUntil([&] { return Arrived(); });
    Drag({300, 1000}, {400, 0}, 8);
    Step(1.0 / 60, 120);
    const Vector3 again = m->Pos();
    target->SetPosition({0, 0, 1});
    follow->SetTarget(target);
    Step(1.0 / 60);
    EXPECT_LT(std::abs(m->Pos().x - again.x), 0.5f) << "eases from where the camera is";
}

TEST_F(FollowRigTest, BoundsClampEachAxis) {
    EXPECT_EQ(drag->CheckBound({100, 100, 100}).x, 100) << "no bounds, no clamp";
    // The corners are not a minimum and a maximum: the first holds the lowest x but the highest y
    // and z, the second the reverse. Swapping the arguments would turn every range around.
    drag->SetBound({-5, 10, 5}, {5, 0, -5});
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{-6, 5, 0}, {-5, 5, 0}}, {{6, 5, 0}, {5, 5, 0}},   {{0, 11, 0}, {0, 10, 0}},
        {{0, -1, 0}, {0, 0, 0}},  {{0, 5, 6}, {0, 5, 5}},   {{0, 5, -6}, {0, 5, -5}},
        {{1, 2, 3}, {1, 2, 3}},   {{-9, 99, -9}, {-5, 10, -5}},
    };
    for (const Case& c : cases) ExpectNear(drag->CheckBound(c.in), c.out, 1e-6f);
    // A pan stays inside.
    drag->dragSpeed = 1;
    m->SetPos({0, 5, 0});
    // At speed 1 this pan asks for 500 units along x, yet the camera must come to rest on the
    // bound at 5. The start at y = 5 lies inside the bounds, so only x is clamped.
    Drag({200, 1000}, {500, 0});
    Step(1.0 / 60, 100);
    EXPECT_NEAR(m->Pos().x, 5, 1e-3);
}

TEST_F(FollowRigTest, ATapReportsTheObjectHitUnlessItBeganOverTheInterface) {
    Step(1.0 / 60);
    engine::Camera* cam = drag->GetCamera();
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(cam, m->GetCamera());
    const Vector2 at{540, 1170};
    auto* box = GameObject::Create("Crate")->AddComponent<engine::BoxCollider>();
    // The crate is put on the camera's own ray through the tap point, 15 units out, so the tap
    // hits it whatever pose the camera has.
    box->transform()->SetPosition(cam->ScreenPointToRay(Vector3{at.x, at.y, 0}).GetPoint(15));
    box->SetSize({2, 2, 2});
    std::vector<Transform*> clicks;
    drag->cbClick = [&](Transform* t) { clicks.push_back(t); };
    Tap(at);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], box->transform());
    // A miss makes no call at all, rather than a call with null, so the count stays where it was.
    Tap({20, 20});
    EXPECT_EQ(clicks.size(), 1u) << "nothing hit";

    // A throwing click handler must end up in the log and not escape from Step, which would abort
    // the test here.
    drag->cbClick = [](Transform*) { throw std::runtime_error("click failed"); };
    Tap(at);
    EXPECT_GT(log->CountPart("click failed"), 0u);

    // The throwing handler recorded nothing, so the list still holds one entry when the collecting
    // handler is put back.
    drag->cbClick = [&](Transform* t) { clicks.push_back(t); };
    UIArea("Panel", 0, 0, 1, 1);
    Tap(at);
    EXPECT_EQ(clicks.size(), 1u) << "began over the interface";

    // Disabled, the recognizers are gone.
    drag->SetEnabled(false);
    EXPECT_FALSE(drag->isDragging());
    for (const auto& r : Gestry::instance()->gestureRecognizers())
        EXPECT_TRUE(r.get() != drag->m_TapRecognizer.get() && r.get() != drag->m_PanRecognizer.get());
}

TEST_F(CameraFollowTest, InDebugModeTheMainCameraMovesDirectly) {
    CameraMode::isDebug = true;
    GameObject* camObj = GameObject::Create("DebugCamera");
    // The tag is what makes Camera::main() find this camera. Start() is not called in this test,
    // so the controllers have to work on the main camera's transform.
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    camObj->transform()->SetPosition({0, 10, -10});
    Step(1.0 / 60);
    ASSERT_EQ(engine::Camera::main(), cam);

    GameObject* rig = GameObject::Create("Hub");
    auto* follow = rig->AddComponent<CameraFollowUp>();
    auto* drag = rig->AddComponent<CameraDragCtrl>();
    // With the target at the origin, a direction of (0, 0, -1) and a distance of 4 put the goal at
    // (0, 0, -4).
    follow->initDir = {0, 0, -1};
    follow->initDistance = 4;
    Transform* target = GameObject::Create("Target")->transform();
    follow->SetTarget(target);
    FramesUntil([&] { return !follow->enabled(); });
    ExpectNear(camObj->transform()->position(), {0, 0, -4}, 0.01f);

    EXPECT_EQ(drag->GetCamera(), cam);
    auto* box = GameObject::Create("Crate")->AddComponent<engine::BoxCollider>();
    box->transform()->SetPosition(cam->ScreenPointToRay(Vector3{540, 1170, 0}).GetPoint(8));
    Transform* clicked = nullptr;
    drag->cbClick = [&](Transform* t) { clicked = t; };
    Tap({540, 1170});
    EXPECT_EQ(clicked, box->transform());
}

// ---- path play ---------------------------------------------------------------------------------------------

class PathPlayTest : public FollowRigTest {
protected:
    void SetUp() override {
        FollowRigTest::SetUp();
        curve = GameObject::Create("Path")->AddComponent<BezierCurve>();
        curve->AddPointAt({0, 0, 0}, false);
        // The second point is 10 units along x and yawed by 90 degrees. Path parameter t therefore
        // maps to x = 10 * t, and the turn at the end shows whether rotation follows the path too.
        curve->AddPointAt({10, 0, 0}, false)->SetDirection({0, 90, 0});
        player = Add<CameraAnimCtrl>("Player");
        player->cbMovingEnd = [this] { ++ends; };
    }
    // Seconds from the start of the play to its end, at 0.1 s per frame.
    double PlayTime() {
        // Time is counted from this call, so frames stepped earlier have to be added by the
        // caller. The limit of 100 frames covers 10 seconds of play.
        const int frames = FramesUntil([&] { return ends > 0; }, 100, 0.1);
        return frames < 0 ? -1 : frames * 0.1;
    }
    BezierCurve* curve = nullptr;
    CameraAnimCtrl* player = nullptr;
    int ends = 0;
};

TEST_F(PathPlayTest, ASegmentPlaysAtItsSpeedThenHandsOverToTheFollow) {
    EXPECT_FALSE(player->enabled());
    // The segment is set before SetTarget, which places _t at its start. The speed is in path
    // parameter per second, so playing 0.4 of the path at 0.5 takes 0.8 seconds.
    player->Segment(0.2f, 0.6f);
    player->speed = 0.5f;
    player->SetTarget(curve->gameObject(), target, follow->gameObject());
    EXPECT_FLOAT_EQ(player->_t, 0.2f);
    Step(0.1);
    // After one frame t is 0.2 + 0.5 * 0.1 = 0.25, which is 2.5 units along the path.
    ExpectNear(m->Pos(), {2.5f, 0, 0}, 1e-3f);
    EXPECT_NEAR(PlayTime() + 0.1, 0.8, 1e-6);
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(player->_segmentFrom, -1) << "the segment is cleared at the end";
    // A segment start of -1 means that no segment is set, and the end then reads as 1, the end of
    // the whole path.
    EXPECT_EQ(player->GetTo(), 1);
    EXPECT_TRUE(follow->enabled()) << "the follow takes over";
    EXPECT_EQ(follow->_target.Get(), target);
}

TEST_F(PathPlayTest, TheWholePathOrANegativeSpeed) {
    player->speed = 0.5f;
    player->SetTarget(curve->gameObject(), nullptr, nullptr);
    // From 0 to 1 at 0.5 per second takes 2 seconds.
    EXPECT_NEAR(PlayTime(), 2, 1e-6);
    ExpectNear(m->Pos(), {10, 0, 0}, 1e-4f);
    ExpectSameRotation(m->Rot(), Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(follow->enabled()) << "nothing to hand over to";

    ends = 0;
    player->speed = -1;
    player->BeginBezier();
    Step(0.1);
    EXPECT_EQ(ends, 1) << "the end (1) is behind the start at once";
    EXPECT_FALSE(player->enabled());
}

// ---- the orbit camera ----------------------------------------------------------------------------------------

class TouchCameraTest : public CameraFollowTest {
protected:
    void SetUp() override {
        CameraFollowTest::SetUp();
        m = Start();
        Step(1.0 / 60);
        GameObject* battle = GameObject::Create("BattleCamera");
        center = GameObject::Create("Node5_BattleTactics")->transform();
        // The orbit camera looks its centre up by the path BattleCamera\Node5_BattleTactics, as
        // its error message shows, so both names and the parenting matter.
        center->SetParent(battle->transform(), false);
        center->SetPosition({1, 0, 2});
        m->SetRot(Quaternion::Euler(30, 40, 0));
        // The camera sits 12 units behind the centre along its own view direction. Distance, yaw
        // and pitch can then be read back as 12, 40 and 30.
        m->SetPos(center->position() + Quaternion::Euler(30, 40, 0) * Vector3{0, 0, -12});
        orbit = Add<TouchCamera>("RealCamera");
    }
    void Pinch(float spread) {
        Down(0, {400, 1000});
        Down(1, {600, 1000});
        Step(1.0 / 60);
        // The fingers start 200 pixels apart and each takes half of the change, ending 200 +
        // spread apart. A positive spread opens them, a negative one closes them.
        Move(0, {400 - spread / 2, 1000});
        Move(1, {600 + spread / 2, 1000});
        Step(1.0 / 60);
        Up(0);
        Up(1);
        // A lifted finger is still reported in its last frame. The second step gives the orbit
        // camera a frame without touches, so the next pinch does not continue from old positions.
        Step(1.0 / 60);
        Step(1.0 / 60);
    }
    CameraModule* m = nullptr;
    Transform* center = nullptr;
    TouchCamera* orbit = nullptr;
};

TEST_F(TouchCameraTest, ActivationReadsTheOrbitFromTheCamera) {
    orbit->Active(true);
    EXPECT_NEAR(orbit->distance, 12, 1e-3);
    EXPECT_NEAR(orbit->x, 40, 1e-3);
    EXPECT_NEAR(orbit->y, 30, 1e-3);
    EXPECT_EQ(orbit->ObstacleMask(), 0) << "no obstacle layer: no obstacles";
    // Pitch below the range is clamped; so is the distance.
    m->SetRot(Quaternion::Euler(5, 0, 0));
    // The distance of 50 is limited to 20 and the pitch of 5 raised to 15.
    m->SetPos(center->position() + Vector3{0, 0, -50});
    orbit->Active(true);
    EXPECT_EQ(orbit->y, 15);
    EXPECT_EQ(orbit->distance, 20);
}

TEST_F(TouchCameraTest, OneFingerTurnsFromItsSecondFrameAndALiftedFingerResets) {
    orbit->Active(true);
    Down(0, {500, 1000});
    Step(1.0 / 60);
    EXPECT_NEAR(orbit->x, 40, 1e-4) << "the first frame only records";
    EXPECT_EQ(orbit->m_eTouchOp, TouchCamera::TouchOpType::Rotate);
    Move(0, {600, 1000});
    Step(1.0 / 60);
    // Turning is a tenth of a degree per pixel: 100 pixels to the right add 10 degrees of yaw.
    EXPECT_NEAR(orbit->x, 50, 1e-4);
    ExpectSameRotation(m->Rot(), Quaternion::Euler(30, 50, 0));
    ExpectNear(m->Pos(), center->position() + Quaternion::Euler(30, 50, 0) * Vector3{0, 0, -12}, 1e-3f);
    // Pitch stays in range whatever the drag.
    Move(0, {600, 100});
    // Dragging down raises the pitch. These 900 pixels would add 90 degrees to 30, which is cut to
    // 65; the 2100 or more pixels upward next go far below the range and are cut to 15.
    Step(1.0 / 60);
    EXPECT_EQ(orbit->y, 65);
    Move(0, {600, 3000});
    Step(1.0 / 60);
    EXPECT_EQ(orbit->y, 15);

    // Two fingers, then one lifts: the jump to the remaining finger turns nothing.
    Down(1, {900, 1500});
    Step(1.0 / 60);
    Up(0);
    Step(1.0 / 60);
    // One frame still sees the lifted finger and the next records the remaining one. Only then is
    // the yaw read, as the base for the 50 pixel move that adds 5 degrees.
    Step(1.0 / 60);
    const float x = orbit->x;
    Move(1, {950, 1500});
    Step(1.0 / 60);
    EXPECT_NEAR(orbit->x, x + 5, 1e-4) << "turning resumes from the remaining finger";
    Up(1);
    Step(1.0 / 60, 2);  // the lifted finger is still seen in its last frame
    EXPECT_EQ(orbit->m_eTouchOp, TouchCamera::TouchOpType::None);
    EXPECT_FALSE(orbit->oldTouchPositions[0].has_value());
}

TEST_F(TouchCameraTest, APinchChangesTheDistanceWithinItsRange) {
    orbit->Active(true);
    struct Case {
        float spread, distance;
    } cases[] = {{3, 9}, {10, 8}, {-5, 13}, {-20, 20}};
    for (const Case& c : cases) {
        Pinch(c.spread);
        EXPECT_NEAR(orbit->distance, c.distance, 1e-4) << c.spread;
    }
    ExpectNear(m->Pos(), center->position() + Quaternion::Euler(30, 40, 0) * Vector3{0, 0, -20}, 1e-3f);
    // Mouse and wheel are built for the desktop but not run on the device.
    engine::Input::ScrollMouseWheel(1);
    Step(1.0 / 60);
    EXPECT_EQ(orbit->distance, 20);
    orbit->DeskopInput();
    // Called directly in the same frame as the scroll, the desktop path takes 5 units off for one
    // wheel notch.
    EXPECT_EQ(orbit->distance, 15);
    // A held left button turns by the mouse's movement.
    engine::Input::SetMousePosition({100, 100});
    engine::Input::PressMouseButton(0);
    Step(1.0 / 60);
    const float x = orbit->x;
    orbit->DeskopInput();
    EXPECT_EQ(orbit->x, x) << "the first held frame records";
    engine::Input::SetMousePosition({150, 100});
    Step(1.0 / 60);
    orbit->DeskopInput();
    EXPECT_NEAR(orbit->x, x + 5, 1e-4);
    engine::Input::ReleaseMouseButton(0);
    Step(1.0 / 60);
    orbit->DeskopInput();
    // Releasing the button clears the recorded position, so the next press starts by recording
    // again instead of turning by the distance the mouse moved meanwhile.
    EXPECT_FALSE(orbit->oldRotateMousePosition.has_value());
}

TEST_F(TouchCameraTest, AnObstacleHoldsTheCameraAndThePinchedRadiusFallsBackToIt) {
    engine::LayerMask::SetLayerName(9, "SceneObstacle");
    GameObject* wall = GameObject::Create("Wall");
    wall->SetLayer(9);
    wall->transform()->SetPosition(center->position() + Quaternion::Euler(30, 40, 0) * Vector3{0, 0, -9});
    wall->transform()->SetRotation(Quaternion::Euler(30, 40, 0));
    // The wall is centred 9 units from the orbit centre, faces it, and is 0.2 thick, so its near
    // face is at 9 - 0.1 = 8.9. Its size of 20 by 20 keeps the ray from slipping past an edge.
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 20, 0.2f});
    orbit->Active(true);
    EXPECT_EQ(orbit->ObstacleMask(), 1 << 9);
    // A turn by nothing: it leaves the angles alone but seats the camera again, now with the wall
    // taken into account.
    orbit->DoRotate(0, 0, 0);
    EXPECT_NEAR((m->Pos() - center->position()).magnitude(), 8.9f, 1e-3) << "seated at the hit";
    EXPECT_NEAR(orbit->distance, 12, 1e-4) << "no pinch yet: the radius is kept";
    // Pinched inward: the radius grows behind the wall...
    Down(0, {400, 1000});
    Down(1, {600, 1000});
    Step(1.0 / 60);
    Move(0, {402, 1000});
    // The fingers close from 200 to 196 pixels apart, so the radius grows by 4, from 12 to 16.
    Move(1, {598, 1000});
    Step(1.0 / 60);
    EXPECT_NEAR(orbit->distance, 16, 1e-4);
    EXPECT_NEAR((m->Pos() - center->position()).magnitude(), 8.9f, 1e-3);
    // ...and at the next move falls back to where the wall holds the camera.
    Step(1.0 / 60);
    EXPECT_NEAR(orbit->distance, 8.9f, 1e-3);
}

TEST_F(TouchCameraTest, WithoutItsCentreNodeNothingMoves) {
    engine::Object::DestroyImmediate(center->gameObject());
    const Vector3 before = m->Pos();
    orbit->Active(true);
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[TouchCamera]no this node:BattleCamera\\Node5_BattleTactics"));
    // The camera is 12 units from where the centre was, so a value of 10 shows that the distance
    // was not read from it.
    EXPECT_EQ(orbit->distance, 10);
    Down(0, {500, 1000});
    Step(1.0 / 60);
    Move(0, {800, 1000});
    Step(1.0 / 60);
    ExpectNear(m->Pos(), before);
}

// ---- the glide camera ----------------------------------------------------------------------------------------

class GlideTest : public CameraFollowTest {
protected:
    void SetUp() override {
        CameraFollowTest::SetUp();
        m = Start();
        Step(1.0 / 60);
        m->SetPos({1, 2, 3});
        // Added after Start(), since the glide picks up the camera module when it is made; without
        // one it stays inert, as the last test shows.
        glide = Add<LerpMoveCamera>("Glide");
        glide->OnMoveFinished = [this] { ++finished; };
    }
    CameraModule* m = nullptr;
    LerpMoveCamera* glide = nullptr;
    int finished = 0;
};

TEST_F(GlideTest, AGlideToTheCurrentPoseFinishesAtTheNextLateStep) {
    glide->MoveTo(m->Pos(), m->Rot());
    Step(1.0 / 60);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(glide->m_bDoFocus);
}

TEST_F(GlideTest, ACloseGlideSpeedsUpAndFinishesWithinASecond) {
    const Vector3 goal = m->Pos() + Vector3{0.09f, -0.09f, 0.05f};
    GameObject* mark = GameObject::Create("Mark");
    mark->transform()->SetPositionAndRotation(goal, Quaternion::Euler(0, 10, 0));
    glide->MoveTo(mark->transform());
    EXPECT_FLOAT_EQ(glide->m_fRealSpeed, 0.01f);
    Step(1.0 / 60);
    EXPECT_NEAR(glide->m_fRealSpeed, 0.01f + 1.0f / 60, 1e-5) << "grows by the frame time";
    const int frames = FramesUntil([&] { return finished > 0; }, 200);
    EXPECT_GT(frames, 0);
    // The extra 1 is the frame stepped before the count began; 60 frames are one second.
    EXPECT_LE(frames + 1, 60);
    ExpectNear(m->Pos(), goal, 0.005f);

    // A far glide keeps its factor until it comes close.
    finished = 0;
    glide->MoveTo(Vector3{40, 2, 3}, Quaternion::identity);
    Step(1.0 / 60, 5);
    // MoveTo has set the factor back to 0.01 after the previous glide raised it, and five frames
    // this far from the goal do not raise it.
    EXPECT_FLOAT_EQ(glide->m_fRealSpeed, 0.01f);
    glide->StopMove();
    const Vector3 stopped = m->Pos();
    Step(1.0 / 60, 5);
    ExpectNear(m->Pos(), stopped);
    // SetTarget puts the camera at the mark's pose at once, without a Step, and does not count as
    // a finished glide.
    glide->SetTarget(mark->transform());
    ExpectNear(m->Pos(), goal);
    EXPECT_EQ(finished, 0);
}

TEST_F(GlideTest, PansAreReportedUnlessTheyBeganOverTheInterface) {
    std::vector<Vector3> pans;
    glide->OnPanFinished = [&](Vector3 d) { pans.push_back(d); };
    Drag({100, 500}, {300, -100});
    // The four moves of the drag give a single report at the release, carrying the whole
    // translation.
    ASSERT_EQ(pans.size(), 1u);
    ExpectNear(pans[0], {300, -100, 0}, 1e-3f);
    UIArea("Panel", 0, 0, 1, 1);
    Drag({100, 500}, {300, -100});
    EXPECT_EQ(pans.size(), 1u);
    // Registered only while enabled.
    glide->SetEnabled(false);
    for (const auto& r : Gestry::instance()->gestureRecognizers()) EXPECT_NE(r.get(), glide->m_PanRecognizer.get());
    glide->EnableCameraModule(false);
    EXPECT_FALSE(m->Enable);
    glide->EnableCameraModule(true);
    EXPECT_TRUE(m->Enable);
}

TEST_F(CameraFollowTest, AGlideMadeBeforeTheGameManagerDoesNothing) {
    auto* glide = Add<LerpMoveCamera>("Glide");
    EXPECT_EQ(glide->m_CamModule, nullptr);
    glide->MoveTo(Vector3{1, 1, 1}, Quaternion::identity);
    glide->EnableCameraModule(false);
    Step(1.0 / 60);
    // The request is recorded even without a camera module, but with nothing to move it is not
    // completed, so the flag stays set.
    EXPECT_TRUE(glide->m_bDoFocus);
}

}  // namespace
}  // namespace krel::test

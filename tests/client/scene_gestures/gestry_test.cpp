// The gesture manager and its recognizers on injected touches and the virtual clock.
#include <gtest/gtest.h>

#include "GestureFixture.h"
#include "client/scene/Gestry/GYAnyTouchRecognizer.h"
#include "client/scene/Gestry/GYLongPressRecognizer.h"
#include "client/scene/Gestry/GYPanRecognizer.h"
#include "client/scene/Gestry/GYTapRecognizer.h"
#include "client/scene/Gestry/GYTouchPadRecognizer.h"
#include "client/ui/UITools.h"
#include "engine/core/Behaviour.h"

using namespace engine;
using krel::test::GestureFixture;
using krel::test::ProbeRecognizer;
using State = GYGestureRecognizerState;

namespace {
// Feeds injected touches to the gesture manager frame by frame and checks the states, events and
// positions its recognizers report. Down, Move and Up change a finger, and the following Step lets
// the manager pass that change on, so the two alternate through the tests. Recognizers start in
// Possible, go through Began and, for gestures that go on, RecognizedAndStillRecognizing, and come
// back to Possible when done. Handlers count calls in locals of the test, and loops over cases
// call Fresh so that a round starts with a new manager, screen and input.
class Owner : public Behaviour {};
}  // namespace

class GestryTest : public GestureFixture {};

// Finger 2 is the first one out. In {2, 0} both touches are looked at and 2 is dropped by its id;
// {2} alone gives nothing. Both lists are sorted because the order of arrival is not checked.
TEST_F(GestryTest, FingersFromTheMaximumOnAreIgnored) {
    struct Case {
        std::vector<int> down;
        std::vector<int> seen;
    };
    // Only the first two engine touches are looked at, and of those only fingers 0 and 1.
    for (const Case& c : {Case{{0, 1, 2}, {0, 1}}, Case{{2, 0}, {0}}, Case{{2}, {}}, Case{{1, 0, 2}, {1, 0}}}) {
        Fresh();
        auto probe = Add(std::make_shared<ProbeRecognizer>());
        for (int f : c.down) Down(f, Vector2(100.0f + 50 * f, 100));
        Step();
        std::vector<int> seen = probe->beganFingers;
        std::sort(seen.begin(), seen.end());
        std::vector<int> want = c.seen;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(seen, want) << c.down.size();
    }
}

TEST_F(GestryTest, StillFingersReachTheMoveStepOnlyWhenAskedFor) {
    for (bool stationary : {false, true}) {
        Fresh();
        auto probe = Add(std::make_shared<ProbeRecognizer>());
        probe->MoveIsCheckStationary = stationary;
        Down(0, Vector2(300, 300));
        Step();
        // Four frames without movement: 4 move steps with the flag, 0 without. The real move
        // afterwards adds one either way, giving 5 or 1.
        Step(0.125, 4);
        EXPECT_EQ(probe->moved, stationary ? 4 : 0);
        Move(0, Vector2(310, 300));
        Step();
        EXPECT_EQ(probe->moved, stationary ? 5 : 1);
    }
    // A long press that does not move keeps producing move steps with the flag.
    Fresh();
    // Counts the move steps and still hands them to the base class, so the press itself works as
    // usual.
    struct Mover : GYLongPressRecognizer {
        int moves = 0;
        void touchesMoved(const GYTouchList& t) override {
            ++moves;
            GYLongPressRecognizer::touchesMoved(t);
        }
    };
    auto press = Add(std::make_shared<Mover>());
    press->MoveIsCheckStationary = true;
    Down(0, Vector2(300, 300));
    Step();
    // 0.75 s in all, past the 0.5 s a press needs. The beginning frame is not a move step, so the
    // count is 6.
    Step(0.125, 6);
    EXPECT_EQ(press->moves, 6);
    EXPECT_EQ(press->state(), State::RecognizedAndStillRecognizing);
}

TEST_F(GestryTest, TapsFailWhenHeldTooLongOrMovedMoreThanACentimetreOnAnAxis) {
    // 420 dpi: 1 cm is 165.35 pixels; a screen that reports 0 dpi counts as 160 (62.99 pixels).
    struct Case {
        float held;
        Vector2 move;
        bool recognized;
        float dpi = 420;
    };
    // The limit holds per axis: 420 / 2.54 = 165.35, so {165, 165} passes although its diagonal is
    // about 233 pixels, and {170, 0} fails. At 160 dpi the limit is 62.99, which lets 62 pass and
    // stops 64.
    for (const Case& c : {Case{0.25f, {0, 0}, true}, Case{0.51f, {0, 0}, false}, Case{0.25f, {165, 165}, true},
                          Case{0.25f, {170, 0}, false}, Case{0.25f, {0, -170}, false}, Case{0.25f, {62, 62}, true, 0},
                          Case{0.25f, {64, 0}, false, 0}}) {
        Fresh();
        // Has to follow Fresh, which resets the screen and would drop the value.
        Screen::SetDpi(c.dpi);
        auto tap = Add(std::make_shared<GYTapRecognizer>());
        int recognized = 0;
        tap->gestureRecognizedEvent.Add([&](GYTapRecognizer& r) {
            ++recognized;
            EXPECT_EQ(r.touchLocation(), Vector2(500, 500) + c.move);
        });
        Down(0, Vector2(500, 500));
        Step();
        EXPECT_EQ(tap->state(), State::Began);
        Move(0, Vector2(500, 500) + c.move);
        Step(c.held);
        Up(0);
        Step();
        EXPECT_EQ(recognized, c.recognized ? 1 : 0) << c.held << " " << c.move.x << "," << c.move.y;
        EXPECT_EQ(tap->state(), State::Possible);
        EXPECT_TRUE(tap->trackingTouches().empty());
    }
}

TEST_F(GestryTest, APanReportsEveryMoveOnceItHasGoneItsMinimumDistance) {
    auto pan = Add(std::make_shared<GYPanRecognizer>(0.5f));  // 82.7 pixels at 420 dpi
    std::vector<float> deltas;
    int completes = 0;
    pan->gestureRecognizedEvent.Add([&](GYPanRecognizer& p) { deltas.push_back(p.deltaTranslation.x); });
    pan->gestureCompleteEvent.Add([&](GYPanRecognizer&) { ++completes; });
    Down(0, Vector2(100, 100));
    Step();
    // 40 and 80 pixels from the start, both short of 82.7, so nothing is reported yet.
    for (float x : {140.0f, 180.0f}) {
        Move(0, Vector2(x, 100));
        Step();
    }
    EXPECT_TRUE(deltas.empty());
    EXPECT_EQ(pan->state(), State::Began);
    // 220 is 120 pixels from the start and passes the limit, yet the first delta is 40: it is
    // measured from the previous position, 180, not from where the finger went down.
    for (float x : {220.0f, 230.0f, 235.0f}) {
        Move(0, Vector2(x, 100));
        Step();
    }
    EXPECT_EQ(deltas, (std::vector<float>{40, 10, 5}));
    EXPECT_EQ(pan->startPoint, Vector2(100, 100));
    Up(0);
    Step();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(pan->endPoint, Vector2(235, 100));
    EXPECT_EQ(pan->state(), State::Possible);
}

TEST_F(GestryTest, ATwoFingerPanCompletesWhenOneFingerLifts) {
    auto pan = Add(std::make_shared<GYPanRecognizer>(0.1f));
    int recognized = 0, completes = 0;
    pan->gestureRecognizedEvent.Add([&](GYPanRecognizer&) { ++recognized; });
    pan->gestureCompleteEvent.Add([&](GYPanRecognizer&) { ++completes; });
    Down(0, Vector2(100, 100));
    Down(1, Vector2(300, 100));
    Step();
    EXPECT_EQ(pan->trackingTouches().size(), 2u);
    // The location is the mean of the tracked fingers: x is (100 + 300) / 2 = 200.
    EXPECT_EQ(pan->touchLocation(), Vector2(200, 100));
    Move(0, Vector2(200, 200));
    Move(1, Vector2(400, 200));
    // Both fingers move in one frame and give one event, with the mean going from (200, 100) to
    // (300, 200).
    Step();
    EXPECT_EQ(recognized, 1);
    EXPECT_EQ(pan->deltaTranslation, Vector2(100, 100));
    Up(1);
    Step();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(pan->state(), State::Possible);
    // The finger still down starts nothing new by moving.
    Move(0, Vector2(260, 260));
    Step();
    EXPECT_EQ(recognized, 1);
}

TEST_F(GestryTest, OnlyARecognizerAboveZeroTakesBeginningTouchesFromThoseBehindIt) {
    // Two z-index 0 recognizers that both claim the touch: both get it.
    auto first = Add(std::make_shared<ProbeRecognizer>());
    auto second = Add(std::make_shared<ProbeRecognizer>());
    // A claim is what touchesBegan returns. At z-index 0 it has no effect, so first cannot keep
    // the touch from second.
    first->takeTouches = second->takeTouches = true;
    Down(0, Vector2(100, 100));
    Step();
    EXPECT_EQ(first->began, 1);
    EXPECT_EQ(second->began, 1);

    Fresh();
    auto behind = Add(std::make_shared<ProbeRecognizer>());
    auto any = std::make_shared<GYAnyTouchRecognizer>(GYRect(0, 0, 320, 180));
    // Set before Add, so that the recognizer takes its place ahead of the earlier one on joining.
    any->zIndex = 1;
    Add(any);  // added last, sorted first
    ASSERT_EQ(Gestry::instance()->gestureRecognizers().front(), any);
    int entered = 0, exited = 0;
    any->onEnteredEvent.Add([&](GYAnyTouchRecognizer&) { ++entered; });
    any->onExitedEvent.Add([&](GYAnyTouchRecognizer&) { ++exited; });
    Down(0, Vector2(100, 100));
    Step();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(behind->began, 0);
    EXPECT_EQ(any->state(), State::RecognizedAndStillRecognizing);
    Up(0);
    Step();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(any->state(), State::Possible);
}

TEST_F(GestryTest, AnAnyTouchFollowsAFingerOutOfItsFrame) {
    // 160 of 320 design units are 540 of the 1080 pixels, so x 900 and 800 lie outside and 100
    // inside.
    auto any = Add(std::make_shared<GYAnyTouchRecognizer>(GYRect(0, 0, 160, 180)));  // the left half
    int entered = 0, exited = 0;
    any->onEnteredEvent.Add([&](GYAnyTouchRecognizer&) { ++entered; });
    any->onExitedEvent.Add([&](GYAnyTouchRecognizer&) { ++exited; });
    Down(0, Vector2(900, 100));  // begins outside: nothing
    Step();
    EXPECT_EQ(entered, 0);
    Move(0, Vector2(100, 100));  // moves in
    Step();
    EXPECT_EQ(entered, 1);
    Move(0, Vector2(800, 100));  // and out
    Step();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(any->state(), State::Possible);
}

TEST_F(GestryTest, DesignRectanglesCoverTheWholeScreenOnAnySize) {
    for (auto [w, h] : {std::pair{1080, 2340}, {1920, 1080}, {640, 480}}) {
        Fresh();
        // Set before the rectangle is made, because the scale is applied in the constructor.
        Screen::SetNativeResolution(w, h);
        // Width and height scale separately, so the shape is not kept: 640 x 480 gives factors of
        // 640 / 320 = 2 and 480 / 180 = 2.67.
        GYRect r(0, 0, 320, 180);
        EXPECT_FLOAT_EQ(r.width, float(w));
        EXPECT_FLOAT_EQ(r.height, float(h));
        EXPECT_TRUE(r.contains(Vector2(0, 0)));
        EXPECT_TRUE(r.contains(Vector2(float(w), float(h))));
        EXPECT_FALSE(r.contains(Vector2(float(w) + 1, 1)));
        GYRect centred(32, 18, Vector2(160, 90));
        EXPECT_EQ(centred.center(), Vector2(w / 2.0f, h / 2.0f));
    }
    // Without automatic scaling rectangles stay in pixels.
    Fresh();
    // A manager placed by hand before anything asks for the instance becomes the instance, and
    // rectangles made later follow its setting.
    auto* g = GameObject::Create("Placed")->AddComponent<Gestry>();
    g->autoScaleRectsAndDistances = false;
    ASSERT_EQ(Gestry::instance(), g);
    EXPECT_FLOAT_EQ(GYRect(0, 0, 320, 180).width, 320);
}

TEST_F(GestryTest, TouchesThatVanishWithoutEndingAreEndedWithAWarning) {
    auto probe = Add(std::make_shared<ProbeRecognizer>());
    Down(0, Vector2(100, 100));
    Step();
    // This second frame without movement turns the phase to Stationary, which the warning below
    // quotes.
    Step();
    Input::ResetForTests();  // the finger is gone without an end
    Step();
    EXPECT_TRUE(Logged("found touch Quorl forgot to end with phase: Stationary"));
    EXPECT_EQ(probe->ended, 1);
    // The touch is forgotten once it has been ended, so another frame does not repeat the warning.
    Step();
    EXPECT_EQ(log->CountPart("found touch Quorl forgot"), 1u);
}

TEST_F(GestryTest, RemovingARecognizerThatWasNeverAddedLogsItsTextForm) {
    auto tap = std::make_shared<GYTapRecognizer>();
    Gestry::removeGestureRecognizer(tap);  // without a manager: nothing to say
    EXPECT_FALSE(Logged("Trying to remove"));
    // Removing does not create a manager, asking for the instance does; hence the same call logs
    // from here on.
    ASSERT_NE(Gestry::instance(), nullptr);
    Gestry::removeGestureRecognizer(tap);
    EXPECT_TRUE(Logged("Trying to remove gesture recognizer that has not been added: [GYTapRecognizer] state: Possible, "
                       "location: (0.00, 0.00), zIndex: 0"));
    // A registered one is reset and removed.
    Add(tap);
    Down(0, Vector2(10, 10));
    Step();
    EXPECT_EQ(tap->state(), State::Began);
    Gestry::removeGestureRecognizer(tap);
    EXPECT_EQ(tap->state(), State::Possible);
    EXPECT_TRUE(Gestry::instance()->gestureRecognizers().empty());
}

TEST_F(GestryTest, ADisabledManagerGivesNoTouchesAndResetsItsRecognizers) {
    auto probe = Add(std::make_shared<ProbeRecognizer>());
    Down(0, Vector2(100, 100));
    Step();
    ASSERT_EQ(probe->state(), State::Began);
    UITools::EnableGestry(false);
    EXPECT_EQ(probe->state(), State::Possible);
    EXPECT_TRUE(probe->trackingTouches().empty());
    Move(0, Vector2(200, 200));
    Step();
    Up(0);
    // Finger 1 begins while the manager is off, so its beginning phase has passed by the time the
    // manager is on again, and moving it then does not count as a beginning.
    Down(1, Vector2(50, 50));
    Step();
    EXPECT_EQ(probe->began, 1);
    EXPECT_EQ(probe->moved + probe->ended, 0);
    UITools::EnableGestry(true);
    Move(1, Vector2(60, 60));
    Step();
    EXPECT_EQ(probe->began, 1);  // no beginning touch since
}

TEST_F(GestryTest, ALongPressIsRecognizedAfterItsDurationAndCompletesWhenMovedTooFar) {
    auto press = Add(std::make_shared<GYLongPressRecognizer>());
    int recognized = 0, completes = 0;
    press->gestureRecognizedEvent.Add([&](GYLongPressRecognizer&) { ++recognized; });
    press->gestureCompleteEvent.Add([&](GYLongPressRecognizer&) { ++completes; });
    Down(0, Vector2(400, 400));
    Step();
    Step(0.125, 3);
    EXPECT_EQ(recognized, 0);  // 0.375 s
    Step();
    EXPECT_EQ(recognized, 1);  // 0.5 s
    EXPECT_EQ(press->beginLocation(), Vector2(400, 400));
    // 160 pixels from the start, just inside the limit of 165.35; the next move makes it 170.
    // Measured from the last position that move would be a mere 10 and the press would go on.
    Move(0, Vector2(400, 560));  // under 1 cm
    Step();
    EXPECT_EQ(completes, 0);
    Move(0, Vector2(400, 570));  // over 1 cm from where it went down
    Step();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(press->state(), State::Possible);
    // A press lifted early is never recognized, and its timer does not fire for the next one.
    Up(0);
    Step();
    // The press is lifted well before 0.5 s. If its timer lived on, it would run out during the
    // next press and recognize that one too early, within the 0.375 s checked below.
    Down(0, Vector2(400, 400));
    Step();
    Up(0);
    Step();
    Down(0, Vector2(400, 400));
    Step();
    Step(0.125, 3);
    EXPECT_EQ(recognized, 1);
    Step();
    EXPECT_EQ(recognized, 2);
}

TEST_F(GestryTest, ATouchPadReportsItsValueClampedToOneOnEachAxis) {
    // 32 x 18 design units in the middle: 108 x 234 pixels around (540, 1170).
    auto pad = Add(std::make_shared<GYTouchPadRecognizer>(GYRect(32, 18, Vector2(160, 90))));
    std::vector<Vector2> values;
    int completes = 0;
    pad->gestureRecognizedEvent.Add([&](GYTouchPadRecognizer& p) { values.push_back(p.value); });
    pad->gestureCompleteEvent.Add([&](GYTouchPadRecognizer&) { ++completes; });
    // The value is the distance from the centre over half the size: (567 - 540) / 54 = 0.5.
    Down(0, Vector2(567, 1170));  // inside: a quarter to the right
    Step();
    // (0 - 540) / 54 = -10 and (2340 - 1170) / 117 = 10, cut to -1 and 1. The finger may leave the
    // frame once it has begun inside.
    Move(0, Vector2(0, 2340));  // far outside: clamped
    Step();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0].x, 0.5f, 1e-4);
    EXPECT_NEAR(values[0].y, 0, 1e-4);
    EXPECT_EQ(values[1], Vector2(-1, 1));
    Up(0);
    Step();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(pad->value, Vector2(0, 0));
    // A touch that begins outside the frame is not the pad's.
    Down(0, Vector2(10, 10));
    Step();
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(GestryTest, TheInterfaceCheckSkipsExcludedNamesAndRecordsTheElement) {
    UIArea("PassPanel", 0, 0, 1, 1);                      // a transparent panel over the whole screen
    GameObject* button = UIArea("Btn", 0, 0, 1, 0.5f, true);  // the lower half, on top
    GYAbstractGestureRecognizer::AddExcludeUIModuleList("PassPanel");
    GYAbstractGestureRecognizer::AddExcludeUIModuleList("PassPanel");
    EXPECT_EQ(GYAbstractGestureRecognizer::excludeUIModuleList().size(), 1u);
    auto probe = Add(std::make_shared<ProbeRecognizer>());
    struct Case {
        Vector2 at;
        bool onUI;
        const char* name;
    };
    // At y 2000 the finger meets the excluded panel, which counts as being off the interface; 500
    // is below the middle at 1170 and hits Btn, which lies above the panel.
    for (const Case& c : {Case{{540, 2000}, false, ""}, Case{{540, 500}, true, "Btn"}}) {
        Down(0, c.at);
        Step();  // checked in the frame the touch began
        EXPECT_EQ(probe->sawOnQUIX, c.onUI) << c.name;
        EXPECT_EQ(probe->sawOnQUIXName, c.name);
        EXPECT_EQ(probe->isOnQUIX_Obj.Get(), c.onUI ? button : nullptr);
        Up(0);
        Step();
    }
    // A panel that is not excluded counts.
    UIArea("Blocker", 0, 0.5f, 1, 1);
    Down(0, Vector2(540, 2000));
    Step();
    EXPECT_TRUE(probe->sawOnQUIX);
    EXPECT_EQ(probe->sawOnQUIXName, "Blocker");
}

TEST_F(GestryTest, HandlersMayRemoveAddAndThrowDuringDispatch) {
    auto late = std::make_shared<ProbeRecognizer>();
    auto remover = Add(std::make_shared<ProbeRecognizer>());
    auto next = Add(std::make_shared<ProbeRecognizer>());
    // Changes the list while the manager is going through it, then throws. The dispatch has to
    // survive all of this: the exception must not stop next, and late must not get the touches of
    // a frame it joined halfway.
    remover->onBegan = [&](ProbeRecognizer& self) {
        Gestry::removeGestureRecognizer(&self);
        Gestry::addGestureRecognizer(late);
        throw std::runtime_error("handler failed");
    };
    // The removed one is reset at once; the added one joins from the next frame; the one after still runs.
    Down(0, Vector2(100, 100));
    Down(1, Vector2(200, 100));
    Step();
    EXPECT_EQ(remover->state(), State::Possible);
    EXPECT_EQ(late->began, 0);
    EXPECT_EQ(next->began, 1);
    Move(0, Vector2(150, 100));
    Step();
    EXPECT_EQ(remover->moved, 0);
    Up(0);
    Up(1);
    Step();
    Down(0, Vector2(100, 100));
    Step();
    EXPECT_EQ(late->began, 1);

    // A handler that switches the manager off ends the frame's dispatch; one that destroys it too.
    for (bool destroy : {false, true}) {
        Fresh();
        auto stopper = Add(std::make_shared<ProbeRecognizer>());
        auto after = Add(std::make_shared<ProbeRecognizer>());
        // Runs inside the manager's own dispatch, so once it returns the manager may be gone and
        // the frame must not go on to the recognizer behind.
        stopper->onBegan = [destroy](ProbeRecognizer&) {
            if (destroy) Object::DestroyImmediate(Gestry::instance()->gameObject());
            else UITools::EnableGestry(false);
        };
        Down(0, Vector2(100, 100));
        Step();
        EXPECT_EQ(after->began, 0) << destroy;
        // The probe sets Began before it calls onBegan, so Possible here comes from the reset that
        // switching off or destroying brings.
        EXPECT_EQ(stopper->state(), State::Possible) << destroy;
    }

    // An exception from an event handler is logged and the other handlers still run.
    Fresh();
    auto tap = Add(std::make_shared<GYTapRecognizer>());
    int after = 0;
    tap->gestureRecognizedEvent.Add([](GYTapRecognizer&) { throw std::runtime_error("script error"); });
    tap->gestureRecognizedEvent.Add([&](GYTapRecognizer&) { ++after; });
    Down(0, Vector2(100, 100));
    Step();
    Up(0);
    Step();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(Logged("script error"));
}

TEST_F(GestryTest, AHandlerOfADestroyedComponentIsSkipped) {
    auto* owner = GameObject::Create("Owner")->AddComponent<Owner>();
    auto tap = Add(std::make_shared<GYTapRecognizer>());
    int calls = 0;
    // Passing the owner ties the handler to it: round 0 calls it once, and after the owner is
    // destroyed round 1 leaves the count at 1.
    tap->gestureRecognizedEvent.Add(owner, [&](GYTapRecognizer&) { ++calls; });
    for (int round = 0; round < 2; ++round) {
        if (round == 1) Object::DestroyImmediate(owner->gameObject());
        Down(0, Vector2(100, 100));
        Step();
        Up(0);
        Step();
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(GestryTest, AfterQuitTheManagerIsGoneForGood) {
    Gestry* g = Gestry::instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->gameObject()->name(), "Gestry");
    Ref<GameObject> go = g->gameObject();
    loop().ApplicationQuit();
    Step();
    EXPECT_EQ(go.Get(), nullptr);
    EXPECT_EQ(Gestry::instance(), nullptr);
    UITools::EnableGestry(true);  // nothing to switch, and no crash
    GYRect r(0, 0, 10, 10);       // unscaled without a manager
    EXPECT_FLOAT_EQ(r.width, 10);
    // Neither asking for the instance nor adding a recognizer may bring the manager back after
    // quitting.
    Gestry::addGestureRecognizer(std::make_shared<GYTapRecognizer>());
    EXPECT_EQ(Gestry::instance(), nullptr);
}

TEST_F(GestryTest, RecognizersCompareAndPrintByZIndex) {
    GYTapRecognizer a;
    GYPanRecognizer b;
    b.zIndex = 3;
    // Compares by ascending z-index, whereas the manager's list puts the higher one in front, as
    // the any-touch recognizer with z-index 1 shows.
    EXPECT_LT(a.CompareTo(b), 0);
    EXPECT_GT(b.CompareTo(a), 0);
    EXPECT_EQ(b.ToString(), "[GYPanRecognizer] state: Possible, location: (0.00, 0.00), zIndex: 3");
}

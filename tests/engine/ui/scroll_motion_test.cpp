/*
 * Runs a scroll view frame by frame under simulated touches and set velocities, and checks where
 * its content ends up. MakeScroll builds a view at rest, DragBy presses and moves a touch but
 * leaves it down, and Release lifts it; each of them ends in a Step, which lets the view handle
 * input, inertia and the spring. Y reads the content's anchored y, which the tests compare with
 * numbers worked out or replayed by hand. With the usual 2000-high content in a 1000-high view, y
 * may rest anywhere from 0 to 1000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using krel::test::UiFixture;

namespace {
constexpr double kFrame = 1.0 / 60;

// Records every position that reaches the content.
class RecordingScroll : public ScrollRect {
public:
    std::vector<Vector2> moves;

protected:
    // The base call does the actual move; without it positions would be recorded but the content
    // would stay where it is.
    void SetContentAnchoredPosition(Vector2 p) override {
        moves.push_back(p);
        ScrollRect::SetContentAnchoredPosition(p);
    }
};
}  // namespace

// A 1000 x 1000 view in the middle of the screen whose 1000 x 2000 content
// hangs from its top edge: y 0 shows the top, y 1000 the bottom.
class ScrollMotionTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A zero threshold lets the one-pixel move in DragBy start a drag.
        GameObject::Create("EventSystem")->AddComponent<EventSystem>()->SetPixelDragThreshold(0);
        canvas = MakeCanvas("C");
    }
    template <class S = ScrollRect>
    S* MakeScroll(float contentHeight = 2000) {
        auto* view = Rect("View", canvas->gameObject());
        RT(view)->SetSizeDelta(Vector2(1000, 1000));
        // The Image gives touches on the view a graphic to hit.
        view->AddComponent<Image>();
        S* s = view->AddComponent<S>();
        auto* content = Rect("Content", view);
        // Anchors and pivot all sit at the top centre, so anchored y is the distance the content
        // has been moved up, and a change of height grows it downwards without altering y.
        RT(content)->SetAnchors(Vector2(0.5f, 1), Vector2(0.5f, 1));
        RT(content)->SetPivot(Vector2(0.5f, 1));
        RT(content)->SetSizeDelta(Vector2(1000, contentHeight));
        RT(content)->SetAnchoredPosition(Vector2::zero);
        s->SetContent(RT(content));
        s->SetHorizontal(false);
        Canvas::ForceUpdateCanvases();
        // One frame runs before the test gets the view, so its first layout does not count as
        // motion later.
        Step(kFrame);
        return s;
    }
    float Y(ScrollRect* s) const { return s->content()->anchoredPosition().y; }
    // Presses, passes the (zero) drag threshold, then moves by `dy` in one frame.
    void DragBy(float dy) {
        Input::BeginTouch(0, start);
        // Press, start and move each get their own frame. The drag is measured from the one-pixel
        // move, so the content is asked to move by dy and not by dy + 1. No scaler is on this
        // canvas, so a pixel counts as one unit.
        Step(kFrame);
        Input::MoveTouch(0, start + Vector2(0, 1));
        Step(kFrame);
        Input::MoveTouch(0, start + Vector2(0, 1 + dy));
        Step(kFrame);
    }
    void Release() {
        Input::EndTouch(0);
        Step(kFrame);
    }

    Canvas* canvas = nullptr;
    Vector2 start{540, 960};
};

TEST_F(ScrollMotionTest, DragFollowsThePointerAndStretchesPastTheEdge) {
    struct Case {
        const char* what;
        ScrollRect::MovementType type;
        float dy;
        float y;
    };
    // r(o, v) = (1 - 1 / (|o| * 0.55 / v + 1)) * v
    const float rubber = (1 - 1 / (100 * 0.55f / 1000 + 1)) * 1000;
    for (Case k : {Case{"inside", ScrollRect::MovementType::Elastic, 300, 300},
                   Case{"elastic past the top", ScrollRect::MovementType::Elastic, -100, -rubber},
                   Case{"elastic past the bottom", ScrollRect::MovementType::Elastic, 1100, 1000 + rubber},
                   Case{"clamped past the top", ScrollRect::MovementType::Clamped, -100, 0},
                   Case{"clamped past the bottom", ScrollRect::MovementType::Clamped, 1100, 1000},
                   Case{"unrestricted", ScrollRect::MovementType::Unrestricted, -100, -100}}) {
        ScrollRect* s = MakeScroll();
        s->SetMovementType(k.type);
        DragBy(k.dy);
        EXPECT_TRUE(s->isDragging()) << k.what;
        EXPECT_NEAR(Y(s), k.y, 0.01) << k.what;
        EXPECT_NEAR(s->content()->anchoredPosition().x, 0, 1e-4) << k.what << ": horizontal is off";
        Release();
        // Each case builds its own view on the same canvas at the same place, so the old one must
        // go before the next touch.
        Object::DestroyImmediate(s->gameObject());
        Step(kFrame);
    }
    EXPECT_NEAR(rubber, 52.13f, 0.01f);
}

TEST_F(ScrollMotionTest, ElasticOvershootReturnsBySmoothingNeverBeyond) {
    ScrollRect* s = MakeScroll();
    DragBy(-100);
    Release();
    // The release frame already took one smoothing step from where the drag
    // left it; replay the same spring from there.
    float expected = Y(s);
    float speed = s->velocity().y;
    ASSERT_LT(expected, 0);
    for (int f = 0; f < 120; ++f) {
        float before = Y(s);
        Step(kFrame);
        // SmoothDamp updates speed through its reference as well as returning the position, so
        // each frame feeds the next. The cut to zero below 1 comes after the position is taken,
        // and swapping the two would make the replay drift from the view.
        expected = Mathf::SmoothDamp(expected, 0, speed, 0.1f, std::numeric_limits<float>::infinity(), float(kFrame));
        if (std::abs(speed) < 1) speed = 0;
        ASSERT_NEAR(Y(s), expected, 1e-3) << "frame " << f;
        ASSERT_LE(Y(s), 1e-4) << "never past the edge, frame " << f;
        ASSERT_GE(Y(s), before - 1e-4) << "only towards the edge, frame " << f;
    }
    EXPECT_NEAR(Y(s), 0, 1e-3);
}

TEST_F(ScrollMotionTest, InertiaDeceleratesUntilBelowOneUnitPerSecond) {
    ScrollRect* s = MakeScroll();
    DragBy(100);
    Release();
    // A drag of 100 units in one frame is a raw 6000 units per second; the view need only carry
    // over more than 500 of it.
    float v = s->velocity().y;
    ASSERT_GT(v, 500) << "the drag's speed carries over";
    float y = Y(s);
    int frames = 0;
    while (v != 0 && frames < 2000) {
        Step(kFrame);
        // 0.135 is the share of speed left after a whole second, so one frame keeps about 0.967 of
        // it. The order matters: the speed decays, is cut to zero below 1, and only then moves the
        // content.
        v *= std::pow(0.135f, float(kFrame));
        if (std::abs(v) < 1) v = 0;
        y += v * float(kFrame);
        ASSERT_NEAR(s->velocity().y, v, 1e-2) << frames;
        ASSERT_NEAR(Y(s), y, 1e-2) << frames;
        ++frames;
    }
    ASSERT_LT(frames, 2000);
    Step(kFrame, 5);
    EXPECT_NEAR(Y(s), y, 1e-4) << "still once the speed fell below 1";
    // Reaching the bottom would bring in the spring and spoil the replay, so the content must come
    // to rest before it.
    EXPECT_LT(Y(s), 1000);
}

TEST_F(ScrollMotionTest, MotionRunsOnUnscaledTimeAndNotInAnEmptyStep) {
    ScrollRect* s = MakeScroll();
    s->SetVelocity(Vector2(0, 600));
    Time::SetTimeScale(0);
    Step(kFrame);
    // One frame at 600 units per second covers nearly 10 units, even after the decay.
    EXPECT_GT(Y(s), 5) << "a paused game still scrolls";
    // The time scale is static and outlives this view, so it is put back. The check above is an
    // EXPECT, which does not leave the test early.
    Time::SetTimeScale(1);
    float y = Y(s);
    Vector2 v = s->velocity();
    // A step of no length must neither move the content nor decay its speed.
    Step(0);
    EXPECT_EQ(Y(s), y);
    EXPECT_EQ(s->velocity(), v);
}

TEST_F(ScrollMotionTest, ClampedStopsAtTheEdge) {
    ScrollRect* s = MakeScroll();
    s->SetMovementType(ScrollRect::MovementType::Clamped);
    s->SetVelocity(Vector2(0, 20000));
    // At about 322 units in the first frame the edge is reached within four frames, and the rest
    // show that the content stays there with its speed gone.
    Step(kFrame, 30);
    EXPECT_NEAR(Y(s), 1000, 1e-3);
    EXPECT_EQ(s->velocity().y, 0);
}

TEST_F(ScrollMotionTest, NormalizedPositionReadsAndSets) {
    ScrollRect* s = MakeScroll();
    struct Read {
        float y, normalized;
    };
    // The value is 1 - y / 1000, as 1000 units of content are hidden: y 250 reads 0.75. It is 1 at
    // the top and 0 at the bottom.
    for (Read r : {Read{0, 1}, Read{1000, 0}, Read{500, 0.5f}, Read{250, 0.75f}}) {
        s->content()->SetAnchoredPosition(Vector2(0, r.y));
        EXPECT_NEAR(s->verticalNormalizedPosition(), r.normalized, 1e-5) << r.y;
    }
    struct Set {
        float normalized, y;
    };
    for (Set k : {Set{0.25f, 750}, Set{1, 0}, Set{0, 1000}}) {
        // The speed is set anew for each case, so the zero afterwards comes from the setter.
        s->SetVelocity(Vector2(0, 300));
        s->SetVerticalNormalizedPosition(k.normalized);
        EXPECT_NEAR(Y(s), k.y, 1e-3) << k.normalized;
        EXPECT_EQ(s->velocity().y, 0) << "setting a position stops that axis";
    }
    s->SetNormalizedPosition(Vector2(0.5f, 0.5f));
    EXPECT_NEAR(Y(s), 500, 1e-3);
}

TEST_F(ScrollMotionTest, ContentThatFitsReadsByItsEdge) {
    ScrollRect* s = MakeScroll(400);
    struct Case {
        float y, normalized;
    };
    // The 400-high content counts as 1000 high from its top pivot.
    for (Case k : {Case{0, 0}, Case{-10, 1}, Case{10, 0}}) {
        s->content()->SetAnchoredPosition(Vector2(0, k.y));
        EXPECT_EQ(s->verticalNormalizedPosition(), k.normalized) << k.y;
    }
}

TEST_F(ScrollMotionTest, ScrollbarFollowsTheViewAndMovesIt) {
    ScrollRect* s = MakeScroll();
    auto* bar = Rect("Bar", canvas->gameObject())->AddComponent<Scrollbar>();
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    s->SetVerticalScrollbar(bar);
    s->content()->SetAnchoredPosition(Vector2(0, 250));
    Step(kFrame);
    // The bar's size is the visible share, 1000 / 2000, and its value is the normalized position,
    // 1 - 250 / 1000.
    EXPECT_NEAR(bar->size(), 0.5f, 1e-5);
    EXPECT_NEAR(bar->value(), 0.75f, 1e-5);

    bar->SetValue(0.5f);
    EXPECT_NEAR(Y(s), 500, 1e-3);

    // Past the edge the bar shrinks by the overshoot and its value stays in range.
    s->content()->SetAnchoredPosition(Vector2::zero);
    DragBy(-100);
    const float y = Y(s);
    // With y at -52.13 the size is 947.87 / 2000, about 0.474.
    EXPECT_NEAR(bar->size(), (1000 + y) / 2000, 1e-5);
    EXPECT_EQ(bar->value(), 1.0f);
    EXPECT_NEAR(y, -52.13f, 0.01f) << "the bar's own value does not pull the content back";
    Release();
    // Unrestricted movement lets the content sit at -100 with no edge to pull it back.
    s->SetMovementType(ScrollRect::MovementType::Unrestricted);
    s->content()->SetAnchoredPosition(Vector2(0, -100));

    // A replaced bar no longer drives the view.
    auto* other = Rect("Other", canvas->gameObject())->AddComponent<Scrollbar>();
    s->SetVerticalScrollbar(other);
    bar->SetValue(0);
    // Neither attaching the new bar nor setting the old one may move the content.
    EXPECT_NEAR(Y(s), -100, 1e-4);
    other->SetValue(0.5f);
    EXPECT_NEAR(Y(s), 500, 1e-3);
}

TEST_F(ScrollMotionTest, OneValueChangedEventPerMovingFrame) {
    ScrollRect* s = MakeScroll();
    std::vector<Vector2> events;
    s->onValueChanged().AddListener([&](Vector2 v) { events.push_back(v); });
    Step(kFrame, 3);
    EXPECT_TRUE(events.empty()) << "a still view is quiet";

    // Several moves inside one frame still raise one event, with the final position.
    s->content()->SetAnchoredPosition(Vector2(0, 100));
    s->SetVerticalNormalizedPosition(0.5f);
    EXPECT_TRUE(events.empty()) << "moves are reported by the late step";
    Step(kFrame);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0].y, 0.5f, 1e-5);

    // A bound that changes (the content grows) is reported too.
    s->content()->SetSizeDelta(Vector2(1000, 3000));
    Step(kFrame);
    ASSERT_EQ(events.size(), 2u);
    // The content grows downwards from its top pivot, so y stays 500 while the hidden length
    // becomes 2000: 1 - 500 / 2000 = 0.75.
    EXPECT_NEAR(events[1].y, 0.75f, 1e-5);

    s->SetVelocity(Vector2(0, 500));
    events.clear();
    int moving = 0;
    // The speed falls below 1 after roughly 190 frames, so the 400 cover both moving frames, with
    // one event each, and still ones, with none.
    for (int f = 0; f < 400; ++f) {
        float y = Y(s);
        Step(kFrame);
        if (Y(s) != y) ++moving;
    }
    EXPECT_GT(moving, 10);
    EXPECT_EQ(int(events.size()), moving);
}

TEST_F(ScrollMotionTest, SubclassSetterSeesEveryMove) {
    auto* s = MakeScroll<RecordingScroll>();
    // Building the view may already have recorded moves, and front() must be the drag's first.
    s->moves.clear();
    DragBy(-100);
    Release();
    Step(kFrame, 60);
    s->SetVerticalNormalizedPosition(0.5f);
    // The drag, the spring's return and the normalized setter all have to pass through the
    // override; the last move matching Y shows that the setter does.
    ASSERT_GT(s->moves.size(), 20u);
    EXPECT_NEAR(s->moves.back().y, Y(s), 1e-4);
    EXPECT_NEAR(s->moves.front().y, 0, 1e-4) << "the drag's first move (no movement yet)";
}

TEST_F(ScrollMotionTest, OnlyThePrimaryButtonDrags) {
    ScrollRect* s = MakeScroll();
    PointerEventData e;
    e.position = start;
    e.button = PointerEventData::InputButton::Right;
    // The handlers are called directly, with no touch or event system involved, so the view itself
    // must check the button.
    s->OnBeginDrag(e);
    EXPECT_FALSE(s->isDragging());
    e.position = start + Vector2(0, 300);
    s->OnDrag(e);
    EXPECT_EQ(Y(s), 0);

    // The same calls with the primary button drag; other components may make them.
    e.button = PointerEventData::InputButton::Left;
    e.position = start;
    s->OnBeginDrag(e);
    e.position = start + Vector2(0, 300);
    s->OnDrag(e);
    EXPECT_TRUE(s->isDragging());
    EXPECT_NEAR(Y(s), 300, 1e-3);
    e.button = PointerEventData::InputButton::Right;
    s->OnEndDrag(e);
    EXPECT_TRUE(s->isDragging()) << "a secondary button's end leaves the drag on";
}

TEST_F(ScrollMotionTest, DisablingEndsDragAndMotion) {
    ScrollRect* s = MakeScroll();
    DragBy(200);
    ASSERT_TRUE(s->isDragging());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(s->velocity(), Vector2::zero);
    // The touch ends while the view is disabled, so enabling it again must not resume the drag.
    Release();
    s->SetEnabled(true);
    // The drag left y inside the 0 to 1000 range, so no spring acts and any movement now would
    // come from leftover speed or drag.
    float y = Y(s);
    Step(kFrame, 10);
    EXPECT_EQ(Y(s), y);
}

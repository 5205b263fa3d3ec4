// Shortcut tweens on transforms and on the canvas's rectangles, graphics and
// groups, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/ui/UiFixture.h"

namespace krel::test {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;

// Starts shortcut tweens, steps the virtual clock by fixed amounts and compares the target's state
// with values worked out by hand, mostly at half time and at the end. The fixture resets the
// tweens around every test and keeps one canvas, under which the images are made. Completions that
// start further tweens, starting values read late, null and destroyed targets are covered along
// the way. Callbacks capture locals of the test body by reference, so those locals must outlive
// the steps that can run them.
class TweenShortcutsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Tweens::ResetForTests();
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override {
        Tweens::ResetForTests();
        engine::Time::SetTimeScale(1.0f);
        UiFixture::TearDown();
    }
    // Images start at anchored position (0, 0), which the anchored moves rely on: half of a move
    // to y 10 is then y 5.
    engine::Image* MakeImg() { return MakeImage("Image", canvas->gameObject(), Vector2(0, 0), Vector2(10, 10)); }
    engine::Canvas* canvas = nullptr;
};

// A reward icon's flight: each linear world move starts in the completion of
// the one before.
struct Flight {
    // Completions capture this, so a Flight must stay at one address until its last move has
    // ended.
    engine::Transform* t = nullptr;
    std::vector<Vector3> points;
    size_t next = 0;
    std::vector<int> endFrames;
    int frame = 0;
    void Fly() {
        if (next == points.size()) return;
        // next goes up before the tween exists, so the completion's call to Fly finds the
        // following point. With no points left, or none at all, Fly returns and the chain ends.
        Tweens::Move(t, points[next++], 0.1f)->OnComplete([this] {
            endFrames.push_back(frame);
            Fly();
        });
    }
};

// A move lasts 0.1 s, so it takes one step of 0.1 or six of 1/60. No frame may be lost between
// moves: at 1/60 they end at frames 6, 12 and so on up to 120.
TEST_F(TweenShortcutsTest, AFlightOfMovesStartedInCompletionsTakesOneFrameOrSixEach) {
    for (double frame : {0.1, 1.0 / 60}) {
        SCOPED_TRACE(frame);
        auto* go = engine::GameObject::Create("Icon");
        auto* parent = engine::GameObject::Create("Parent");
        go->transform()->SetParent(parent->transform());
        // The offset tells world from local: had the last move written a local position, the icon
        // would end at world x 120 instead of 20.
        parent->transform()->SetPosition(Vector3(100, 0, 0));  // world, not local
        Flight f;
        f.t = go->transform();
        for (int i = 1; i <= 20; ++i) f.points.push_back(Vector3(float(i), float(i * i), 0));
        f.Fly();
        // The frame limit turns a move that never ends into a failed check instead of an endless
        // loop.
        while (f.endFrames.size() < 20 && f.frame < 300) {
            ++f.frame;
            Step(frame);
        }
        // Must be an ASSERT, since the loop below indexes twenty entries.
        ASSERT_EQ(f.endFrames.size(), 20u);
        const int each = frame == 0.1 ? 1 : 6;
        for (size_t i = 0; i < 20; ++i) EXPECT_EQ(f.endFrames[i], int(i + 1) * each) << "move " << i;
        EXPECT_EQ(go->transform()->position(), Vector3(20, 400, 0));
        engine::Object::DestroyImmediate(parent);
    }
}

TEST_F(TweenShortcutsTest, LocalMovesAndScalesStartFromTheCurrentValue) {
    auto* go = engine::GameObject::Create("Card");
    auto* t = go->transform();
    t->SetLocalPosition(Vector3(10, 0, 0));
    Tweens::LocalMove(t, Vector3(30, 0, 0), 0.1f);
    // The start is read at the first advance: halfway from 20 to 30 is 25. A start taken at the
    // call would give 20.
    t->SetLocalPosition(Vector3(20, 0, 0));  // moved again before the tween's first frame
    Step(0.05);
    EXPECT_EQ(t->localPosition(), Vector3(25, 0, 0));
    Step(0.05);
    EXPECT_EQ(t->localPosition(), Vector3(30, 0, 0));

    // Two tweens on one transform run side by side because they write different properties. At
    // half time y is -50 and the scale, going from 1 to 3, is 2.
    Tweens::LocalMove(t, Vector3(30, -100, 0), 0.5f);
    Tweens::LocalScale(t, Vector3(3, 3, 3), 0.5f);
    Step(0.25);
    EXPECT_EQ(t->localPosition(), Vector3(30, -50, 0));
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    Step(0.25);
    EXPECT_EQ(t->localPosition(), Vector3(30, -100, 0));
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
}

TEST_F(TweenShortcutsTest, AnchoredMoveWhoseCompletionStartsTheNext) {
    auto* img = MakeImg();
    engine::RectTransform* rt = img->rect();
    bool down = false;
    // The way back is created only when the way up has completed, so it starts from y 10 and first
    // advances in the third step, to y 5.
    Tweens::AnchoredMove(rt, Vector2(0, 10), 0.15f)->OnComplete([&] {
        Tweens::AnchoredMove(rt, Vector2(0, 0), 0.15f)->OnComplete([&] { down = true; });
    });
    Step(0.075);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 5));
    Step(0.075);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 10));
    Step(0.075);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 5));
    Step(0.075);
    EXPECT_TRUE(down);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
}

TEST_F(TweenShortcutsTest, FadesWriteOnlyAlpha) {
    auto* img = MakeImg();
    img->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    // With a start alpha given, the value is written in the call itself, before any step.
    Tweens::Fade(img, 0.15f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(img->color().a, 0.15f) << "the start alpha at once";
    Step(0.125);
    // Passes the current alpha back so that only red is disturbed. A fade that kept the whole
    // colour from its start would put red back to 0.2.
    img->SetColor(Color(0.9f, 0.4f, 0.6f, img->color().a));  // someone else changes red meanwhile
    Step(0.125);
    // 0.15 + (1 - 0.15) * 0.5 = 0.575.
    EXPECT_NEAR(img->color().a, 0.575f, 1e-5);
    EXPECT_FLOAT_EQ(img->color().r, 0.9f);
    Step(0.25);
    EXPECT_EQ(img->color(), Color(0.9f, 0.4f, 0.6f, 1.0f));

    // Tiny and zero durations end in the next frame.
    for (float d : {0.001f, 0.0f}) {
        int done = 0;
        Tweens::Fade(img, 1.0f, 0.0f, d)->OnComplete([&] { ++done; });
        // Even with no duration the call writes only the start alpha; the end value and the
        // completion wait for the next step.
        EXPECT_FLOAT_EQ(img->color().a, 1.0f);
        Step(1.0 / 60);
        EXPECT_FLOAT_EQ(img->color().a, 0.0f);
        EXPECT_EQ(done, 1);
    }

    // Starts from red 0.9 and the alpha 0 left by the last fade, so half time gives red 0.45 and
    // alpha 0.5.
    Tweens::ColorTo(img, Color(0, 0, 0, 1), 1.0f);
    Step(0.5);
    EXPECT_EQ(img->color(), Color(0.45f, 0.2f, 0.3f, 0.5f)) << "a colour tween moves all four channels";
}

TEST_F(TweenShortcutsTest, CanvasGroupFadesAfterADelay) {
    auto* group = MakeImg()->gameObject()->AddComponent<engine::CanvasGroup>();
    Tweens::Fade(group, 0.0f, 0.25f)->SetDelay(0.45f);
    // Three steps of 0.15 use up the delay exactly, so the group still has its old alpha. The next
    // 0.125 is half of the 0.25 s fade.
    Step(0.15, 3);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    Step(0.125);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4);
    Step(0.125);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(TweenShortcutsTest, TurningToFaceAPoint) {
    auto* go = engine::GameObject::Create("Piece");
    auto* t = go->transform();
    t->SetPosition(Vector3(1, 0, 1));
    Tweens::LookAt(t, Vector3(1, 0, -4), 0.2f);
    t->SetPosition(Vector3(1, 0, 2));  // the direction is taken where the tween starts
    Step(0.1);
    // Both ways round are 180 degrees long, so the sign of x at half time is left open.
    EXPECT_NEAR(std::abs(t->forward().x), 1.0f, 1e-4) << "a quarter turn at half time";
    Step(0.1);
    EXPECT_EQ(t->forward(), Vector3(0, 0, -1)) << "yaw 180";

    // A point at its own position has no direction: the rotation stays.
    t->SetRotation(Quaternion::Euler(0, 30, 0));
    // The direction here is a zero vector, and normalising one by plain division gives NaN; hence
    // the check on the rotation below.
    Tweens::LookAt(t, t->position(), 0.2f);
    Step(0.1, 2);
    EXPECT_NEAR(t->eulerAngles().y, 30.0f, 0.05f);
    EXPECT_FALSE(std::isnan(t->rotation().w));

    Tweens::Rotate(t, Quaternion::Euler(0, 120, 0), 0.2f);
    Step(0.1);
    // Halfway from 30 to 120 degrees is 75.
    EXPECT_NEAR(t->eulerAngles().y, 75.0f, 0.05f);
}

TEST_F(TweenShortcutsTest, TargetsAreTheComponentsForSafeModeAndKill) {
    auto* img = MakeImg();
    auto* other = MakeImg();
    auto* rt = img->rect();
    int completions = 0;
    Tweens::AnchoredMove(rt, Vector2(100, 0), 1.0f)->OnComplete([&] { ++completions; });
    Tweens::Fade(img, 0.0f, 1.0f)->OnComplete([&] { ++completions; });
    Tweens::Fade(other, 0.0f, 1.0f);
    // The fade is filed under the image and not under its rectangle, so one tween is found
    // although both components sit on one object.
    EXPECT_EQ(Tweens::Kill(rt), 1) << "the rectangle's move only";
    Step(0.5);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
    engine::Object::DestroyImmediate(img->gameObject());
    Step(0.5);
    EXPECT_EQ(completions, 0) << "a destroyed target stops its tweens without completion";
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
    EXPECT_FLOAT_EQ(other->color().a, 0.0f);
}

TEST_F(TweenShortcutsTest, NullTargetsStartNothing) {
    const char* lines[] = {"Tweens.Move: no transform; no tween starts", "Tweens.AnchoredMove: no rect transform; no tween starts",
                           "Tweens.Fade: no graphic; no tween starts", "Tweens.Fade: no canvas group; no tween starts"};
    Tweens::Move(nullptr, Vector3(), 1);
    Tweens::AnchoredMove(nullptr, Vector2(), 1);
    // The result can be used although nothing starts, so callers may chain without a null check.
    // The final step gives a wrongly started tween a full second to reach FAIL.
    Tweens::Fade(static_cast<engine::Graphic*>(nullptr), 0, 1, 1)->OnComplete([] { FAIL(); });
    // The cast picks the overload: a bare nullptr would fit both the graphic and the canvas group.
    Tweens::Fade(static_cast<engine::CanvasGroup*>(nullptr), 0, 1);
    for (const char* line : lines) EXPECT_TRUE(log->Has(engine::LogType::Error, line)) << line;
    EXPECT_EQ(Tweens::TotalPlaying(), 0);
    Step(1.0);
}

}  // namespace
}  // namespace krel::test

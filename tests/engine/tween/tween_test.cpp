// Tweens on the frame loop's clock: easing, safe mode, kill-all.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace krel::test {
namespace {

// Drives tweens by stepping the loop and checks the values their setters receive, their callbacks
// and the count still playing. Tweens::To returns a handle whose calls chain to set target, delay
// and callbacks; ending a tween, by time, kill, exception or lost target, takes it out of that
// count. The default ease, the safe-mode switch and the time scale are shared by all tweens, and
// tests change them without putting them back. The fixture therefore resets them around every
// test, and a new test may count on linear ease, safe mode on and scale 1.
class TweenTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Tweens::ResetForTests();
    }
    // The tweens go first, while the engine is still up: some tests end with tweens playing whose
    // setters refer to locals that no longer exist.
    void TearDown() override {
        engine::Tweens::ResetForTests();
        engine::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
    }
};

TEST_F(TweenTest, DefaultEaseIsLinearAndCompletionRunsOnce) {
    float value = -1;
    int completed = 0;
    auto t = engine::Tweens::To(0.0f, 10.0f, 1.0f, [&](const float& v) { value = v; });
    t->OnComplete([&] { ++completed; });
    EXPECT_EQ(t->ease(), engine::Ease::Linear);
    Step(0.25);
    EXPECT_NEAR(value, 2.5f, 1e-4);
    // These four steps bring the total to 1.25 s, past the end. The value must stop at 10 and not
    // run on to 12.5, and the extra step must not complete the tween again.
    Step(0.25, 4);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);

    // Applies to tweens made from here on. InQuad squares the progress, so half time gives 0.5 *
    // 0.5 = 0.25.
    engine::Tweens::SetDefaultEase(engine::Ease::InQuad);
    auto q = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { value = v; });
    Step(0.5);
    EXPECT_NEAR(value, 0.25f, 1e-4);
}

TEST_F(TweenTest, ScaledAndUnscaledTime) {
    float scaled = 0, unscaled = 0;
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { scaled = v; });
    // SetUpdate(true) puts the tween on unscaled time, so it goes on while the time scale is 0.
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { unscaled = v; })->SetUpdate(true);
    engine::Time::SetTimeScale(0.0f);
    Step(0.5);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4);
}

TEST_F(TweenTest, TweenOfDestroyedTargetStopsInSafeModeOnly) {
    engine::GameObject* go = engine::GameObject::Create("Target");
    float value = 0;
    auto t = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { value = v; });
    t->SetTarget(go);
    Step(0.1);
    engine::Object::DestroyImmediate(go);
    float before = value;
    Step(0.1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FLOAT_EQ(value, before);
    // Inactive but not complete: this is how a caller tells a stopped tween from one that reached
    // its end.
    EXPECT_FALSE(t->IsComplete());

    // With the switch off, a tween outlives its target. That works here because the setter writes
    // a local and never touches the object.
    engine::Tweens::SetStopWhenTargetDestroyed(false);
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto u = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { value = v; });
    u->SetTarget(other);
    engine::Object::DestroyImmediate(other);
    Step(0.1);
    EXPECT_TRUE(u->IsActive());
}

TEST_F(TweenTest, KillAllStopsWithoutOrWithEndValues) {
    float a = 0, b = 0;
    int completions = 0;
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { a = v; })->OnComplete([&] { ++completions; });
    Step(0.5);
    // The return value is the number of tweens stopped. The step after it shows that a keeps its
    // half-time value.
    EXPECT_EQ(engine::Tweens::KillAll(false), 1);
    Step(0.5);
    EXPECT_NEAR(a, 0.5f, 1e-4);
    EXPECT_EQ(completions, 0);

    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { b = v; })->OnComplete([&] { ++completions; });
    // Killed before its first advance, the tween still gets its end value and its completion, both
    // inside this call and without a step.
    EXPECT_EQ(engine::Tweens::KillAll(true), 1);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine::Tweens::KillAll(), 0);
}

TEST_F(TweenTest, FailingSetterEndsOnlyItsTweenAndLoopResetDropsTweens) {
    float ok = 0;
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [](const float&) { throw std::runtime_error("setter failed"); });
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { ok = v; });
    // The throwing setter was created first, so the second tween reaches 0.5 only if the exception
    // is caught for each tween and not around the whole tick.
    Step(0.5);
    EXPECT_TRUE(log->HasPart("setter failed"));
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 1);
    EXPECT_NEAR(ok, 0.5f, 1e-4);

    loop().Reset();
    auto fresh = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { ok = v; });
    // The survivor and the fresh tween write the same variable, so it is the count of 1 that
    // proves the reset dropped the survivor.
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 1);
    Step(0.25);
    EXPECT_NEAR(ok, 0.25f, 1e-4);
}


TEST_F(TweenTest, ControlsReportPlayingTargetAndEachAppliedValue) {
    // Safe mode would stop the tween when its target is destroyed halfway; with it off, all five
    // values can be collected.
    engine::Tweens::SetStopWhenTargetDestroyed(false);
    engine::GameObject* go = engine::GameObject::Create("Target");
    float value = 0;
    std::vector<float> seen;
    auto t = engine::Tweens::To(0.0f, 1.0f, 0.5f, [&](const float& v) { value = v; });
    EXPECT_EQ(t->Target(), nullptr);
    // The delay of 0.25 s and the duration of 0.5 s are whole numbers of 0.125 s steps. These
    // fractions are exact in binary, which lets the values be compared with == at the end.
    t->SetTarget(go).SetDelay(0.25f).OnUpdate([&] { seen.push_back(value); });
    EXPECT_EQ(t->Target(), go);
    EXPECT_TRUE(t->IsPlaying()) << "playing from its start, the delay included";
    Step(0.125, 2);
    EXPECT_TRUE(t->IsPlaying());
    EXPECT_TRUE(seen.size() == 1 && seen[0] == 0.0f) << "the first value when the delay runs out";
    Step(0.125);
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(t->Target(), nullptr) << "null once the target is gone";
    // Three of these steps apply 0.5, 0.75 and 1; the fourth falls after the end and must add
    // nothing to seen.
    Step(0.125, 4);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f})) << "after each applied value, the end one too";
}

TEST_F(TweenTest, FromCurrentTweensReadTheirStartWhenTheyFirstAdvance) {
    float value = 1;
    int completions = 0;
    auto get = [&] { return value; };
    auto set = [&](const float& v) { value = v; };
    // The template argument is needed because a lambda's type does not let the compiler deduce the
    // value type of a std::function parameter.
    engine::Tweens::To<float>(get, set, 10.0f, 1.0f)->OnComplete([&] { ++completions; });
    Step(0.25, 2);
    // 1 + (10 - 1) * 0.5 = 5.5.
    EXPECT_NEAR(value, 5.5f, 1e-4);
    Step(0.25, 2);
    EXPECT_FLOAT_EQ(value, 10.0f);
    Step(0.25, 2);
    EXPECT_EQ(completions, 1);

    // A delayed ramp goes on from where an earlier tween has got; both then
    // write, the later-created last.
    value = 0;
    engine::Tweens::To(0.0f, 4.0f, 1.0f, set);
    // Its getter is read when the delay runs out, after the first tween has written 2 in the same
    // frame. Read at creation, it would give 0 and a value of 2.5 one step later.
    engine::Tweens::To<float>(get, set, 10.0f, 1.0f)->SetDelay(0.5f);
    Step(0.25, 2);
    EXPECT_NEAR(value, 2.0f, 1e-4);
    Step(0.25);
    EXPECT_NEAR(value, 4.0f, 1e-4) << "2 + (10 - 2) * 0.25 over the first tween's 3";

    engine::Tweens::KillAll();
    engine::Vector3 vec(1, 2, 3);
    engine::Tweens::To<engine::Vector3>([&] { return vec; }, [&](const engine::Vector3& v) { vec = v; },
                                        engine::Vector3(1, 6, 3), 1.0f);
    vec = engine::Vector3(1, 4, 3);  // moved before the tween's first advance
    Step(0.5);
    // Halfway from y 4 to 6 is 5; a start taken at the call, y 2, would give 4.
    EXPECT_EQ(vec, engine::Vector3(1, 5, 3));
}

TEST_F(TweenTest, RotationsTurnByTheShortestArc) {
    engine::Quaternion q;
    engine::Tweens::To<engine::Quaternion>([] { return engine::Quaternion::identity; },
                                           [&](const engine::Quaternion& v) { q = v; },
                                           engine::Quaternion::Euler(0, 270, 0), 1.0f);
    // 270 degrees is the same rotation as -90, so half time is -45, read back as 315. Blending the
    // plain angles would give 135.
    Step(0.5);
    EXPECT_NEAR(q.eulerAngles().y, 315.0f, 1e-2) << "a quarter turn back, not three forward";
}

TEST_F(TweenTest, RequestsWithoutGetterOrSetterStartNothing) {
    auto a = engine::Tweens::To<float>(std::function<float()>{}, [](const float&) {}, 1.0f, 1.0f);
    auto b = engine::Tweens::To<float>([] { return 0.0f; }, std::function<void(const float&)>{}, 1.0f, 1.0f);
    auto c = engine::Tweens::To(0.0f, 1.0f, 1.0f, nullptr);
    auto d = engine::Tweens::DelayedCall(1.0f, nullptr);
    EXPECT_TRUE(log->HasPart("Tweens.To: no getter; no tween starts"));
    EXPECT_TRUE(log->HasPart("Tweens.To: no setter; no tween starts"));
    EXPECT_TRUE(log->HasPart("Tweens.DelayedCall: no function; no tween starts"));
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);
    // Calls after a refused request must be harmless. Kill(true) is the hard case, since on a
    // playing tween it runs the completion, which is FAIL here.
    for (auto& t : {a, b, c, d}) {
        ASSERT_NE(t, nullptr) << "an ended tween, so that calls on it do nothing";
        EXPECT_FALSE(t->IsPlaying());
        t->SetDelay(1).OnComplete([] { FAIL(); }).Kill(true);
    }
    // Covers the one-second delay set above, so a tween that did start after all would show
    // itself.
    Step(1.0);
}

TEST_F(TweenTest, DurationsAndDelaysOutOfRange) {
    struct Case {
        float duration;
        float delay;
        const char* line;  // expected error line, or null
    };
    // NaN compares false with every number, so a plain test for less than zero lets it through; it
    // needs its own case.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 0.0f, nullptr},
        {-1.0f, 0.0f, nullptr},
        {0.001f, 0.0f, nullptr},
        {0.5f, -2.0f, nullptr},  // a negative delay is none
        {nan, 0.0f, "Tween duration: the delay must not be negative or NaN; it counts as 0"},
        {inf, 0.0f, "Tween duration: the time must be a finite number; it counts as 0"},
        {0.0f, nan, "Tween delay: the delay must not be negative or NaN; it counts as 0"},
        {0.0f, inf, "Tween delay: the time must be a finite number; it counts as 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " after " << c.delay);
        // Without this, a line logged by an earlier case could satisfy the check, or break the one
        // for cases that expect none.
        log->Clear();
        float value = 0;
        int completions = 0;
        engine::Tweens::To(0.0f, 1.0f, c.duration, [&](const float& v) { value = v; })
            ->SetDelay(c.delay)
            .OnComplete([&] { ++completions; });
        // Checked before any step: the complaint comes from the call that takes the bad value, not
        // from the tick.
        if (c.line) EXPECT_TRUE(log->Has(engine::LogType::Error, c.line));
        else EXPECT_FALSE(log->HasPart("counts as 0"));
        // Only the case with a real duration of 0.5 s needs the long step. The others count as
        // zero or are shorter than 0.1 s and must end within one short step.
        Step(c.duration == 0.5f ? 0.5 : 0.1);
        EXPECT_FLOAT_EQ(value, 1.0f) << "ends at its first advance, with its end value";
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);
    }
}

TEST_F(TweenTest, KillsStopWithOrWithoutTheEndAndOnlyOnce) {
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::GameObject* b = engine::GameObject::Create("B");
    float va = 0, vb = 0, vc = 0;
    int ca = 0, cb = 0, cc = 0;
    auto ta = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { va = v; });
    ta->SetTarget(a).OnComplete([&] { ++ca; });
    auto tb = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { vb = v; });
    tb->SetTarget(b).OnComplete([&] { ++cb; });
    auto tc = engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { vc = v; });
    // Shares target A with the first tween, so that a kill by target has one tween already ended
    // and one still running.
    tc->SetTarget(a).OnComplete([&] { ++cc; });
    Step(0.5);

    ta->Kill(false);
    EXPECT_FALSE(ta->IsPlaying());
    ta->Kill(true);
    EXPECT_NEAR(va, 0.5f, 1e-4) << "a second kill does nothing";
    EXPECT_EQ(ca, 0);
    // Returns 1 because the first tween left the index when its handle was killed. Ending the
    // other one writes 1 and runs its completion before the call returns.
    EXPECT_EQ(engine::Tweens::Kill(a, true), 1) << "only the tween of A that still runs";
    EXPECT_FLOAT_EQ(vc, 1.0f);
    EXPECT_EQ(cc, 1);
    EXPECT_EQ(engine::Tweens::Kill(a), 0);
    tc->Kill(true);
    EXPECT_EQ(cc, 1) << "completes once";
    EXPECT_TRUE(tb->IsPlaying()) << "B's tween is not touched";
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 1);

    // Retargeting moves a running tween in the index.
    tb->SetTarget(a);
    // Must find nothing: an entry left under the old target would return 1 here. Under A the tween
    // is found once and, without the end flag, keeps its 0.5.
    EXPECT_EQ(engine::Tweens::Kill(b), 0);
    EXPECT_EQ(engine::Tweens::Kill(a), 1);
    EXPECT_NEAR(vb, 0.5f, 1e-4);
    EXPECT_EQ(cb, 0);
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);
}

TEST_F(TweenTest, CallbacksMayKillEverythingWhileTheTickRuns) {
    int later = 0, started = 0;
    engine::GameObject* go = engine::GameObject::Create("Go");
    engine::Tweens::DelayedCall(0.1f, [&] {
        // Counts the two tweens below but not this call's own, which is no longer playing when its
        // function runs. It is created first, so it also has its turn first and the others never
        // advance.
        EXPECT_EQ(engine::Tweens::KillAll(false), 2);
        engine::Tweens::DelayedCall(0.1f, [&] { ++started; });
    });
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float&) { ++later; })->SetTarget(go);
    engine::Tweens::DelayedCall(0.5f, [&] { ++later; });
    Step(0.1);
    EXPECT_EQ(later, 0) << "killed before their turn in the same tick";
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 1) << "only the one made in the completion";
    Step(0.1);
    EXPECT_EQ(started, 1) << "made during a tick, it first advances in the next frame, by its whole delta";
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);

    // An update that kills its own target's tweens with their end: the end
    // value's update does not start the end again.
    int completions = 0;
    auto t = engine::Tweens::To(0.0f, 1.0f, 0.1f, [](const float&) {});
    // At half time the update calls Kill, which applies the end value, which runs the update
    // again. That inner Kill must find the tween already ending, or the calls would recurse
    // without end.
    t->SetTarget(go).OnUpdate([&] { engine::Tweens::Kill(go, true); }).OnComplete([&] { ++completions; });
    Step(0.05);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t->IsPlaying());
}

TEST_F(TweenTest, DelayedCallsFireOnTheFirstFrameAtOrAfterTheirTime) {
    for (double frame : {0.1, 1.0 / 60}) {
        SCOPED_TRACE(frame);
        // Starts each frame length with no tweens left over from the pass before.
        engine::Tweens::ResetForTests();
        int fired = 0, killed = 0, frames = 0;
        engine::Tweens::DelayedCall(1.0f, [&] { ++fired; });
        engine::Tweens::DelayedCall(1.0f, [&] { ++killed; })->Kill();
        while (fired == 0 && frames < 200) {
            Step(frame);
            ++frames;
        }
        // Adding 0.1 ten times in double gives 0.9999999999999999, so a strict comparison with 1
        // on such a sum would fire only at frame 11.
        EXPECT_EQ(frames, frame == 0.1 ? 10 : 60);
        // Ten more frames show that the call does not repeat and that the killed one stays silent.
        Step(frame, 10);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(killed, 0);
    }
    // Frozen time: unscaled calls and tweens run, scaled ones wait.
    int scaled = 0, unscaled = 0;
    engine::Tweens::DelayedCall(0.5f, [&] { ++scaled; });
    engine::Tweens::DelayedCall(0.5f, [&] { ++unscaled; })->SetUpdate(true);
    engine::Time::SetTimeScale(0.0f);
    Step(0.25, 2);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    engine::Time::SetTimeScale(1.0f);
    // No scaled time passed while the scale was 0, so the call still needs its whole 0.5 s, which
    // is these two steps.
    Step(0.25, 2);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TweenTest, ThrowingUpdateOrCompletionEndsItsOwnTweenOnly) {
    float other = 0;
    int completions = 0;
    auto u = engine::Tweens::To(0.0f, 1.0f, 1.0f, [](const float&) {});
    // An exception in the update ends the tween as stopped, not as completed, so the completion
    // must not run.
    u->OnUpdate([] { throw std::runtime_error("update failed"); }).OnComplete([&] { ++completions; });
    engine::Tweens::DelayedCall(0.1f, [] { throw std::runtime_error("completion failed"); });
    engine::Tweens::To(0.0f, 1.0f, 1.0f, [&](const float& v) { other = v; });
    Step(0.25);
    EXPECT_TRUE(log->HasPart("update failed"));
    EXPECT_TRUE(log->HasPart("completion failed"));
    EXPECT_FALSE(u->IsPlaying());
    EXPECT_EQ(completions, 0);
    // Two of the three tweens threw in the same tick; the last-created one still got its turn.
    EXPECT_EQ(engine::Tweens::TotalPlaying(), 1);
    EXPECT_NEAR(other, 0.25f, 1e-4);
    // Outside the tick too: a kill with completion whose setter throws.
    auto k = engine::Tweens::To(0.0f, 1.0f, 1.0f, [](const float&) { throw std::runtime_error("end failed"); });
    // The setter runs inside this call, with no tick around it to catch the exception. It must be
    // logged and kept from the caller, as an exception leaving the test body would fail the test.
    k->Kill(true);
    EXPECT_TRUE(log->HasPart("end failed"));
    EXPECT_FALSE(k->IsPlaying());
}

}  // namespace
}  // namespace krel::test

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"

using namespace engine;

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsItsEnds) {
    const AnimationCurve linear = AnimationCurve::Linear();
    const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve flat = AnimationCurve::Constant(0, 1, 3);
    struct Case {
        const AnimationCurve* curve;
        float t, expected;
    };
    for (Case k : {Case{&linear, 0.25f, 0.25f}, Case{&linear, 0.5f, 0.5f}, Case{&linear, -1, 0}, Case{&linear, 2, 1},
                   // Flat tangents give the smooth step 3t^2 - 2t^3.
                   Case{&smooth, 0.25f, 0.15625f}, Case{&smooth, 0.5f, 0.5f}, Case{&smooth, 0.75f, 0.84375f},
                   Case{&smooth, -1, 0}, Case{&smooth, 2, 1}, Case{&flat, 0.4f, 3}, Case{&flat, 9, 3}}) {
        EXPECT_NEAR(k.curve->Evaluate(k.t), k.expected, 1e-6f) << "t " << k.t;
    }
    // The keys themselves, and a middle key with its own tangents.
    AnimationCurve c({Keyframe(0, 0, 0, 0), Keyframe(2, 4, 2, 2), Keyframe(1, 1, 2, 2)});
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[1].time, 1);  // sorted
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 4);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 2.5f);  // the straight line its tangents describe
}

TEST(AnimationCurve, FewKeysOddTimesAndReplacedKeys) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_EQ(AnimationCurve({Keyframe(1, 7)}).Evaluate(-5), 7);
    EXPECT_EQ(AnimationCurve::Linear().Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
    AnimationCurve c = AnimationCurve::Linear();
    EXPECT_EQ(c.AddKey(0.5f, 9), 1);
    EXPECT_EQ(c.AddKey(0.5f, 2), 1);  // same time: replaced
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[1].value, 2);
    c.RemoveKey(7);  // out of range: nothing
    c.RemoveKey(1);
    EXPECT_EQ(c, AnimationCurve::Linear());
    // A step tangent holds the segment's start value rather than answering NaN.
    AnimationCurve step({Keyframe(0, 1, 0, std::numeric_limits<float>::infinity()), Keyframe(1, 5)});
    EXPECT_EQ(step.Evaluate(0.5f), 1);
}

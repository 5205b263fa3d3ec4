/*
 * Samples the random generator and checks that a seed replays its sequence and that draws keep to
 * the ends of their range or shape. The generator is static state shared between tests, so each
 * test seeds it first and doesn't depend on what ran before. Range checks in the loops use ASSERT,
 * so the first bad draw ends the test instead of printing thousands of failures.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/math/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequence) {
    Random::InitState(1234);
    std::vector<float> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::value());
    const int ia = Random::Range(0, 1000000);
    Random::InitState(1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::value(), a[i]);
    EXPECT_EQ(Random::Range(0, 1000000), ia);
    Random::InitState(1235);
    EXPECT_NE(Random::value(), a[0]);
}

TEST(Random, IntRangeExcludesMaxAndCoversTheRest) {
    Random::InitState(7);
    struct Case { int min, max; };
    const Case cases[] = {{0, 3}, {-2, 2}, {5, 6}, {10, 7}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            if (c.min < c.max) {
                ASSERT_GE(v, c.min);
                ASSERT_LT(v, c.max);
            } else {  // reversed ends: (max, min]
                ASSERT_GT(v, c.max);
                ASSERT_LE(v, c.min);
            }
            seen.insert(v);
        }
        // A set as large as the span means no allowed value was missed: {-2, 2} must yield -2, -1,
        // 0 and 1, and {10, 7} must yield 8, 9 and 10.
        EXPECT_EQ(seen.size(), static_cast<size_t>(std::abs(c.max - c.min))) << c.min << ".." << c.max;
    }
    EXPECT_EQ(Random::Range(4, 4), 4);
    for (int i = 0; i < 100; ++i) {  // the full span must not overflow
        // The span is 4294967295, which doesn't fit in a signed 32-bit int.
        const int v = Random::Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST(Random, FloatRangeIncludesBothEndsOnly) {
    Random::InitState(99);
    float lo = 1e9f, hi = -1e9f;
    double sum = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const float v = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, -1.49f);
    EXPECT_GT(hi, 2.49f);
    // The midpoint of -1.5 and 2.5 is 0.5, so a skewed distribution shows up here.
    EXPECT_NEAR(sum / n, 0.5, 0.02);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(5.0f, 1.0f);  // reversed ends stay inside
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 5.0f);
    }
}

TEST(Random, UnitShapes) {
    Random::InitState(5);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        const Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

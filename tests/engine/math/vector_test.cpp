/*
 * Pins down the conventions of the math types with small worked values: scalar helpers, vectors,
 * shapes and colours. The tests share no state and can run in any order. Many expected values sit
 * on a boundary, such as halves, equal ends, touching edges or zero vectors, because that is where
 * a rewrite is most likely to change behaviour. Exact-looking comparisons of Vector3 go through
 * its own operator ==, which tolerates tiny differences.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

using namespace engine;

namespace {
// The tolerance applies to each axis separately, so a failure names the axis, and the distance
// between the points may be slightly more than tol.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Mathf, DeltaAngleIsSignedShortestWay) {
    struct Case { float from, to, expected; };
    // The raw difference is brought into the half turn on either side of zero: 270 - 0 becomes
    // -90, and 30 - 720 = -690 becomes 30 after two full turns. An exact half turn comes out as
    // +180, not -180.
    const Case cases[] = {{0, 90, 90},     {0, 270, -90},  {350, 10, 20},   {10, 350, -20},
                          {0, 180, 180},   {720, 30, 30},  {-30, 30, 60},   {0, -190, 170}};
    for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.expected, 1e-4f) << c.from << "->" << c.to;
}

TEST(Mathf, InverseLerpClampsAndSurvivesEqualEnds) {
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 0), 0.0f);
    // Reversed ends work with the same formula: (12 - 20) / (10 - 20) = 0.8.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(20, 10, 12), 0.8f);
    // Equal ends would divide zero by zero, so the answer is fixed at 0 rather than NaN.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
    // The short way from 350 to 10 is +20, and half of it gives 360. The result isn't wrapped back
    // to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // Unlike fmod, which would give -1 here, the result stays within 0 and the length.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 2.5f), 0);
    // The value climbs to 2 at t = 2 and is on its way down again at t = 3.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // Near zero a purely relative tolerance would shrink to nothing, so this passes only with an
    // absolute floor.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
}

TEST(Mathf, RoundingHalvesToEvenAndIntConversions) {
    struct Case { float v; int round, floor, ceil; };
    // Ties go to the even neighbour: 2.5 rounds to 2, 3.5 to 4 and -2.5 to -2. Rounding halves
    // away from zero would fail on the first row.
    const Case cases[] = {{2.5f, 2, 2, 3}, {3.5f, 4, 3, 4}, {-2.5f, -2, -3, -2}, {-0.4f, 0, -1, 0}, {1.49f, 1, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
    }
    EXPECT_EQ(Mathf::RoundToInt(1e20f), 2147483647);  // saturates instead of overflowing
}

TEST(Mathf, PowersOfTwo) {
    struct Case { int v, next, closest; };
    // 5 is one away from 4 and three from 8, so its closest is 4, while 6 lies midway and goes up
    // to 8. Zero stays zero in both functions.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 4, 4}, {5, 8, 4}, {6, 8, 8}, {1000, 1024, 1024}, {1024, 1024, 1024}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.v), c.next) << c.v;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.v), c.closest) << c.v;
    }
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
    struct Case { float from, to, smoothTime, maxSpeed, dt; };
    const Case cases[] = {{0, 10, 0.3f, Mathf::Infinity, 1 / 60.0f},
                          {10, -5, 0.1f, Mathf::Infinity, 1 / 30.0f},
                          {0, 100, 0.5f, 20.0f, 0.02f},
                          {0, 1, 0.05f, Mathf::Infinity, 0.5f}};  // a long frame must not overshoot
    for (const Case& c : cases) {
        float v = 0, vel = 0;
        v = c.from;
        // Multiplying by the direction lets one pair of checks serve rising and falling cases: a
        // positive (v - c.to) * dir means past the target.
        const float dir = c.to > c.from ? 1.0f : -1.0f;
        float prev = v;
        for (int i = 0; i < 2000; ++i) {
            v = Mathf::SmoothDamp(v, c.to, vel, c.smoothTime, c.maxSpeed, c.dt);
            ASSERT_LE((v - c.to) * dir, 1e-5f) << "overshoot at step " << i;
            ASSERT_GE((v - prev) * dir, -1e-6f) << "moved backwards at step " << i;
            if (c.maxSpeed != Mathf::Infinity) {
                // At 20 units a second and 0.02 s a step may cover 0.4. The extra one percent
                // absorbs rounding.
                ASSERT_LE(std::abs(v - prev), c.maxSpeed * c.dt * 1.01f);
            }
            prev = v;
        }
        EXPECT_NEAR(v, c.to, 1e-3f);
    }
    float vel = 0;
    // With a zero time step, a velocity taken as distance over time would divide by zero, so the
    // value must come back unchanged.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3, 5, vel, 0.2f, Mathf::Infinity, 0.0f), 3.0f);  // paused frame
}

TEST(Vector3, SmoothDampReachesTargetWithoutOvershoot) {
    Vector3 pos{0, 0, 0}, vel;
    const Vector3 target{3, -4, 12};
    for (int i = 0; i < 600; ++i) {
        pos = Vector3::SmoothDamp(pos, target, vel, 0.25f, Mathf::Infinity, 1 / 60.0f);
        // The walk starts at the origin, so target is also the direction of travel, and a positive
        // dot product means that pos lies beyond the plane through the target.
        ASSERT_LE(Vector3::Dot(pos - target, target), 1e-3f) << "passed the target at step " << i;
    }
    ExpectNear(pos, target, 1e-3f);
}

TEST(Vector3, BasicOperations) {
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);  // left-handed: x cross y = z
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_FLOAT_EQ((Vector3{3, 4, 0}).magnitude(), 5);
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);  // too short to have a direction
    EXPECT_EQ(Vector3(0, 0, 5).normalized(), Vector3::forward);
    // Equality is approximate: a difference of about 1e-6 passes and 1e-3 fails. The EXPECT_EQ
    // checks on Vector3 rely on this.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(15, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), Vector3(4, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 4), Vector3(1, 0, 0));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 10, 0}, 2), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 2, 2}), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 2, 2}), Vector3(1, 2, 2));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {2, 2, 2}), Vector3(2, 5, 3));
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5);
}

TEST(Vector3, AnglesProjectionsAndReflection) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180, 1e-4f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
    // The cosine of this angle differs from 1 by about 5e-9, which a float can't hold, so an arc
    // cosine of the dot product would return 0.
    EXPECT_NEAR(Vector3::Angle({1000, 0, 0}, {1000, 0.1f, 0}), 0.0057f, 1e-3f);  // small angles survive
    // The axis decides the sign: a turn from forward to right about up counts as positive, and the
    // same turn to the left as negative.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90, 1e-4f);
    EXPECT_EQ(Vector3::Project({3, 4, 0}, {2, 0, 0}), Vector3(3, 0, 0));
    // Projecting divides by the squared length of the second vector, so a zero vector needs its
    // own answer.
    EXPECT_EQ(Vector3::Project({3, 4, 0}, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up), Vector3(1, 1, 0));
}

TEST(Vector3, SlerpTurnsAboutTheOrigin) {
    ExpectNear(Vector3::Slerp({10, 0, 0}, {0, 0, 10}, 0.5f), Vector3{7.0710678f, 0, 7.0710678f});
    // Direction and length are blended separately: the length goes from 1 to 3, so halfway it is
    // 2, and 2 * cos 45° = 1.4142.
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 3, 0}, 0.5f), Vector3{1.4142135f, 1.4142135f, 0});  // length lerps
    // A straight blend of opposite vectors passes through zero, which the magnitude check would
    // catch. The plane of the turn isn't unique, so y and z are left unchecked.
    const Vector3 half = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);  // opposite vectors still turn
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(half.x, 0.0f, 1e-4f);
}

TEST(Vector2, AnglesAndHelpers) {
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90, 1e-4f);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
    EXPECT_EQ(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f));
    EXPECT_EQ(static_cast<Vector2>(Vector2Int(2, 3)), Vector2(2, 3));
    EXPECT_EQ(Vector2Int::RoundToInt({2.5f, 3.5f}), Vector2Int(2, 4));
}

TEST(Geometry, RectContainsIsHalfOpenAndOverlapsExcludesTouching) {
    const Rect r{0, 0, 10, 5};
    // The low edges belong to the rectangle and the high edges don't, so a point on the border
    // between two adjoining rectangles lies in just one of them.
    EXPECT_TRUE(r.Contains(Vector2{0, 0}));
    EXPECT_FALSE(r.Contains(Vector2{10, 2}));
    EXPECT_FALSE(r.Contains(Vector2{5, 5}));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
    EXPECT_TRUE(r.Overlaps({9, 4, 5, 5}));
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));
    const Rect neg{10, 5, -10, -5};  // negative sizes still give ordered edges
    EXPECT_EQ(neg.xMin(), 0);
    EXPECT_EQ(neg.yMax(), 5);
    Rect m = Rect::MinMaxRect(1, 2, 4, 6);
    // Moving the left edge keeps the right edge at 4, so the width grows from 3 to 4.
    m.SetXMin(0);
    EXPECT_EQ(m, Rect(0, 2, 4, 4));
}

TEST(Geometry, BoundsEncapsulateContainsAndRays) {
    // The arguments are the centre and the full size, so this box runs from -1 to 1 on each axis.
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));  // faces count
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    b.Encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    // The other box starts at x = 3, exactly where b ends. Touching counts here, unlike in
    // Rect::Overlaps.
    EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds({5, 0, 0}, {1, 1, 1})));

    struct Case { Vector3 origin, dir; bool hit; float distance; };
    const Bounds box({0, 0, 0}, {2, 2, 2});
    // Distances are in world units whatever the length of the direction: the diagonal ray meets
    // the box at (-1, -1, 0), which is 4 * sqrt(2) = 5.656854 away. An origin inside the box gives
    // a hit at 0.
    const Case cases[] = {{{0, 0, -5}, {0, 0, 1}, true, 4},  {{0, 0, -5}, {0, 0, -1}, false, 0},
                          {{0, 0, 0}, {1, 0, 0}, true, 0},   {{0, 5, -5}, {0, 0, 1}, false, 0},
                          {{-5, 0, 0}, {1, 0, 0}, true, 4},  {{-5, -5, 0}, {1, 1, 0}, true, 5.656854f}};
    for (const Case& c : cases) {
        float d = -1;
        EXPECT_EQ(box.IntersectRay(Ray(c.origin, c.dir), d), c.hit);
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f);
        }
    }
}

TEST(Geometry, PlaneRaycastDistanceAndSide) {
    const Plane ground(Vector3::up, Vector3{0, 2, 0});
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 5, 5}), 3);
    EXPECT_TRUE(ground.GetSide({0, 3, 0}));
    EXPECT_FALSE(ground.GetSide({0, 1, 0}));
    float enter = -1;
    // The direction has length 2, yet the result is 8 units from y = 10 down to y = 2, not 4
    // multiples of it.
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -2, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 8);
    // Both misses return false, and enter tells them apart: negative when the plane lies behind
    // the ray, zero when it runs parallel.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));  // pointing away
    EXPECT_LT(enter, 0);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));  // parallel
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(Ray({0, 0, 0}, {0, 0, 5}).GetPoint(2), Vector3(0, 0, 2));
    EXPECT_EQ(ground.ClosestPointOnPlane({1, 7, 1}), Vector3(1, 2, 1));
}

TEST(Color, LerpAndByteConversion) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
    const Color32 c = Color{1.5f, 0.5f, -1.0f, 1.0f};  // out-of-range channels clamp
    // 0.5 * 255 = 127.5 is rounded up to 128 here, while Color32::Lerp below cuts the same value
    // down to 127.
    EXPECT_EQ(c, Color32(255, 128, 0, 255));
    const Color back = Color32(255, 0, 51, 255);
    EXPECT_EQ(back, Color(1, 0, 0.2f, 1));
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f).r, 127);
}

/*
 * Checks rotations and 4x4 matrices against vectors whose images are known by hand. Angles are in
 * degrees, a yaw of 90 turns forward to right, and products apply their right-hand factor first.
 * Rotations are compared by what they do to the axes, while degenerate input is held to a fixed
 * answer such as identity or the zero matrix. The first test ties Euler to known vectors; the
 * later ones use Euler as their yardstick, so when several fail, start there.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

using namespace engine;

namespace {
// The tolerance is absolute and applies to each component, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << "x";
    EXPECT_NEAR(a.y, b.y, tol) << "y";
    EXPECT_NEAR(a.z, b.z, tol) << "z";
}
// Rotations are equal when they move the three axes alike (q and -q too).
void ExpectSameRotation(Quaternion a, Quaternion b, float tol = 1e-4f) {
    // Rotating a vector uses the quaternion twice, so a flipped sign cancels out, which a
    // comparison of components would miss.
    ExpectNear(a * Vector3::right, b * Vector3::right, tol);
    ExpectNear(a * Vector3::up, b * Vector3::up, tol);
    ExpectNear(a * Vector3::forward, b * Vector3::forward, tol);
}
}  // namespace

// Take {90, 90, 0} on up: there is no roll, pitch carries up to forward, and yaw carries forward
// to right.
TEST(Quaternion, EulerRotatesKnownVectors) {
    struct Case { Vector3 euler, v, expected; };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},   // yaw right
        {{90, 0, 0}, Vector3::forward, Vector3::down},    // positive pitch looks down
        {{0, 0, 90}, Vector3::right, Vector3::up},        // roll
        {{0, 0, 90}, Vector3::up, Vector3::left},
        {{-90, 0, 0}, Vector3::up, Vector3::back},
        {{0, 180, 0}, Vector3::right, Vector3::left},
        // Z first, then X, then Y: right -roll-> up -pitch-> forward -yaw-> right.
        {{90, 90, 90}, Vector3::right, Vector3::right},
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
        {{90, 90, 0}, Vector3::up, Vector3::right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.v, c.expected);
    }
    // The order is Y * X * Z.
    const Vector3 e{30, 40, 50};
    // Three different angles are used because these rotations do not commute, so swapping two
    // factors would show.
    ExpectSameRotation(Quaternion::Euler(e), Quaternion::AngleAxis(40, Vector3::up) *
                                                 Quaternion::AngleAxis(30, Vector3::right) *
                                                 Quaternion::AngleAxis(50, Vector3::forward));
}

// The angles need not come back as given, since {100, 0, 0} and {80, 180, 180} are the same
// rotation. Only the range and the resulting rotation are checked.
TEST(Quaternion, EulerAnglesRoundTripInRange) {
    const Vector3 cases[] = {{0, 0, 0},     {10, 20, 30},  {350, 200, 10}, {45, 0, 0},   {0, 359, 0},
                             {80, 170, 260}, {280, 90, 45}, {89.9f, 10, 0}, {0, 0, 180}, {300, 300, 300}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The bound is strict: a tiny negative angle plus 360 can round to exactly 360.0f,
            // which must not come out.
            EXPECT_LT(back[i], 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(back), q, 1e-3f);
    }
    EXPECT_NEAR(Quaternion::Euler(-10, 0, 0).eulerAngles().x, 350.0f, 1e-3f);
    // Straight up/down: roll folds into yaw, rotation preserved.
    const Quaternion gimbal = Quaternion::Euler(90, 30, 20);
    // At a pitch of 90, yaw and roll turn about the same line, and only their difference counts:
    // {90, 30, 20} equals {90, 10, 0}.
    ExpectSameRotation(Quaternion::Euler(gimbal.eulerAngles()), gimbal, 1e-3f);
}

TEST(Quaternion, LookRotation) {
    struct Case { Vector3 forward, up; };
    // Neither vector has to be unit length: {3, 0, -4} must face {0.6, 0, -0.8}. No pair here is
    // parallel, as the cross product below would then be zero and prove nothing.
    const Case cases[] = {{{1, 0, 0}, Vector3::up}, {{0, 0, -1}, Vector3::up}, {{1, 1, 1}, Vector3::up},
                          {{0, -1, 1}, Vector3::up}, {{0, 0, 1}, Vector3::right}, {{3, 0, -4}, {0, 5, 0}}};
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectNear(q * Vector3::forward, c.forward.normalized());
        // Up stays in the plane of forward and the wanted up, on its side.
        const Vector3 up = q * Vector3::up;
        // The cross product is the normal of the plane through forward and the wanted up, so a
        // zero dot product puts the result in that plane.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).normalized()), 0.0f, 1e-4f);
        // Two opposite directions in that plane are perpendicular to forward; the sign rejects the
        // upside-down one.
        EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
    // A zero vector gives no direction to face, and identity is the agreed answer.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    // Forward parallel to up still faces forward.
    ExpectNear(Quaternion::LookRotation(Vector3::up, Vector3::up) * Vector3::forward, Vector3::up);
}

TEST(Quaternion, SlerpLerpAndRotateTowards) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    // Lerp and Slerp agree at the midpoint by symmetry but not in general, so 0.5 is the value to
    // compare them at.
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);  // clamped
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
    // The short way: 350 degrees of yaw is 10 degrees the other way.
    ExpectSameRotation(Quaternion::Slerp(a, Quaternion::Euler(0, 340, 0), 0.5f), Quaternion::Euler(0, -10, 0));
    // Blends stay unit length.
    const Quaternion l = Quaternion::Lerp(a, Quaternion::Euler(10, 170, 30), 0.37f);
    // A straight mix of two different unit quaternions is shorter than 1, so this fails if Lerp
    // skips normalizing.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-5f);
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 30, 0));
    // The step is a maximum in degrees: 120 exceeds the 90 between them, and the result stops at b
    // without overshooting.
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 120), b);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(b, b), 0, 1e-3f);
}

TEST(Quaternion, InverseFromToAndAngleAxis) {
    const Quaternion q = Quaternion::Euler(25, -70, 130);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});
    struct Case { Vector3 from, to; };
    // Opposite vectors have a zero cross product, so an axis must be chosen some other way. Many
    // axes serve, which is why only the vector's destination is checked. The last pair differs in
    // length alone and needs no turn.
    const Case cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}}, {{0, 0, 1}, {0, 0, -1}},
                          {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, 2, 0}}};
    for (const Case& c : cases) ExpectNear(Quaternion::FromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized());
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
    float angle;
    Vector3 axis;
    // The axis has length 2 but comes back as unit up, and its length must not affect the angle.
    Quaternion::AngleAxis(60, {0, 2, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 60, 1e-3f);
    ExpectNear(axis, Vector3::up);
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity);
}

// TRS scales first, then rotates, then translates. The third case mirrors x: {0.3, -2, 4} becomes
// {-0.3, -2, 4}, and the pitch of 90 then takes it to {-0.3, -4, -2}.
TEST(Matrix4x4, TrsInverseRoundTrip) {
    struct Case { Vector3 pos; Vector3 euler; Vector3 scale; };
    const Case cases[] = {{{1, 2, 3}, {10, 20, 30}, {1, 1, 1}},
                          {{-5, 0, 7}, {0, 270, 45}, {2, 0.5f, 3}},
                          {{0, 0, 0}, {90, 0, 0}, {-1, 1, 1}}};
    for (const Case& c : cases) {
        const Quaternion r = Quaternion::Euler(c.euler);
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, r, c.scale);
        const Vector3 p{0.3f, -2, 4};
        ExpectNear(m.MultiplyPoint3x4(p), c.pos + r * Vector3::Scale(c.scale, p));
        ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
        const Matrix4x4 id = m * m.inverse();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(id[i], Matrix4x4::identity[i], 1e-5f) << i;
        // MultiplyVector treats its input as a direction, so the translation must leave no trace.
        ExpectNear(m.MultiplyVector(Vector3::forward), r * Vector3{0, 0, c.scale.z});
        ExpectNear(m.GetPosition(), c.pos);
        // The comparison is signed, so the mirrored case must report its -1, and on x.
        ExpectNear(m.lossyScale(), c.scale);
        // Skipped for the mirrored case, whose axes form a reflection that no pure rotation
        // reproduces.
        if (c.scale.x > 0) ExpectSameRotation(m.rotation(), r);
    }
    // Flattening y makes the determinant zero; the inverse is then the zero matrix instead of
    // infinities or NaN.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);  // singular
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Elements are addressed as (row, column) with the translation in the last column, so
    // transposing moves x from (0, 3) to (3, 0).
    EXPECT_EQ(t.transpose()(3, 0), 1.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    // The rotation acts first: forward becomes {1, 0, 0}, and the shift makes it {2, 0, 0}. In the
    // other order the result would be {1, 0, -1}.
    ExpectNear((Matrix4x4::Translate({1, 0, 0}) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0))).MultiplyPoint3x4(Vector3::forward),
               {2, 0, 0});
}

TEST(Matrix4x4, ProjectionsMapTheFrustumToClipSpace) {
    // The camera looks down -z, and depth runs from -1 at the near plane to 1 at the far one. With
    // a 90 degree field of view the half height at distance 1 is tan 45 = 1, and aspect 2 makes
    // the half width 2, so {2, 1, -1} is a near corner.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 100);
    ExpectNear(p.MultiplyPoint({0, 0, -1}), {0, 0, -1});
    ExpectNear(p.MultiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-3f);
    ExpectNear(p.MultiplyPoint({2, 1, -1}), {1, 1, -1});
    const Matrix4x4 o = Matrix4x4::Ortho(0, 800, 0, 600, -1, 1);
    ExpectNear(o.MultiplyPoint({800, 600, 0}), {1, 1, 0});
    ExpectNear(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0});
    const Matrix4x4 look = Matrix4x4::LookAt({0, 0, 0}, {5, 0, 0}, Vector3::up);
    // LookAt yields the matrix that turns forward toward the target, not the inverse that a view
    // transform would use.
    ExpectNear(look.MultiplyVector(Vector3::forward), Vector3::right);
}

/*
 * Converts rotations between quaternions, Euler angles, angle and axis, and direction pairs, and
 * blends between them. Much of it rests on Normalize, which turns unusable input into identity.
 * LookRotation builds an orthonormal basis and hands it to FromBasis, or falls back to
 * FromToRotation when the basis is undefined. RotateTowards measures with Angle and then steps
 * with SlerpUnclamped.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {
namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

double Wrap360(double deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added 360 to become 270.
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    // Values that round to 360 in float would leave the range.
    if (static_cast<float>(r) >= 360.0f) r = 0.0;
    return r;
}

// Quaternion from an orthonormal basis given as matrix columns.
Quaternion FromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
    const double m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
    const double m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
    const double m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    // Each branch solves first for a component that is large enough to divide by; s is four times
    // its size and stays at 2 or more for an orthonormal basis. A half turn about y has trace -1
    // and w = 0, so the m11 branch runs with s = 4 and qy = 1.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion::Normalize(
        {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)});
}

}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    const double hx = ex * kDeg2Rad * 0.5, hy = ey * kDeg2Rad * 0.5, hz = ez * kDeg2Rad * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz: Z applied first, then X, then Y.
    const double qw = cy * cx * cz + sy * sx * sz;
    const double qx = cy * sx * cz + sy * cx * sz;
    const double qy = sy * cx * cz - cy * sx * sz;
    const double qz = cy * cx * sz - sy * sx * cz;
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = Normalize(*this);
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // Rotation matrix entries needed for the Y * X * Z decomposition.
    const double m12 = 2.0 * (y * z - w * x);
    double sx = -m12;
    // Rounding can push the sine just past 1, where asin returns NaN.
    sx = sx > 1.0 ? 1.0 : (sx < -1.0 ? -1.0 : sx);
    double ax, ay, az;
    ax = std::asin(sx);
    // False within about 0.06 degrees of straight up or down. There cos(x) nears 0 and all four
    // atan2 inputs below shrink with it, leaving yaw and roll to noise.
    if (std::abs(sx) < 0.9999995) {
        const double m02 = 2.0 * (x * z + w * y);
        const double m22 = 1.0 - 2.0 * (x * x + y * y);
        const double m10 = 2.0 * (x * y + w * z);
        const double m11 = 1.0 - 2.0 * (x * x + z * z);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll share an axis; keep roll 0.
        const double m00 = 1.0 - 2.0 * (y * y + z * z);
        const double m20 = 2.0 * (x * z - w * y);
        // Yaw takes up the roll as well: Euler(90, 30, 10) reads back as about (90, 20, 0), the
        // same rotation.
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {static_cast<float>(Wrap360(ax * kRad2Deg)), static_cast<float>(Wrap360(ay * kRad2Deg)),
            static_cast<float>(Wrap360(az * kRad2Deg))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = Normalize(*this);
    const double w = q.w > 1.0f ? 1.0 : (q.w < -1.0f ? -1.0 : q.w);
    angle = static_cast<float>(2.0 * std::acos(w) * kRad2Deg);
    const double s = std::sqrt(1.0 - w * w);
    // Near a zero or full turn the axis can't be recovered by division, so x is reported. A
    // negative w gives angles above 180: w = -0.5 yields 240.
    if (s < 1e-6) {
        axis = Vector3::right;
    } else {
        axis = Vector3{static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)};
    }
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity;
    const double half = angle * kDeg2Rad * 0.5;
    const float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const Vector3 zAxis = forward.normalized();
    if (zAxis.sqrMagnitude() == 0.0f) return identity;
    // Operand order sets handedness: up (0, 1, 0) with forward (1, 0, 0) gives right (0, 0, -1). A
    // zero or parallel upwards gives a near-zero cross product and takes the fallback.
    Vector3 xAxis = Vector3::Cross(upwards, zAxis);
    if (xAxis.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, zAxis);
    xAxis = xAxis.normalized();
    const Vector3 yAxis = Vector3::Cross(zAxis, xAxis);
    return FromBasis(xAxis, yAxis, zAxis);
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
    const Vector3 a = fromDirection.normalized();
    const Vector3 b = toDirection.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity;
    // For opposite vectors the cross product and 1 + d both vanish, so the formula at the end has
    // nothing to normalise.
    if (d <= -1.0f + 1e-6f) {
        // Half a turn about any axis perpendicular to a.
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        // a lies along x here, so the first cross product is near zero; up is then perpendicular
        // to it.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // (cross, 1 + cos) points along the half-angle quaternion, so no trigonometry is needed. At 90
    // degrees both parts have length 1 and normalise to 0.7071.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // Abs makes q and -q count as the same rotation, and Min keeps acos in its domain. Angles
    // below about 0.16 degrees snap to exactly 0, which RotateTowards tests for.
    const float d = Mathf::Min(Mathf::Abs(Dot(Normalize(a), Normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n < 1e-20f) return identity;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float m = std::sqrt(Dot(q, q));
    // The first test catches a zero length; isfinite catches NaN, which passes any less-than test
    // as false.
    if (m < Mathf::Epsilon || !std::isfinite(m)) return identity;
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    double c = Dot(a, b);
    // Negating b keeps the rotation but picks the shorter arc.
    if (c < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    double wa, wb;
    // Close inputs make sin(theta) too small to divide by, so plain linear weights take over. This
    // also keeps c values rounded above 1 away from acos.
    if (c > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(c);
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Normalize({static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                      static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)});
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // At 90 degrees apart with a limit of 30, t is 1/3. The cap at 1 prevents overshoot, while a
    // negative limit turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine

#include "engine/math/Vector3.h"

#include "engine/math/SmoothDamp.h"

namespace engine {

float Vector3::Angle(Vector3 from, Vector3 to) {
    // atan2 of |cross| and dot in doubles keeps small angles between long
    // vectors from collapsing to 0.
    const double ax = from.x, ay = from.y, az = from.z, bx = to.x, by = to.y, bz = to.z;
    const double sa = ax * ax + ay * ay + az * az, sb = bx * bx + by * by + bz * bz;
    if (sa < 1e-30 || sb < 1e-30) return 0.0f;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double dot = ax * bx + ay * by + az * bz;
    return static_cast<float>(std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) *
                              (180.0 / 3.14159265358979323846));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float la = a.magnitude();
    const float lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 da = a / la;
    const Vector3 db = b / lb;
    const float length = la + (lb - la) * t;
    const float c = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
    if (c > 0.9995f) {
        // Nearly parallel: a normalised lerp is exact enough and stable.
        return LerpUnclamped(da, db, t).normalized() * length;
    }
    Vector3 axisDir;
    if (c < -0.9995f) {
        // Opposite: any perpendicular turns the same; pick a stable one.
        Vector3 perp = Cross(da, Mathf::Abs(da.x) < 0.9f ? Vector3::right : Vector3::up).normalized();
        axisDir = perp;
    } else {
        axisDir = (db - da * c).normalized();
    }
    const float theta = std::acos(c) * t;
    return (da * std::cos(theta) + axisDir * std::sin(theta)) * length;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine

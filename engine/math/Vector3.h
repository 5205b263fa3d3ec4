/*
 * Supplies the 3D value type and the geometry built on it: products, projections, interpolation
 * and movement. Normalize, Dot and Cross are the base that the signed angle, projection and
 * reflection methods combine. Clamped forms limit t and then call their unclamped partner. Angle,
 * SlerpUnclamped and SmoothDamp are defined out of line, the last through the spring template
 * shared with Vector2.
 */
#pragma once
// 3D vector of floats in a left-handed, Y-up space. `==` treats vectors
// closer than 1e-5 (squared distance below 1e-10) as equal.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Declared without a value because the type is incomplete here; the inline constexpr
    // definitions after the struct allow use in constant expressions.
    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    explicit constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // Explicit, so z is never dropped by accident in a call that expects a Vector2.
    explicit constexpr operator Vector2() const { return {x, y}; }

    // Index 0 selects x, 1 selects y, and any other value selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const { return Normalize(*this); }
    // Vectors too short to have a direction become zero.
    void Normalize() { *this = Normalize(*this); }
    void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    void Scale(const Vector3& s) { x *= s.x; y *= s.y; z *= s.z; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float d) { return *this = *this * d; }
    Vector3& operator/=(float d) { return *this = *this / d; }
    // A tolerance test is not transitive, so a chain of equal neighbours may have unequal ends.
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
    friend constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

    static Vector3 Normalize(Vector3 v) {
        float m = v.magnitude();
        // Only lengths above 1e-5 are divided; otherwise the result is zero rather than a huge or
        // NaN direction. Callers that need a direction have to handle that zero.
        return m > 1e-5f ? v / m : Vector3{};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross(right, up) is (0, 0, 1), which is forward; swapping the arguments negates the result.
    // Parallel inputs give zero, up to rounding.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static float Magnitude(Vector3 v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // t is used as given, so values below 0 or above 1 run past the ends.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Spherical interpolation about the origin: the direction turns evenly and
    // the length is interpolated linearly.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Splits both inputs into length and direction, turns the direction by t times the angle and
    // lerps the length. Halfway from (2, 0, 0) to (0, 4, 0) is 45 degrees at length 3, about
    // (2.12, 2.12, 0). Inputs shorter than 1e-6 fall back to a plain lerp, and nearly opposite
    // ones turn about a chosen perpendicular, since they define no single plane.
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 d = target - current;
        float sq = d.sqrMagnitude();
        // Returning target itself lands on it exactly, so repeated steps do not jitter around it.
        // The sq == 0 case also protects the division below.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        return current + d / std::sqrt(sq) * maxDistanceDelta;
    }
    // Critically damped spring toward target that never overshoots it. Pass
    // Mathf::Infinity as maxSpeed for no limit.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    // Unsigned angle in degrees, 0..180 (0 when either vector is zero).
    static float Angle(Vector3 from, Vector3 to);
    // The angle signed by which side of `axis` the turn from `from` to `to` is.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        float a = Angle(from, to);
        // Only the sign of the dot product matters, so axis need not be unit length. From right to
        // up about forward gives +90; a turn axis perpendicular to `axis` gives a dot of 0 and
        // stays positive.
        return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float sq = onNormal.sqrMagnitude();
        if (sq < Mathf::Epsilon) return {};
        // Dividing by the squared length lets onNormal have any usable length: (3, 4, 0) on (2, 0,
        // 0) gives 6 / 4 = 1.5 and so (3, 0, 0).
        return onNormal * (Dot(v, onNormal) / sq);
    }
    // Subtracting the part along the normal leaves the part in the plane. With a near-zero normal,
    // Project returns zero and v comes back unchanged.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    // planeless form that relies on a unit normal: (1, -1, 0) against up gives (1, 1, 0). A longer
    // normal would scale the correction by its squared length.
    static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 normal) {
        return inDirection - 2.0f * Dot(normal, inDirection) * normal;
    }
    // Component-wise product, offered by name because this type has no vector-by-vector operator*.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Keeps the direction and shortens the length: (3, 4, 0) limited to 2 becomes (1.2, 1.6,
        // 0).
        if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
        return v;
    }
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

}  // namespace engine

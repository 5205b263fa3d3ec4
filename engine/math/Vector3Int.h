/*
 * Does exact integer arithmetic on 3D coordinates, with floats appearing only in lengths and
 * conversions. A Vector3Int turns into a Vector3 implicitly, but a Vector3 comes back only through
 * a method that names its rounding. Each operation works axis by axis, and results must fit in int
 * because nothing here widens them.
 */
#pragma once
// Integer 3D vector (grid cells).
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    static const Vector3Int zero;
    static const Vector3Int one;
    static const Vector3Int up;
    static const Vector3Int down;
    static const Vector3Int left;
    static const Vector3Int right;
    static const Vector3Int forward;
    static const Vector3Int back;

    constexpr Vector3Int() = default;
    // z defaults to 0, so a 2D cell can be written with two arguments.
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    // Components beyond 2^24 in size may lose their lowest digits as floats.
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    // Index 0 selects x, 1 selects y, and any other value selects z.
    int& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    int operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
    // Computed in int before magnitude converts it to float. Components between -26754 and 26754
    // keep the sum in range: 3 * 26754^2 is 2147329548.
    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
    void Set(int x_, int y_, int z_) { x = x_; y = y_; z = z_; }
    // Changes this vector in place, each axis against its own pair of bounds: (5, -2, 12) between
    // (0, 0, 0) and (9, 9, 9) becomes (5, 0, 9).
    void Clamp(Vector3Int mn, Vector3Int mx) {
        x = Mathf::Clamp(x, mn.x, mx.x);
        y = Mathf::Clamp(y, mn.y, mx.y);
        z = Mathf::Clamp(z, mn.z, mx.z);
    }

    friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3Int operator*(Vector3Int a, int d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3Int operator*(int d, Vector3Int a) { return a * d; }
    friend constexpr Vector3Int operator*(Vector3Int a, Vector3Int b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Truncates towards zero, so -3 / 2 is -1, while FloorToInt on -1.5 gives -2. Choose between
    // them with care when mapping negative coordinates to cells. d must not be 0.
    friend constexpr Vector3Int operator/(Vector3Int a, int d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3Int& operator+=(Vector3Int o) { return *this = *this + o; }
    Vector3Int& operator-=(Vector3Int o) { return *this = *this - o; }
    // Exact on all three axes; converting to Vector3 first would bring in that type's tolerance.
    friend constexpr bool operator==(Vector3Int a, Vector3Int b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend constexpr bool operator!=(Vector3Int a, Vector3Int b) { return !(a == b); }

    // The subtraction happens in int, so the difference must also respect the range needed by
    // sqrMagnitude.
    static float Distance(Vector3Int a, Vector3Int b) { return (a - b).magnitude(); }
    static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) { return a * b; }
    // Rounds towards negative infinity on each axis, so (-0.5, 0.5, 1.5) lands in cell (-1, 0, 1).
    static Vector3Int FloorToInt(Vector3 v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(Vector3 v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
    static Vector3Int RoundToInt(Vector3 v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
};

// Defined after the struct because a constexpr object needs its complete type; inline lets several
// source files include the header without duplicate definitions.
inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

}  // namespace engine

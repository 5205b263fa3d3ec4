/*
 * Converts implicitly to and from Color, and blends directly on the bytes without going through
 * Color. Unlike Color, equality is exact.
 */
#pragma once
// RGBA colour with 8-bit channels (pixel buffers). Converting from Color
// clamps each channel to 0..1 and rounds to the nearest step.
#include <cmath>
#include <cstdint>

#include "engine/math/Color.h"

namespace engine {

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    friend constexpr bool operator==(Color32 x, Color32 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

    static Color32 Lerp(Color32 x, Color32 y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color32 LerpUnclamped(Color32 x, Color32 y, float t) {
        return {Channel(x.r, y.r, t), Channel(x.g, y.g, t), Channel(x.b, y.b, t), Channel(x.a, y.a, t)};
    }

private:
    static uint8_t ToByte(float v) {
        // Written as a negated test because every comparison with NaN is false.
        if (!(v > 0.0f)) return 0;  // also NaN
        if (v >= 1.0f) return 255;
        // 0.5 becomes 127.5 and rounds to 128.
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    }
    static uint8_t Channel(uint8_t from, uint8_t to, float t) {
        // The subtraction is done in int, so a falling channel gives a negative difference instead
        // of wrapping.
        const float v = from + (to - from) * t;
        // An unclamped t can leave the byte range (200 to 250 at t = 2 is 300), and casting such a
        // float would be undefined. The cast drops the fraction: 0 to 255 at 0.5 gives 127.
        return static_cast<uint8_t>(Mathf::Clamp(v, 0.0f, 255.0f));
    }
};

}  // namespace engine

/*
 * Plain values saying at which point the picture is taken and how it is blurred.
 */
#pragma once
// What a snapshot request asks for.
#include <cstdint>

namespace RplSnapshot {

enum class SnapshotType { None = 0, BeforeUI = 1, AfterUI = 2 };

struct BlurOptions {
    // An exponent, not a size: the spread is divided by 2 to this power.
    int32_t DownSampleNum = 0;
    float BlurSpreadSize = 0;
    int32_t BlurIterations = 0;
    static const BlurOptions Default;
    static const BlurOptions NoBlur;
    bool operator==(const BlurOptions&) const = default;
};

inline constexpr BlurOptions BlurOptions::Default{2, 0, 2};
inline constexpr BlurOptions BlurOptions::NoBlur{0, 0, 0};

}  // namespace RplSnapshot

#pragma once
// The blur shader's passes on the CPU. Pass 1 blurs along x, pass 2 along y: each pixel becomes the
// (1, 4, 6, 4, 1) / 16 sum of the source pixels k * (1 + "_DownSampleValue") pixels away, k = -2..2, clamped at
// the edges, rounded to the nearest 8-bit value.
#include <cstdint>

#include "engine/render/PassPrograms.h"

namespace RplSnapshot {

class RapidBlurPrograms {
public:
    static void Register();
    // One direction over plain RGBA rows (row 0 at the bottom); `step` is the tap distance in pixels.
    static void BlurRows(const uint8_t* src, uint8_t* dst, int width, int height, int step);
    static void BlurColumns(const uint8_t* src, uint8_t* dst, int width, int height, int step);
    static int TapStep(float downSampleValue);
};

}  // namespace RplSnapshot

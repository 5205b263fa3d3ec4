/*
 * Blurs four-channel byte images on the CPU with five weighted taps, standing behind two passes of
 * the snapshot shader. RunBlur takes the target and source from the pass input, brings the source
 * to the target's size, and hands it to BlurRows or BlurColumns. The result goes straight into the
 * target when the blit covers it all, otherwise through a buffer from which the covered spans are
 * copied. TapStep turns the material's down-sample value into the distance between taps.
 */
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/RapidBlurPrograms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotFeature.h"
#include "engine/render/CanvasPainter.h"

namespace RplSnapshot {

namespace {

// The weights add up to 16, which is why Round16 can divide with a shift by 4.
constexpr uint32_t kWeights[5] = {1, 4, 6, 4, 1};

// Adding 8 rounds to nearest. The largest sum, 16 * 255 = 4080, becomes 4088 and shifts to 255, so
// the result fits a byte.
inline uint8_t Round16(uint32_t sum) { return uint8_t((sum + 8) >> 4); }

// Runs one direction of the blur over the blit's covered pixels. A source of the target's size is read in place
// of the coordinate; another size is sampled at each pixel's nearest texel first.
void RunBlur(const engine::PassInput& in, bool horizontal) {
    if (!in.target.valid()) return;
    const engine::Texture* srcTex = in.GetTexture("_MainTex");
    const engine::RasterTexture src = engine::CanvasPainter::View(srcTex);
    if (!src.valid()) return;
    const int w = in.target.width, h = in.target.height;
    const int step = RapidBlurPrograms::TapStep(in.GetFloat("_DownSampleValue", 0));
    std::vector<uint8_t> resampled;
    const uint8_t* pixels = src.pixels;
    if (src.width != w || src.height != h) {
        resampled.resize(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y) {
            // Samples at pixel centres: 2 source rows over 4 target rows give 0, 0, 1, 1. The min
            // keeps float rounding from reaching one row past the end.
            const int sy = std::min(src.height - 1, int((float(y) + 0.5f) * float(src.height) / float(h)));
            for (int x = 0; x < w; ++x) {
                const int sx = std::min(src.width - 1, int((float(x) + 0.5f) * float(src.width) / float(w)));
                std::memcpy(&resampled[(size_t(y) * size_t(w) + size_t(x)) * 4],
                            src.pixels + (size_t(sy) * size_t(src.width) + size_t(sx)) * 4, 4);
            }
        }
        pixels = resampled.data();
    }
    // A whole-target blit (the usual case) runs in one go; anything else row span by row span.
    bool whole = int(in.covered.size()) == h;
    // Whole means one full-width span for each row, listed from row 0 down; split or reordered
    // spans take the buffered path.
    for (size_t i = 0; whole && i < in.covered.size(); ++i) {
        const auto& s = in.covered[i];
        whole = s.y == int(i) && s.x0 <= 0 && s.x1 >= w;
    }
    if (whole) {
        if (horizontal) RapidBlurPrograms::BlurRows(pixels, in.target.pixels, w, h, step);
        else RapidBlurPrograms::BlurColumns(pixels, in.target.pixels, w, h, step);
        return;
    }
    // The blur fills a separate buffer so that target pixels outside the covered spans keep their
    // content.
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    if (horizontal) RapidBlurPrograms::BlurRows(pixels, out.data(), w, h, step);
    else RapidBlurPrograms::BlurColumns(pixels, out.data(), w, h, step);
    for (const auto& s : in.covered) {
        if (s.y < 0 || s.y >= h) continue;
        const int x0 = std::max(0, s.x0), x1 = std::min(w, s.x1);
        // An empty span must stop here, because a negative width would turn into a huge size_t in
        // the copy.
        if (x0 >= x1) continue;
        const size_t at = (size_t(s.y) * size_t(w) + size_t(x0)) * 4;
        std::memcpy(in.target.pixels + at, out.data() + at, size_t(x1 - x0) * 4);
    }
}

}  // namespace

// The distance is 1 plus the value, rounded: 0 gives 1 and 1.5 gives 3. At -1 or below it is 0, so
// all taps hit the same pixel and the image comes out unchanged. The upper limit keeps twice the
// step well inside int.
int RapidBlurPrograms::TapStep(float downSampleValue) {
    if (!std::isfinite(downSampleValue)) return 1;
    const float d = std::clamp(1.0f + downSampleValue, 0.0f, 65536.0f);
    return int(std::lround(d));
}

// src and dst must not overlap, since later pixels still read source bytes at places already
// written.
void RapidBlurPrograms::BlurRows(const uint8_t* src, uint8_t* dst, int width, int height, int step) {
    const int last = width - 1;
    // Pixels whose taps all fall inside the row run byte by byte (which vectorises); the few near the ends clamp.
    const int inner0 = std::min(width, 2 * step), inner1 = std::max(inner0, width - 2 * step);
    // Offsets are in bytes, four to a pixel, so each tap stays on its own channel.
    const size_t s1 = size_t(step) * 4, s2 = 2 * s1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = src + size_t(y) * size_t(width) * 4;
        uint8_t* out = dst + size_t(y) * size_t(width) * 4;
        auto clamped = [&](int x) {
            const uint8_t* taps[5];
            // Taps past an end repeat the end pixel: with width 10 and step 2, x = 1 reads 0, 0,
            // 1, 3, 5.
            for (int k = 0; k < 5; ++k) taps[k] = row + size_t(std::clamp(x + (k - 2) * step, 0, last)) * 4;
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                for (int k = 0; k < 5; ++k) sum += kWeights[k] * taps[k][c];
                out[size_t(x) * 4 + size_t(c)] = Round16(sum);
            }
        };
        // With width 10 and step 2, x 0 to 3 and 6 to 9 clamp, while 4 and 5 take the middle loop.
        // With width 3 both bounds are 3, so this loop does the whole row and the other two do
        // nothing.
        for (int x = 0; x < inner0; ++x) clamped(x);
        for (size_t i = size_t(inner0) * 4, end = size_t(inner1) * 4; i < end; ++i)
            out[i] = Round16(row[i - s2] + 4u * row[i - s1] + 6u * row[i] + 4u * row[i + s1] + row[i + s2]);
        for (int x = inner1; x < width; ++x) clamped(x);
    }
}

void RapidBlurPrograms::BlurColumns(const uint8_t* src, uint8_t* dst, int width, int height, int step) {
    const int last = height - 1;
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* rows[5];
        // Clamping is settled once per row, which leaves the byte loop without edge cases. With
        // height 4 and step 1, row 0 reads rows 0, 0, 0, 1, 2.
        for (int k = 0; k < 5; ++k) rows[k] = src + size_t(std::clamp(y + (k - 2) * step, 0, last)) * stride;
        uint8_t* out = dst + size_t(y) * stride;
        for (size_t i = 0; i < stride; ++i) {
            const uint32_t sum = rows[0][i] + 4u * rows[1][i] + 6u * rows[2][i] + 4u * rows[3][i] + rows[4][i];
            out[i] = Round16(sum);
        }
    }
}

void RapidBlurPrograms::Register() {
    // Pass 1 blurs along rows and pass 2 along columns; running one on the other's result gives
    // the full two-dimensional blur.
    engine::PassPrograms::Register(SnapshotFeature::ShaderName, 1, [](const engine::PassInput& in) { RunBlur(in, true); });
    engine::PassPrograms::Register(SnapshotFeature::ShaderName, 2, [](const engine::PassInput& in) { RunBlur(in, false); });
}

}  // namespace RplSnapshot

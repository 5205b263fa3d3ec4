#pragma once
// Triangles onto CPU pixel buffers, in exact 8-bit arithmetic so that a picture is the same on every machine.
// Pixel centres are tested with a top-left fill rule on vertices snapped to 1/256 pixel, so triangles sharing an
// edge cover each of its pixels once. Colour is the interpolated vertex colour times the texture sampled at the
// interpolated coordinate (white without one), blended over in straight alpha. Targets are RGBA, row 0 the bottom
// row; coordinates are target pixels from the bottom-left corner.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color32.h"

namespace engine {

struct RasterTarget {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool valid() const { return pixels && width > 0 && height > 0; }
};

// What a draw samples. Coverage maps are one byte per texel and sample as white with that alpha.
struct RasterTexture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool bilinear = false;
    bool coverage = false;
    bool valid() const { return pixels && width > 0 && height > 0; }
};

struct RasterVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color32 color{255, 255, 255, 255};
};

// Pixels [x0, x1) x [y0, y1) of the target.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelRect Intersect(const PixelRect& o) const;
};

struct RasterState {
    PixelRect clip{0, 0, 1 << 30, 1 << 30};
    uint8_t alpha = 255;  // multiplies every source alpha (canvas groups)
    bool blend = true;    // false: replace the destination
};

// A run of covered pixels of one row, with the texture coordinate at the first centre and its step per pixel.
struct CoveredSpan {
    int y = 0, x0 = 0, x1 = 0;
    float u = 0, v = 0, du = 0, dv = 0;
};

class Rasterizer {
public:
    // Triangles by index triples; a triangle with a non-finite or far-off vertex is skipped.
    static void DrawTriangles(const RasterTarget& target, const RasterVertex* vertices, size_t vertexCount,
                              const uint32_t* indices, size_t indexCount, const RasterTexture& texture,
                              const RasterState& state);
    // One axis-aligned quad (x0, y0)-(x1, y1) whose coordinate runs (u0, v0)-(u1, v1) with a single colour: the
    // pixels and values the two triangles of that quad give, drawn row by row.
    static void DrawRect(const RasterTarget& target, float x0, float y0, float x1, float y1, float u0, float v0,
                         float u1, float v1, Color32 color, const RasterTexture& texture, const RasterState& state);
    // The pixels the triangles cover (clipped), as spans; for pass programs.
    static void CoverTriangles(const RasterVertex* vertices, size_t vertexCount, const uint32_t* indices,
                               size_t indexCount, const PixelRect& clip, std::vector<CoveredSpan>& out);

    static Color32 Sample(const RasterTexture& texture, float u, float v);
    // round(x / 255) for 0 <= x <= 65535.
    static inline uint32_t Div255(uint32_t x) {
        x += 128;
        return (x + (x >> 8)) >> 8;
    }
    static inline void BlendPixel(uint8_t* d, Color32 s, uint32_t alpha) {
        const uint32_t a = alpha, ia = 255 - a;
        d[0] = uint8_t(Div255(s.r * a + d[0] * ia));
        d[1] = uint8_t(Div255(s.g * a + d[1] * ia));
        d[2] = uint8_t(Div255(s.b * a + d[2] * ia));
        d[3] = uint8_t(a + Div255(d[3] * ia));
    }
};

}  // namespace engine

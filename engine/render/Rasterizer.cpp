/*
 * Fills triangles and upright rectangles into RGBA byte targets. Corners are snapped to 1/256
 * pixel and coverage is decided in integers at pixel centres, so shapes that share an edge neither
 * overlap nor leave a gap. For triangles, Prepare builds the attribute planes and Walk finds the
 * covered run of each row; DrawTriangles shades these runs, while CoverTriangles records them for
 * a later pass. DrawRect works out its pixel range directly and picks a row loop by texture kind,
 * tint and blending. The loops must round alike, or the same picture would differ from path to
 * path.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Largest coordinate accepted, in pixels. Snapped it is about 1.02e9, so corner differences reach
// 2.05e9 and the two products in Prepare's area differ by at most 8.4e18, which still fits a
// signed 64-bit integer.
constexpr double kFar = 4.0e6;
// A coordinate meant to hit a texel's edge exactly may land a rounding step short of it: nudge by far less than
// any visible amount.
constexpr double kTexelBias = 1.0 / 4096;  // pixels; beyond this a vertex cannot be snapped safely

// Integer division in C++ cuts toward zero, which would shift pixels left of or below the origin.
// -5 / 4 gives -1 with a remainder and unlike signs, so q drops to -2.
inline int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
// Rounds up by flooring the negated value: 5 / 4 becomes -FloorDiv(-5, 4) = 2.
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

inline uint8_t ToByte(double v) {
    // Written as a negated test so that NaN also ends as 0; the cast below would be undefined for
    // it.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return uint8_t(v + 0.5);
}

// Converts pixels to 1/256 pixel units, 10.3 becoming 2637. On false, out is not set and the
// caller has to drop the shape.
inline bool Snap(float v, int64_t& out) {
    if (!std::isfinite(v) || std::abs(double(v)) > kFar) return false;
    out = std::llround(double(v) * 256.0);
    return true;
}

// 255 leaves a channel as it is and 0 clears it; 128 with 128 gives 64. Alpha is multiplied like
// the colours.
inline Color32 Modulate(Color32 c, Color32 t) {
    return {uint8_t(Rasterizer::Div255(c.r * t.r)), uint8_t(Rasterizer::Div255(c.g * t.g)),
            uint8_t(Rasterizer::Div255(c.b * t.b)), uint8_t(Rasterizer::Div255(c.a * t.a))};
}

inline void Put(uint8_t* d, Color32 s, uint32_t stateAlpha, bool blend) {
    // The group alpha scales the source alpha before anything else, and this rounded product is
    // what gets blended or stored. The row loops multiply in the same order.
    const uint32_t a = stateAlpha == 255 ? s.a : Rasterizer::Div255(s.a * stateAlpha);
    if (!blend) {
        d[0] = s.r;
        d[1] = s.g;
        d[2] = s.b;
        d[3] = uint8_t(a);
        return;
    }
    // The two ends need no arithmetic: alpha 0 leaves the pixel and 255 replaces it.
    if (a == 0) return;
    if (a == 255) {
        d[0] = s.r;
        d[1] = s.g;
        d[2] = s.b;
        d[3] = 255;
        return;
    }
    Rasterizer::BlendPixel(d, s, a);
}

inline Color32 Texel(const RasterTexture& t, int x, int y) {
    // Coverage maps hold one byte per texel and read as white with that alpha, so modulating keeps
    // the colour and scales only its alpha. x and y must already be inside the texture.
    if (t.coverage) return {255, 255, 255, t.pixels[size_t(y) * size_t(t.width) + size_t(x)]};
    const uint8_t* p = t.pixels + (size_t(y) * size_t(t.width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Rows are over-blended in straight alpha: a colour channel becomes (src * a + dst * (255 - a)) / 255 and the
// alpha a + dst * (255 - a) / 255, which is the same sum with a source alpha of 255. A blend at alpha 0 or 255
// leaves or copies exactly, so no pixel needs a branch.
inline void BlendBytes(uint8_t* d, const uint8_t* s, uint32_t a) {
    // s[3] is not read, since a already holds the finished alpha. With source 200, target 100 and
    // a = 128 the sum is 25600 + 12700 = 38300, which gives 150.
    const uint32_t ia = 255 - a;
    d[0] = uint8_t(Rasterizer::Div255(s[0] * a + d[0] * ia));
    d[1] = uint8_t(Rasterizer::Div255(s[1] * a + d[1] * ia));
    d[2] = uint8_t(Rasterizer::Div255(s[2] * a + d[2] * ia));
    d[3] = uint8_t(a + Rasterizer::Div255(d[3] * ia));
}

#if defined(__SSE2__)
// Four pixels at once in 16-bit lanes; every sum stays below 65536, so the result is the scalar one.
inline __m128i Div255x8(__m128i x) {
    // Divides by 255 with rounding, without a division: 38300 + 128 = 38428, plus its upper byte
    // 150 is 38578, and the upper byte of that is 150. The largest input, 65025, reaches 65407 and
    // does not wrap.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// `a32`: each pixel's alpha in the low byte of its 32-bit lane.
inline __m128i Blend4(__m128i s, __m128i d, __m128i a32) {
    const __m128i zero = _mm_setzero_si128();
    // With the source alpha byte forced to 255, the alpha lane runs the colour formula and yields
    // a + dst * (255 - a) / 255. The texel's own alpha has already gone into a32.
    s = _mm_or_si128(s, _mm_set1_epi32(int(0xFF000000u)));
    // Spreads the low byte over the whole lane, 0x00000080 becoming 0x00008080 and then
    // 0x80808080, so that each channel meets its pixel's alpha. The upper bytes of a32 must be
    // zero for this.
    __m128i a = _mm_or_si128(a32, _mm_slli_epi32(a32, 8));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alo = _mm_unpacklo_epi8(a, zero), ahi = _mm_unpackhi_epi8(a, zero);
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), alo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alo)));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), ahi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ahi)));
    // Each lane is at most 255 by now, so the saturating pack changes no value; low half first
    // keeps the pixel order.
    return _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
}
// round(x * k / 255) in each 32-bit lane, x and k at most 255.
inline __m128i ScaleAlpha4(__m128i x, __m128i k) { return Div255x8(_mm_mullo_epi16(x, k)); }
#endif

// A row of texels (RGBA, one per pixel) over the row: alpha = texel alpha x colour alpha x group alpha, each
// product rounded as every other path rounds it.
void BlendTexelRow(uint8_t* d, const uint8_t* t, int n, uint32_t ca, uint32_t ga) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i vca = _mm_set1_epi32(int(ca)), vga = _mm_set1_epi32(int(ga));
    // Takes whole groups of four. For n = 10 this handles 8 pixels and the scalar loop goes on
    // from k = 8 with the last 2; without SSE2 that loop does the whole row.
    for (; k + 4 <= n; k += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + size_t(k) * 4));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + size_t(k) * 4));
        // The shift brings the texel's alpha, its fourth byte, down to the low byte where
        // ScaleAlpha4 and Blend4 expect it.
        __m128i a = ScaleAlpha4(_mm_srli_epi32(s, 24), vca);
        if (ga != 255) a = ScaleAlpha4(a, vga);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(k) * 4), Blend4(s, dst, a));
    }
#endif
    for (; k < n; ++k) {
        uint32_t a = Rasterizer::Div255(t[size_t(k) * 4 + 3] * ca);
        if (ga != 255) a = Rasterizer::Div255(a * ga);
        BlendBytes(d + size_t(k) * 4, t + size_t(k) * 4, a);
    }
}

// A row of coverage (one byte per pixel) in one colour over the row: alpha = coverage x colour alpha x group alpha.
void BlendCoverageRow(uint8_t* d, const uint8_t* cov, int n, Color32 color, uint32_t ga) {
    const uint8_t rgb[4] = {color.r, color.g, color.b, 255};
    const uint32_t ca = color.a;
    int k = 0;
#if defined(__SSE2__)
    uint32_t word;
    // Copied as bytes so that the word has the same channel order as the pixels in memory.
    std::memcpy(&word, rgb, 4);
    const __m128i vs = _mm_set1_epi32(int(word)), vca = _mm_set1_epi32(int(ca)), vga = _mm_set1_epi32(int(ga));
    for (; k + 4 <= n; k += 4) {
        uint32_t c4;
        std::memcpy(&c4, cov + k, 4);
        if (!c4) continue;  // glyph maps are mostly empty
        // Widens the four coverage bytes to one per 32-bit lane with zeros above, the form Blend4
        // needs for its alpha.
        const __m128i c = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c4)), _mm_setzero_si128()),
                                             _mm_setzero_si128());
        __m128i a = ScaleAlpha4(c, vca);
        if (ga != 255) a = ScaleAlpha4(a, vga);
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + size_t(k) * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(k) * 4), Blend4(vs, dst, a));
    }
#endif
    for (; k < n; ++k) {
        // Alpha would be 0 here, so the pixel keeps its value.
        if (!cov[k]) continue;
        uint32_t a = Rasterizer::Div255(cov[k] * ca);
        if (ga != 255) a = Rasterizer::Div255(a * ga);
        BlendBytes(d + size_t(k) * 4, rgb, a);
    }
}

// A triangle's set-up: snapped edges and attribute planes.
struct Setup {
    // Corners in 1/256 pixel, put by Prepare in the order that gives a positive area, on which
    // Walk's inside test relies.
    int64_t X[3], Y[3];
    // Attribute planes: value = c + a * (px + 0.5) + b * (py + 0.5), pixel coordinates.
    struct Plane {
        double a = 0, b = 0, c = 0;
        double At(double x, double y) const { return c + a * x + b * y; }
    };
    Plane u, v, ch[4];
    // When true, color holds for the whole triangle and the ch planes are left unset.
    bool flatColor = true;
    Color32 color;
};

// Fills s for Walk and the shading loops. False means nothing to draw: a corner too far out or not
// finite, a texture coordinate that is not finite, or no area left after snapping.
bool Prepare(const RasterVertex& p0, const RasterVertex& p1, const RasterVertex& p2, Setup& s) {
    const RasterVertex* v[3] = {&p0, &p1, &p2};
    for (int i = 0; i < 3; ++i)
        if (!Snap(v[i]->x, s.X[i]) || !Snap(v[i]->y, s.Y[i]) || !std::isfinite(v[i]->u) || !std::isfinite(v[i]->v))
            return false;
    // Twice the signed area; its sign tells the winding, and zero would leave the planes without a
    // solution.
    int64_t area = (s.X[1] - s.X[0]) * (s.Y[2] - s.Y[0]) - (s.Y[1] - s.Y[0]) * (s.X[2] - s.X[0]);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(s.X[1], s.X[2]);
        std::swap(s.Y[1], s.Y[2]);
        // The vertex pointers swap together with the corners, otherwise u, v and colours would
        // belong to the wrong ones. Both windings are drawn.
        std::swap(v[1], v[2]);
        area = -area;
    }
    // The planes use the snapped corners, so attributes follow the shape that is really filled.
    const double x0 = double(s.X[0]) / 256, y0 = double(s.Y[0]) / 256;
    const double x1 = double(s.X[1]) / 256 - x0, y1 = double(s.Y[1]) / 256 - y0;
    const double x2 = double(s.X[2]) / 256 - x0, y2 = double(s.Y[2]) / 256 - y0;
    const double det = x1 * y2 - x2 * y1;
    // Solves for the plane through three corner values. Corners (0,0), (4,0), (0,4) with u = 0, 1,
    // 0 have det 16 and give a = 4 / 16 = 0.25, b = 0, c = 0; pixel 1, centre 1.5, then gets u =
    // 0.375.
    auto plane = [&](double f0, double f1, double f2) {
        Setup::Plane p;
        const double d1 = f1 - f0, d2 = f2 - f0;
        p.a = (d1 * y2 - d2 * y1) / det;
        p.b = (x1 * d2 - x2 * d1) / det;
        p.c = f0 - p.a * x0 - p.b * y0;
        return p;
    };
    s.u = plane(v[0]->u, v[1]->u, v[2]->u);
    s.v = plane(v[0]->v, v[1]->v, v[2]->v);
    s.color = v[0]->color;
    s.flatColor = v[0]->color == v[1]->color && v[0]->color == v[2]->color;
    if (!s.flatColor) {
        auto chan = [&](int k, const RasterVertex* w) {
            const Color32 c = w->color;
            return double(k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a);
        };
        for (int k = 0; k < 4; ++k) s.ch[k] = plane(chan(k, v[0]), chan(k, v[1]), chan(k, v[2]));
    }
    return true;
}

// Calls span(py, x0, x1) for every covered run of the triangle inside `clip`.
template <class F>
void Walk(const Setup& s, const PixelRect& clip, F&& span) {
    const int64_t minX = std::min({s.X[0], s.X[1], s.X[2]}), maxX = std::max({s.X[0], s.X[1], s.X[2]});
    const int64_t minY = std::min({s.Y[0], s.Y[1], s.Y[2]}), maxY = std::max({s.Y[0], s.Y[1], s.Y[2]});
    // Pixel px has its centre at px * 256 + 128. The box may hold a pixel too many on either side:
    // a left end of 700 gives pixel 2, whose centre 640 lies outside, and the edge tests remove
    // it.
    const int64_t px0 = std::max<int64_t>(clip.x0, FloorDiv(minX - 128, 256));
    const int64_t px1 = std::min<int64_t>(clip.x1, CeilDiv(maxX - 128, 256) + 1);
    const int64_t py0 = std::max<int64_t>(clip.y0, FloorDiv(minY - 128, 256));
    const int64_t py1 = std::min<int64_t>(clip.y1, CeilDiv(maxY - 128, 256) + 1);
    if (px0 >= px1 || py0 >= py1) return;
    struct Edge {
        int64_t a, b, c;  // w = a * px + b * py + c, inside when w >= 0
    } e[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int64_t dx = s.X[j] - s.X[i], dy = s.Y[j] - s.Y[i];
        // Decides who owns a centre exactly on an edge. The neighbour runs along the shared edge
        // in the opposite direction, so just one of the two finds it top-left; for the other, the
        // 1 taken from c turns w = 0 into -1, outside. Without this, blended meshes would show
        // seams drawn twice.
        const bool topLeft = dy < 0 || (dy == 0 && dx < 0);
        // E(P) = dx * (P.y - Yi) - dy * (P.x - Xi) with P = (px * 256 + 128, py * 256 + 128).
        e[i].a = -dy * 256;
        e[i].b = dx * 256;
        e[i].c = dx * (128 - s.Y[i]) - dy * (128 - s.X[i]) - (topLeft ? 0 : 1);
    }
    for (int64_t py = py0; py < py1; ++py) {
        // Each edge narrows the row's run by solving w >= 0 for px, so pixels are not tested one
        // by one.
        int64_t lo = px0, hi = px1;  // [lo, hi)
        for (const Edge& g : e) {
            const int64_t w0 = g.b * py + g.c;  // at px = 0
            // A horizontal edge does not depend on px: it keeps the whole row or empties it.
            if (g.a == 0) {
                if (w0 < 0) hi = lo;
            } else if (g.a > 0) {
                // First px where w reaches 0: w0 = -600 with a = 256 gives 3.
                lo = std::max(lo, CeilDiv(-w0, g.a));
            } else {
                // Last px still inside, plus one since hi is exclusive: w0 = 1000 with a = -256
                // gives 3, so hi = 4.
                hi = std::min(hi, FloorDiv(w0, -g.a) + 1);
            }
            if (lo >= hi) break;
        }
        if (lo < hi) span(int(py), int(lo), int(hi));
    }
}

}  // namespace

// Rectangles that do not meet give crossed bounds, so the result has to be checked for emptiness
// before use.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Color32 Rasterizer::Sample(const RasterTexture& t, float u, float v) {
    // White is neutral in Modulate, so a missing texture leaves the colour unchanged.
    if (!t.valid()) return {255, 255, 255, 255};
    if (!t.bilinear) {
        // The bias lifts 2.99999 over the edge to texel 3. Coordinates outside 0 to 1 take the
        // border texel; they do not repeat.
        const int x = std::clamp(int(std::floor(double(u) * t.width + kTexelBias)), 0, t.width - 1);
        const int y = std::clamp(int(std::floor(double(v) * t.height + kTexelBias)), 0, t.height - 1);
        return Texel(t, x, y);
    }
    // Texel centres lie at half steps, hence the 0.5. With width 4 and u = 0.5, fx is 1.5, so
    // texels 1 and 2 weigh 128 each.
    const double fx = double(u) * t.width - 0.5, fy = double(v) * t.height - 0.5;
    const double bx = std::floor(fx), by = std::floor(fy);
    const uint32_t wx = uint32_t(std::lround((fx - bx) * 256)), wy = uint32_t(std::lround((fy - by) * 256));
    // Both neighbours are clamped, so at the border a texel is mixed with itself.
    const int x0 = std::clamp(int(bx), 0, t.width - 1), x1 = std::clamp(int(bx) + 1, 0, t.width - 1);
    const int y0 = std::clamp(int(by), 0, t.height - 1), y1 = std::clamp(int(by) + 1, 0, t.height - 1);
    const Color32 a = Texel(t, x0, y0), b = Texel(t, x1, y0), c = Texel(t, x0, y1), d = Texel(t, x1, y1);
    // The four weights add up to 65536 even when wx or wy rounds up to 256; mix adds half of that
    // and shifts by 16, which keeps a uniform area exact.
    const uint32_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy), w01 = (256 - wx) * wy, w11 = wx * wy;
    auto mix = [&](uint8_t p, uint8_t q, uint8_t r, uint8_t s) {
        return uint8_t((p * w00 + q * w10 + r * w01 + s * w11 + 32768) >> 16);
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

void Rasterizer::DrawTriangles(const RasterTarget& target, const RasterVertex* vertices, size_t vertexCount,
                               const uint32_t* indices, size_t indexCount, const RasterTexture& texture,
                               const RasterState& state) {
    if (!target.valid() || !vertices) return;
    const PixelRect clip = state.clip.Intersect({0, 0, target.width, target.height});
    if (clip.empty()) return;
    const bool textured = texture.valid();
    // Without indices nothing is drawn, and one or two left over at the end are ignored.
    for (size_t t = 0; indices && t + 2 < indexCount; t += 3) {
        const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        // Skips the triangle instead of reading past the vertex array.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        Setup s;
        if (!Prepare(vertices[i0], vertices[i1], vertices[i2], s)) continue;
        Walk(s, clip, [&](int py, int x0, int x1) {
            uint8_t* row = target.pixels + size_t(py) * size_t(target.width) * 4;
            const double cy = py + 0.5;
            for (int px = x0; px < x1; ++px) {
                const double cx = px + 0.5;
                Color32 c = s.color;
                // Centres in a run lie inside the triangle, so channels stay between the corner
                // values but for rounding, which ToByte absorbs.
                if (!s.flatColor)
                    c = {ToByte(s.ch[0].At(cx, cy)), ToByte(s.ch[1].At(cx, cy)), ToByte(s.ch[2].At(cx, cy)),
                         ToByte(s.ch[3].At(cx, cy))};
                if (textured) c = Modulate(c, Sample(texture, float(s.u.At(cx, cy)), float(s.v.At(cx, cy))));
                Put(row + size_t(px) * 4, c, state.alpha, state.blend);
            }
        });
    }
}

// Same coverage as DrawTriangles, but clip is the only bound here because no target is known.
// Spans are appended to out, and overlapping triangles add their pixels again.
void Rasterizer::CoverTriangles(const RasterVertex* vertices, size_t vertexCount, const uint32_t* indices,
                                size_t indexCount, const PixelRect& clip, std::vector<CoveredSpan>& out) {
    if (clip.empty() || !vertices) return;
    for (size_t t = 0; t + 2 < indexCount; t += 3) {
        const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        Setup s;
        if (!Prepare(vertices[i0], vertices[i1], vertices[i2], s)) continue;
        Walk(s, clip, [&](int py, int x0, int x1) {
            // Stores u and v at the first pixel's centre and their change per pixel. With a slope
            // of 0.25 and u = 0.375 at pixel 1, pixel 3 reads 0.375 + 2 * 0.25 = 0.875.
            const double cx = x0 + 0.5, cy = py + 0.5;
            out.push_back({py, x0, x1, float(s.u.At(cx, cy)), float(s.v.At(cx, cy)), float(s.u.a), float(s.v.a)});
        });
    }
}

void Rasterizer::DrawRect(const RasterTarget& target, float fx0, float fy0, float fx1, float fy1, float u0,
                          float v0, float u1, float v1, Color32 color, const RasterTexture& texture,
                          const RasterState& state) {
    if (!target.valid()) return;
    // Texture coordinates swap along with the ends, so a rectangle given right to left shows its
    // picture mirrored.
    if (fx1 < fx0) {
        std::swap(fx0, fx1);
        std::swap(u0, u1);
    }
    if (fy1 < fy0) {
        std::swap(fy0, fy1);
        std::swap(v0, v1);
    }
    int64_t X0, X1, Y0, Y1;
    if (!Snap(fx0, X0) || !Snap(fx1, X1) || !Snap(fy0, Y0) || !Snap(fy1, Y1)) return;
    if (X0 == X1 || Y0 == Y1 || !std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1))
        return;
    const PixelRect clip = state.clip.Intersect({0, 0, target.width, target.height});
    // Left and top edges are in, right and bottom out.
    const int64_t px0 = std::max<int64_t>(clip.x0, CeilDiv(X0 - 128, 256));
    // Left 640 gives pixel 2, whose centre is right on the edge and counts; right 1152 gives the
    // exclusive end 4, leaving out pixel 4 with its centre on that edge.
    const int64_t px1 = std::min<int64_t>(clip.x1, CeilDiv(X1 - 128, 256));
    // Rows go the other way, as in Walk: a centre on the low edge is out and one on the high edge
    // is in. Rectangles stacked without a gap therefore share no row.
    const int64_t py0 = std::max<int64_t>(clip.y0, FloorDiv(Y0 - 128, 256) + 1);
    const int64_t py1 = std::min<int64_t>(clip.y1, FloorDiv(Y1 - 128, 256) + 1);
    if (px0 >= px1 || py0 >= py1) return;
    const int w = int(px1 - px0);
    const double x0 = double(X0) / 256, y0 = double(Y0) / 256;
    // Texture change per pixel, over the snapped size; the check above has ruled out a zero width
    // or height.
    const double du = (double(u1) - u0) / (double(X1 - X0) / 256), dv = (double(v1) - v0) / (double(Y1 - Y0) / 256);
    const uint32_t ga = state.alpha;
    const bool textured = texture.valid();

    // Plain colour and bilinear sampling have no texel column to look up, so they go pixel by
    // pixel.
    if (!textured || texture.bilinear) {
        for (int64_t py = py0; py < py1; ++py) {
            uint8_t* row = target.pixels + (size_t(py) * size_t(target.width) + size_t(px0)) * 4;
            const float v = float(v0 + (py + 0.5 - y0) * dv);
            for (int k = 0; k < w; ++k) {
                Color32 c = color;
                if (textured) c = Modulate(c, Sample(texture, float(u0 + (double(px0 + k) + 0.5 - x0) * du), v));
                Put(row + size_t(k) * 4, c, ga, state.blend);
            }
        }
        return;
    }
    // Point sampling: the texel column of each pixel is found once for the whole rectangle.
    thread_local std::vector<int> cols;
    // The buffer is kept between calls on each thread, so it allocates only when a wider rectangle
    // comes.
    cols.resize(size_t(w));
    for (int k = 0; k < w; ++k) {
        // Rounded to float first, because Sample takes floats; the same coordinate then picks the
        // same texel on both paths.
        const double u = float(u0 + (double(px0 + k) + 0.5 - x0) * du);
        cols[size_t(k)] = std::clamp(int(std::floor(u * texture.width + kTexelBias)), 0, texture.width - 1);
    }
    // A texel per pixel, in order (a sprite at its own size): walked without the column table.
    bool contiguous = true;
    // Columns 5, 6, 7 pass; a stretched 5, 5, 6 or a clamped border does not. One column always
    // passes.
    for (int k = 1; k < w && contiguous; ++k) contiguous = cols[size_t(k)] == cols[0] + k;
    // White colours (the common case, faded or not) only scale the texel's alpha.
    const bool whiteRgb = color.r == 255 && color.g == 255 && color.b == 255;
    for (int64_t py = py0; py < py1; ++py) {
        uint8_t* row = target.pixels + (size_t(py) * size_t(target.width) + size_t(px0)) * 4;
        const double v = float(v0 + (py + 0.5 - y0) * dv);
        const int ty = std::clamp(int(std::floor(v * texture.height + kTexelBias)), 0, texture.height - 1);
        if (texture.coverage) {
            const uint8_t* trow = texture.pixels + size_t(ty) * size_t(texture.width);
            if (state.blend && contiguous) {
                BlendCoverageRow(row, trow + cols[0], w, color, ga);
                continue;
            }
            for (int k = 0; k < w; ++k) {
                const uint32_t cov = trow[cols[size_t(k)]];
                // Only a blend may skip empty coverage; when replacing, the pixel must still be
                // written with alpha 0.
                if (!cov && state.blend) continue;
                Color32 c = color;
                c.a = uint8_t(Div255(color.a * cov));
                Put(row + size_t(k) * 4, c, ga, state.blend);
            }
            continue;
        }
        const uint8_t* trow = texture.pixels + size_t(ty) * size_t(texture.width) * 4;
        // BlendTexelRow applies the colour's alpha but no tint, hence the test for white.
        if (whiteRgb && state.blend && contiguous) {
            BlendTexelRow(row, trow + size_t(cols[0]) * 4, w, color.a, ga);
            continue;
        }
        if (whiteRgb && state.blend) {
            const uint32_t ca = color.a;
            for (int k = 0; k < w; ++k) {
                const uint8_t* t = trow + size_t(cols[size_t(k)]) * 4;
                // Same products in the same order as BlendTexelRow, so scaling a sprite does not
                // change its rounding.
                uint32_t a = ca == 255 ? t[3] : Div255(t[3] * ca);
                if (ga != 255) a = Div255(a * ga);
                uint8_t* d = row + size_t(k) * 4;
                if (a == 0) continue;
                if (a == 255) {
                    d[0] = t[0], d[1] = t[1], d[2] = t[2], d[3] = 255;
                    continue;
                }
                BlendPixel(d, Color32{t[0], t[1], t[2], 0}, a);
            }
            continue;
        }
        // What remains is tinted or replaces the target, so it takes the full Modulate and Put.
        for (int k = 0; k < w; ++k) {
            const uint8_t* t = trow + size_t(cols[size_t(k)]) * 4;
            const Color32 c = Modulate(color, Color32{t[0], t[1], t[2], t[3]});
            Put(row + size_t(k) * 4, c, ga, state.blend);
        }
    }
}

}  // namespace engine

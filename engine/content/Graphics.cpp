/*
 * Clears and draws by writing RGBA bytes straight into the active target's memory. GL keeps the
 * current matrix and its stack in one process-wide state, and DrawTexture reads that matrix to
 * turn its rectangle into target pixels before it clips, then copies or samples. The target is
 * looked up anew in each call, so switching it affects the next clear or draw. Clear ignores the
 * matrix.
 */
#include "engine/content/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/RenderTexture.h"
#include "engine/content/ScreenCapture.h"
#include "engine/content/Texture2D.h"

namespace engine {

namespace {

struct MatrixState {
    GL::PixelMatrix current;
    std::vector<GL::PixelMatrix> stack;
};
MatrixState& State() {
    static MatrixState s;
    return s;
}

// The active target's pixels (RGBA, row 0 the bottom row).
uint8_t* TargetPixels(int& w, int& h) {
    const auto& target = ScreenCapture::ActiveTarget();
    if (target) {
        w = target->width();
        h = target->height();
        return target->pixels().data();
    }
    w = ScreenCapture::ScreenWidth();
    h = ScreenCapture::ScreenHeight();
    return ScreenCapture::ScreenPixels().data();
}

// Null for a null pointer or any other kind of texture, which DrawTexture takes as nothing to
// draw.
const uint8_t* SourcePixels(const Texture* t) {
    if (auto* t2 = dynamic_cast<const Texture2D*>(t)) return t2->rawData().data();
    if (auto* rt = dynamic_cast<const RenderTexture*>(t)) return rt->pixels().data();
    return nullptr;
}

}  // namespace

void GL::PushMatrix() { State().stack.push_back(State().current); }

void GL::PopMatrix() {
    auto& s = State();
    if (s.stack.empty()) return;
    s.current = s.stack.back();
    s.stack.pop_back();
}

void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
    State().current = {true, left, right, bottom, top};
}

const GL::PixelMatrix& GL::Current() { return State().current; }

void GL::ResetForTests() { State() = MatrixState{}; }

void GL::Clear(Color32 c) {
    int w = 0, h = 0;
    uint8_t* p = TargetPixels(w, h);
    if (!p || w <= 0 || h <= 0) return;
    const size_t n = size_t(w) * size_t(h);
    // memset repeats a single byte, so this shortcut holds only when all four channels are equal,
    // as in transparent black or opaque white.
    if (c.r == c.g && c.g == c.b && c.b == c.a) {
        std::memset(p, c.r, n * 4);
        return;
    }
    for (size_t i = 0; i < n; ++i, p += 4) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
}

void Graphics::DrawTexture(Rect screenRect, const Texture* texture, Rect sourceRect, const Material*) {
    int tw = 0, th = 0;
    uint8_t* dst = TargetPixels(tw, th);
    const uint8_t* src = texture ? SourcePixels(texture) : nullptr;
    if (!dst || !src || tw <= 0 || th <= 0) return;
    const int sw = texture->width(), sh = texture->height();
    if (sw <= 0 || sh <= 0) return;

    // Destination corners in target pixels, bottom-up.
    float x0 = screenRect.xMin(), x1 = screenRect.xMax(), y0 = screenRect.yMin(), y1 = screenRect.yMax();
    const GL::PixelMatrix& m = GL::Current();
    // The range checks prevent a division by zero; a matrix with an empty range is treated as if
    // none were loaded.
    if (m.loaded && m.right != m.left && m.top != m.bottom) {
        auto mx = [&](float x) { return (x - m.left) / (m.right - m.left) * float(tw); };
        auto my = [&](float y) { return (y - m.bottom) / (m.top - m.bottom) * float(th); };
        float a = mx(x0), b = mx(x1), c = my(y0), d = my(y1);
        // A matrix with top and bottom swapped reverses the edges, so they are put back in order.
        // On a target 100 high with bottom = 100 and top = 0, y 0..10 maps to 100 and 90, giving
        // rows 90..100. The image moves but is not flipped.
        x0 = std::min(a, b), x1 = std::max(a, b), y0 = std::min(c, d), y1 = std::max(c, d);
    }
    // Edges are rounded rather than sizes, so rectangles sharing an edge meet without a gap:
    // 0..10.4 and 10.4..20 both meet at pixel 10.
    const int dx0 = int(std::lround(x0)), dx1 = int(std::lround(x1));
    const int dy0 = int(std::lround(y0)), dy1 = int(std::lround(y1));
    const int dw = dx1 - dx0, dh = dy1 - dy0;
    if (dw <= 0 || dh <= 0) return;

    // Source rectangle in source pixels, bottom-up.
    const float su0 = sourceRect.xMin() * float(sw), sv0 = sourceRect.yMin() * float(sh);
    const float suw = sourceRect.width * float(sw), svh = sourceRect.height * float(sh);
    const int sx0 = int(std::lround(su0)), sy0 = int(std::lround(sv0));
    const int srw = int(std::lround(suw)), srh = int(std::lround(svh));
    if (srw <= 0 || srh <= 0) return;

    const int cx0 = std::max(dx0, 0), cx1 = std::min(dx1, tw);
    const int cy0 = std::max(dy0, 0), cy1 = std::min(dy1, th);
    if (cx0 >= cx1 || cy0 >= cy1) return;

    // No scaling and a source fully inside the texture: rows can be copied without clamping. The
    // source start moves by as much as clipping cut from the left and bottom.
    if (srw == dw && srh == dh && sx0 >= 0 && sy0 >= 0 && sx0 + srw <= sw && sy0 + srh <= sh) {
        const size_t bytes = size_t(cx1 - cx0) * 4;
        for (int y = cy0; y < cy1; ++y) {
            const int sy = sy0 + (y - dy0);
            const int sx = sx0 + (cx0 - dx0);
            std::memcpy(dst + (size_t(y) * size_t(tw) + size_t(cx0)) * 4,
                        src + (size_t(sy) * size_t(sw) + size_t(sx)) * 4, bytes);
        }
        return;
    }
    for (int y = cy0; y < cy1; ++y) {
        const float fv = (float(y - dy0) + 0.5f) / float(dh);
        const int sy = std::clamp(int(std::floor(sv0 + fv * svh)), 0, sh - 1);
        uint8_t* row = dst + size_t(y) * size_t(tw) * 4;
        const uint8_t* srow = src + size_t(sy) * size_t(sw) * 4;
        for (int x = cx0; x < cx1; ++x) {
            // Samples at pixel centres, measured from the unclipped edge so clipping does not
            // shift the image. Two source pixels drawn four wide give 0.25, 0.75, 1.25, 1.75, so
            // columns 0, 0, 1, 1. The clamp repeats edge pixels when the source rectangle leaves
            // the texture.
            const float fu = (float(x - dx0) + 0.5f) / float(dw);
            const int sx = std::clamp(int(std::floor(su0 + fu * suw)), 0, sw - 1);
            std::memcpy(row + size_t(x) * 4, srow + size_t(sx) * 4, 4);
        }
    }
}

}  // namespace engine

/*
 * Holds one shared screen frame and the active render target, and picks between them for
 * read-backs. Screen accessors first match the frame to the current screen size, so a reference
 * taken earlier may show changed contents later.
 */
#include "engine/content/ScreenCapture.h"

#include <algorithm>

#include "engine/core/Screen.h"

namespace engine {

namespace {
struct State {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    std::shared_ptr<RenderTexture> active;
};
State& S() {
    static State s;
    return s;
}
void Fit() {
    State& s = S();
    // Negative sizes become 0, since the conversion to size_t would make them huge.
    const int w = std::max(0, int(Screen::width())), h = std::max(0, int(Screen::height()));
    // The byte count is compared too, because callers of ScreenPixels can resize the vector
    // themselves.
    if (w == s.width && h == s.height && s.pixels.size() == size_t(w) * size_t(h) * 4) return;
    s.width = w;
    s.height = h;
    s.pixels.assign(size_t(w) * size_t(h) * 4, 0);
}
}  // namespace

std::vector<uint8_t>& ScreenCapture::ScreenPixels() {
    Fit();
    return S().pixels;
}

int ScreenCapture::ScreenWidth() {
    Fit();
    return S().width;
}

int ScreenCapture::ScreenHeight() {
    Fit();
    return S().height;
}

void ScreenCapture::FillScreen(Color32 c) {
    auto& px = ScreenPixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
}

void ScreenCapture::SetScreenPixel(int x, int y, Color32 c) {
    // Must run before the bounds test, as it may change the width and height.
    auto& px = ScreenPixels();
    const State& s = S();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
    // With a width of 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    uint8_t* p = px.data() + (size_t(y) * size_t(s.width) + size_t(x)) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

const std::shared_ptr<RenderTexture>& ScreenCapture::ActiveTarget() { return S().active; }

void ScreenCapture::SetActiveTarget(std::shared_ptr<RenderTexture> target) { S().active = std::move(target); }

const std::vector<uint8_t>& ScreenCapture::ReadSource(int& width, int& height) {
    if (const auto& rt = S().active) {
        width = rt->width();
        height = rt->height();
        return rt->pixels();
    }
    Fit();
    width = S().width;
    height = S().height;
    return S().pixels;
}

// The next screen access builds a zeroed frame again.
void ScreenCapture::ResetForTests() {
    State& s = S();
    s.active.reset();
    s.pixels.clear();
    s.width = s.height = 0;
}

}  // namespace engine

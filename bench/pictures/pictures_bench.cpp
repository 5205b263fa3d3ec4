// One drawn frame of a 1920 x 1080 screen: a camera canvas with 500 images of a 64 x 64 point-filtered sprite at
// 64 x 64 pixels and alpha 0.5, and 2,000 glyphs of size 20 from the built-in font; against a hand loop that
// clears the same buffer and blends the same texels and cached coverage maps into the same pixel rectangles.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/content/ScreenCapture.h"
#include "engine/content/Sprite.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/GlyphCache.h"
#include "engine/render/Pictures.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// One side builds a canvas of images and labels and times the engine drawing a frame of it; the
// other writes the picture into a byte buffer with plain loops. ImageAt, LabelAt and Checker feed
// both, so positions and texels agree. Colours and sizes are written out separately on the two
// sides and have to be changed together. Glyph maps are prepared before timing starts on both
// sides.
constexpr int kW = 1920, kH = 1080, kImages = 500, kLabels = 100, kPerLabel = 20;
const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The length must equal kPerLabel, as Baseline makes one map entry per byte and indexes them up to
// that count. Three of the 20 are spaces, which leaves 17 glyphs to blend per label.
const char* kText = "Pictures on the CPU!";  // 20 units, no spaces drawn twice

struct Place {
    int x, y;
};

// The moduli keep the 64-pixel square inside the screen. Image 20 lands at x = 1940 mod 1856 = 84
// and y = 1060 mod 1016 = 44.
Place ImageAt(int i) { return {(i * 97) % (kW - 64), (i * 53) % (kH - 64)}; }
// Leaves 200 pixels for the text; y is at most 1059, so a line of 20 rows ends at row 1078 or
// before.
Place LabelAt(int i) { return {(i * 131) % (kW - 200), 20 + (i * 29) % (kH - 40)}; }

std::shared_ptr<Texture2D> Checker() {
    auto t = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t->SetPixel(x, y, ((x / 8 + y / 8) & 1) ? Color32{250, 40, 10, 255} : Color32{20, 200, 90, 255});
    t->SetPointFiltered(true);
    return t;
}

// The object is created with a RectTransform as its transform, which is what permits the
// static_cast here and in Client. Zero anchors and pivot let positions count from the parent's
// corner.
GameObject* RectObject(const char* name, Transform* parent) {
    auto* go = GameObject::CreateWith<RectTransform>(name);
    go->transform()->SetParent(parent, false);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors(Vector2::zero, Vector2::zero);
    rt->SetPivot(Vector2::zero);
    return go;
}

void Client(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    Screen::SetNativeResolution(kW, kH);
    GlyphCache::SetFontFile(kFont);
    RenderPipeline::EnsureInstalled();
    auto* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.1f, 0.1f, 0.2f, 1));
    auto* canvasGo = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetWorldCamera(cam);
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    auto sprite = Sprite::Create(Checker(), Rect(0, 0, 64, 64), Vector2(0.5f, 0.5f));
    for (int i = 0; i < kImages; ++i) {
        auto* go = RectObject("Img", canvasGo->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta(Vector2(64, 64));
        rt->SetAnchoredPosition(Vector2(float(ImageAt(i).x), float(ImageAt(i).y)));
        auto* img = go->AddComponent<Image>();
        img->SetSprite(sprite);
        img->SetColor(Color(1, 1, 1, 0.5f));
    }
    for (int i = 0; i < kLabels; ++i) {
        auto* go = RectObject("Text", canvasGo->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta(Vector2(200, 20));
        rt->SetAnchoredPosition(Vector2(float(LabelAt(i).x), float(LabelAt(i).y)));
        auto* label = go->AddComponent<Label>();
        label->SetFontSize(20);
        label->SetText(kText);
    }
    Canvas::ForceUpdateCanvases();
    Pictures::Request();
    FrameLoop::Instance().StepFrames(1, 1.0 / 60);  // glyph maps made once
    for (auto _ : state) {
        Pictures::Request();
        FrameLoop::Instance().StepFrames(1, 1.0 / 60);
        benchmark::DoNotOptimize(ScreenCapture::ScreenPixels().data());
    }
    FrameLoop::Instance().Reset();
}

void Baseline(benchmark::State& state) {
    GlyphCache::SetFontFile(kFont);
    auto tex = Checker();
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    // Looked up once, so the timed loop asks the cache for nothing. A space has a null entry,
    // which is skipped when drawing but still takes up its 10 pixels.
    std::vector<const GlyphCache::Map*> maps;
    for (const char* c = kText; *c; ++c) maps.push_back(*c == ' ' ? nullptr : GlyphCache::Get(uint8_t(*c), 10, 20));
    // The camera's background colour in bytes: 0.1 * 255 = 25.5 rounds to 26, and 0.2 * 255 = 51.
    const uint8_t bg[4] = {26, 26, 51, 255};
    for (auto _ : state) {
        uint32_t fill;
        // Copying the bytes into a word keeps their order in memory on either endianness and lets
        // the fill write whole pixels.
        std::memcpy(&fill, bg, 4);
        auto* p32 = reinterpret_cast<uint32_t*>(px.data());
        std::fill(p32, p32 + size_t(kW) * kH, fill);
        for (int i = 0; i < kImages; ++i) {
            const Place at = ImageAt(i);
            for (int y = 0; y < 64; ++y) {
                // Four bytes per pixel, row after row: image 20 at (84, 44) starts at byte (44 *
                // 1920 + 84) * 4 = 338256.
                uint8_t* d = px.data() + (size_t(at.y + y) * kW + size_t(at.x)) * 4;
                const uint8_t* s = tex->rawData().data() + size_t(y) * 64 * 4;
                for (int x = 0; x < 64; ++x, d += 4, s += 4) {
                    // The 128 matches the images' alpha of 0.5, and with a texel alpha of 255 the
                    // product divided by 255 is 128 again.
                    const uint32_t a = Rasterizer::Div255(s[3] * 128u);
                    Rasterizer::BlendPixel(d, Color32{s[0], s[1], s[2], s[3]}, a);
                }
            }
        }
        for (int i = 0; i < kLabels; ++i) {
            const Place at = LabelAt(i);
            for (int k = 0; k < kPerLabel; ++k) {
                const GlyphCache::Map* m = maps[size_t(k)];
                if (!m) continue;
                for (int y = 0; y < 20; ++y) {
                    uint8_t* d = px.data() + (size_t(at.y + y) * kW + size_t(at.x + k * 10)) * 4;
                    // A map holds 10 coverage bytes per row. They serve as the alpha of white
                    // text, and zero coverage is skipped because there is nothing to blend.
                    const uint8_t* c = m->coverage.data() + size_t(y) * 10;
                    for (int x = 0; x < 10; ++x, d += 4)
                        if (c[x]) Rasterizer::BlendPixel(d, Color32{255, 255, 255, 255}, c[x]);
                }
            }
        }
        benchmark::DoNotOptimize(px.data());
    }
}

}  // namespace

BENCHMARK(Client)->Name("screen_1080p_canvas/client")->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline)->Name("screen_1080p_canvas/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

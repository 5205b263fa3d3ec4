// One frame of a 1920 x 1080 base camera that only clears, serving a blurred snapshot request through the
// pipeline (the blitter's copy to 480 x 270, then two blur iterations of passes 1 and 2 with a temporary
// target); against a hand loop doing the same clear, bilinear copy and blurs on plain pixel buffers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotFeature.h"
#include "engine/content/RenderTexture.h"
#include "engine/content/Shader.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Pictures.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Camera.h"

using namespace engine;

namespace {

// Both cases clear a full-size picture to the same colour, shrink it by kShift to 480 x 270 and
// blur it twice. The client does so by filling in a request on the snapshot feature and stepping
// one frame of the engine. The baseline does it with Rasterizer::Sample, BlurX and BlurY on byte
// buffers it allocates before timing. BlurX and BlurY are the two halves of one separable blur and
// pass the picture back and forth between two buffers.
constexpr int kW = 1920, kH = 1080, kShift = 2, kSW = kW >> kShift, kSH = kH >> kShift;

void Client(benchmark::State& state) {
    FrameLoop::Instance().Reset();
    Screen::SetNativeResolution(kW, kH);
    RenderPipeline::EnsureInstalled();
    // The feature is never handed this shader. It is created under the feature's own ShaderName,
    // and the local pointer holds it for the whole run.
    auto shader = Shader::Create(RplSnapshot::SnapshotFeature::ShaderName, {"Down", "Horizontal", "Vertical"});
    auto feature = std::make_shared<RplSnapshot::SnapshotFeature>();
    RenderPipeline::Instance().AddFeature(feature);
    auto* camGo = GameObject::Create("Main");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.2f, 0.4f, 0.6f, 1));
    auto dst = std::make_shared<RenderTexture>(kSW, kSH);
    // Sets the feature's fields and asks for pixels again before each frame, so that every step
    // has a snapshot to serve.
    auto request = [&] {
        feature->blurOpt = RplSnapshot::BlurOptions::Default;
        feature->dstRT = dst;
        feature->RequestType = RplSnapshot::SnapshotType::AfterUI;
        Pictures::Request();
    };
    // One full request is served before timing, which keeps first-use setup out of the
    // measurement.
    request();
    FrameLoop::Instance().StepFrames(1, 1.0 / 60);
    for (auto _ : state) {
        request();
        FrameLoop::Instance().StepFrames(1, 1.0 / 60);
        benchmark::DoNotOptimize(dst->pixels().data());
    }
    RenderPipeline::Instance().SetRendererAsset(nullptr);
    FrameLoop::Instance().Reset();
}

// Weights 1, 4, 6, 4, 1 add up to 16, and the added 8 rounds to nearest, so a flat 100 gives 1608
// >> 4 = 100 and 255 stays 255. The tap spacing is step pixels. Source and target must be
// different buffers, since later pixels still read the unblurred ones to their left.
void BlurX(const uint8_t* s, uint8_t* d, int w, int h, int step) {
    const size_t s1 = size_t(step) * 4, s2 = 2 * s1;
    // Between lo and hi all five taps lie inside the row. With w = 480 and step = 2 that is pixels
    // 4 to 475, whose outer taps reach 0 and 479. In a row too narrow for this, hi equals lo and
    // the edge loops cover each pixel once.
    const int lo = std::min(w, 2 * step), hi = std::max(lo, w - 2 * step);
    for (int y = 0; y < h; ++y) {
        const uint8_t* r = s + size_t(y) * size_t(w) * 4;
        uint8_t* o = d + size_t(y) * size_t(w) * 4;
        auto edge = [&](int x) {
            for (int c = 0; c < 4; ++c) {
                // Taps beyond the row repeat its end pixel: x = 0 with step 1 reads pixels 0, 0,
                // 0, 1, 2.
                auto at = [&](int k) { return uint32_t(r[size_t(std::clamp(x + k * step, 0, w - 1)) * 4 + size_t(c)]); };
                o[size_t(x) * 4 + size_t(c)] = uint8_t((at(-2) + 4 * at(-1) + 6 * at(0) + 4 * at(1) + at(2) + 8) >> 4);
            }
        };
        for (int x = 0; x < lo; ++x) edge(x);
        // Runs over bytes, not pixels. s1 and s2 are multiples of 4, so each tap stays in the same
        // channel.
        for (size_t i = size_t(lo) * 4; i < size_t(hi) * 4; ++i)
            o[i] = uint8_t((r[i - s2] + 4u * r[i - s1] + 6u * r[i] + 4u * r[i + s1] + r[i + s2] + 8) >> 4);
        for (int x = hi; x < w; ++x) edge(x);
    }
}

void BlurY(const uint8_t* s, uint8_t* d, int w, int h, int step) {
    const size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        // Clamping is done once per row. For y = 269 of 270 with step 2 the rows are 265, 267,
        // 269, 269, 269.
        auto row = [&](int k) { return s + size_t(std::clamp(y + k * step, 0, h - 1)) * stride; };
        const uint8_t *a = row(-2), *b = row(-1), *c = row(0), *e = row(1), *f = row(2);
        for (size_t i = 0; i < stride; ++i)
            d[size_t(y) * stride + i] = uint8_t((a[i] + 4u * b[i] + 6u * c[i] + 4u * e[i] + f[i] + 8) >> 4);
    }
}

void Baseline(benchmark::State& state) {
    std::vector<uint8_t> screen(size_t(kW) * kH * 4), shot(size_t(kSW) * kSH * 4), temp(shot.size());
    // The client's background colour in bytes: 0.2, 0.4 and 0.6 times 255.
    const uint8_t bg[4] = {51, 102, 153, 255};
    for (auto _ : state) {
        uint32_t fill;
        std::memcpy(&fill, bg, 4);
        auto* p32 = reinterpret_cast<uint32_t*>(screen.data());
        std::fill(p32, p32 + size_t(kW) * kH, fill);
        const RasterTexture src{screen.data(), kW, kH, true, false};
        for (int y = 0; y < kSH; ++y)
            for (int x = 0; x < kSW; ++x) {
                // Samples at pixel centres. For x = 0, 0.5 / 480 of the width is source position
                // 2, the border between columns 1 and 2.
                const Color32 c = Rasterizer::Sample(src, (float(x) + 0.5f) / kSW, (float(y) + 0.5f) / kSH);
                uint8_t* d = shot.data() + (size_t(y) * kSW + size_t(x)) * 4;
                d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
            }
        // The taps are 1 pixel apart in the first round and 2 in the second. Each round ends back
        // in shot.
        for (int i = 0; i < 2; ++i) {
            BlurX(shot.data(), temp.data(), kSW, kSH, 1 + i);
            BlurY(temp.data(), shot.data(), kSW, kSH, 1 + i);
        }
        benchmark::DoNotOptimize(shot.data());
    }
}

}  // namespace

BENCHMARK(Client)->Name("snapshot_1080p/client")->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline)->Name("snapshot_1080p/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

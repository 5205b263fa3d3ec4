// One build of a 1024 page from 256 queued 48 x 48 sprites cut from four 512 x 512 sheets, against a hand-written
// loop that places the same rectangles on shelves, copies their rows into a page-sized buffer with memcpy and
// copies that buffer once into the page texture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/RuntimeAtlas/Atlas.h"
#include "engine/content/Sprite.h"
#include "engine/content/Texture2D.h"
#include "engine/core/FrameLoop.h"

namespace {

constexpr int kPage = 1024, kSheet = 512, kSide = 48, kCount = 256;

struct Sources {
    std::vector<std::shared_ptr<engine::Texture2D>> sheets;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
};

Sources MakeSources() {
    Sources s;
    for (int k = 0; k < 4; ++k) {
        auto t = std::make_shared<engine::Texture2D>(kSheet, kSheet);
        auto& px = t->rawData();
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 31 + size_t(k) * 7);
        s.sheets.push_back(t);
    }
    const int perRow = kSheet / kSide;  // 10 per row, 100 per sheet: 64 from each
    for (int i = 0; i < kCount; ++i) {
        const int sheet = i % 4, n = i / 4;
        engine::Rect r(float((n % perRow) * kSide), float((n / perRow) * kSide), kSide, kSide);
        auto sp = engine::Sprite::Create(s.sheets[size_t(sheet)], r, {0.5f, 0.5f});
        sp->SetName("s" + std::to_string(i));
        s.sprites.push_back(sp);
    }
    return s;
}

void atlas_build_256_client(benchmark::State& state) {
    engine::FrameLoop::Instance().Reset();
    Sources src = MakeSources();
    // One page for the whole run, emptied (page cleared) and queued again outside the timing, as the baseline
    // clears its buffer.
    RuntimeAtlas::Atlas atlas(kPage, kPage, 1, engine::TextureFormat::RGBA32);
    for (auto _ : state) {
        state.PauseTiming();
        atlas.Clear(true);
        for (auto& sp : src.sprites) atlas.AddSprite(sp);
        state.ResumeTiming();
        atlas.Build();
        benchmark::DoNotOptimize(atlas.GetSprite("s255"));
    }
    atlas.Destroy();
}
BENCHMARK(atlas_build_256_client)->Name("atlas_build_256/client")->Unit(benchmark::kMicrosecond);

void atlas_build_256_baseline(benchmark::State& state) {
    Sources src = MakeSources();
    std::vector<uint8_t> buffer(size_t(kPage) * kPage * 4);
    auto page = std::make_shared<engine::Texture2D>(kPage, kPage);
    struct Placed {
        int x, y;
    };
    std::vector<Placed> placed(kCount);
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(buffer.data(), 0, buffer.size());
        state.ResumeTiming();
        // Shelves: left to right, a new shelf when the row is full.
        int x = 0, y = 0;
        for (int i = 0; i < kCount; ++i) {
            if (x + kSide + 1 > kPage) {
                x = 0;
                y += kSide + 1;
            }
            placed[size_t(i)] = {x, y};
            x += kSide + 1;
        }
        for (int i = 0; i < kCount; ++i) {
            const engine::Sprite& sp = *src.sprites[size_t(i)];
            const uint8_t* from = sp.texture()->rawData().data();
            const int sx = int(sp.rect().x), sy = int(sp.rect().y);
            const int dy0 = kPage - placed[size_t(i)].y - kSide;
            for (int row = 0; row < kSide; ++row)
                std::memcpy(buffer.data() + (size_t(dy0 + row) * kPage + size_t(placed[size_t(i)].x)) * 4,
                            from + (size_t(sy + row) * kSheet + size_t(sx)) * 4, size_t(kSide) * 4);
        }
        std::memcpy(page->rawData().data(), buffer.data(), buffer.size());
        benchmark::DoNotOptimize(page->rawData().data());
    }
}
BENCHMARK(atlas_build_256_baseline)->Name("atlas_build_256/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Laying out afresh a 10,000-character wrapped text of mixed CJK and Latin words in a 600-wide rectangle at size
// 20 (one character changed per repetition, so the generator's cache never hits), against a hand loop that
// computes the same advances and line breaks into plain arrays. The layout is the advances, breaks and lines;
// the per-character records and glyph quads are made from it when first asked for, and are not part of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/TextGenerator.h"

using namespace engine;

namespace {

// Latin words of 3 to 8 letters and runs of 1 to 4 CJK characters, separated by spaces; exactly 10,000 units.
std::string MakeText(size_t& firstLatin) {
    std::string out;
    size_t units = 0;
    uint32_t seed = 74;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    firstLatin = std::string::npos;
    while (units < 10000) {
        if (next() % 2) {
            const size_t n = 3 + next() % 6;
            for (size_t i = 0; i < n && units < 10000; ++i, ++units) {
                if (firstLatin == std::string::npos) firstLatin = out.size();
                out += char('a' + next() % 26);
            }
        } else {
            const size_t n = 1 + next() % 4;
            for (size_t i = 0; i < n && units < 10000; ++i, ++units) {
                const uint32_t cp = 0x4E00 + next() % 0x500;
                out += char(0xE0 | (cp >> 12));
                out += char(0x80 | ((cp >> 6) & 0x3F));
                out += char(0x80 | (cp & 0x3F));
            }
        }
        if (units < 10000) {
            out += ' ';
            ++units;
        }
    }
    return out;
}

void Client(benchmark::State& state) {
    size_t latin = 0;
    std::string text = MakeText(latin);
    TextGenerationSettings s;
    s.fontSize = 20;
    s.generationExtents = Vector2(600, 1e6f);
    s.pivot = Vector2(0, 1);
    TextGenerator g;
    int rep = 0;
    for (auto _ : state) {
        text[latin] = char('a' + (rep++ % 26));
        g.Populate(text, s);
        benchmark::DoNotOptimize(g.lines().data());
        benchmark::DoNotOptimize(g.characterCountVisible());
    }
    state.counters["lines"] = g.lineCount();
}

void Baseline(benchmark::State& state) {
    size_t latin = 0;
    std::string text = MakeText(latin);
    const float size = 20, advance = size * 0.5f, limit = 600 + 1e-3f;
    std::vector<uint32_t> cps;
    std::vector<float> xs;
    std::vector<int> lineStarts;
    int rep = 0;
    for (auto _ : state) {
        text[latin] = char('a' + (rep++ % 26));
        cps.clear();
        // UTF-8 to code points (the text holds no pairs).
        for (size_t i = 0; i < text.size();) {
            const uint8_t c = uint8_t(text[i]);
            if (c < 0x80) {
                cps.push_back(c);
                i += 1;
            } else {
                cps.push_back((uint32_t(c & 0x0F) << 12) | (uint32_t(text[i + 1] & 0x3F) << 6) |
                              uint32_t(text[i + 2] & 0x3F));
                i += 3;
            }
        }
        xs.assign(cps.size(), 0);
        lineStarts.assign(1, 0);
        int start = 0, lastBreak = -1;
        float x = 0;
        for (int i = 0; i < int(cps.size()); ++i) {
            const uint32_t cp = cps[size_t(i)];
            const bool wide = cp >= 0x1100, blank = cp == ' ';
            if (wide && i > start) lastBreak = i;
            if (!blank && i > start && x + advance > limit) {
                const int at = lastBreak > start ? lastBreak : i;
                const float shift = at < i ? xs[size_t(at)] : x;
                for (int j = at; j < i; ++j) xs[size_t(j)] -= shift;
                x -= shift;
                start = at;
                lastBreak = -1;
                lineStarts.push_back(at);
            }
            xs[size_t(i)] = x;
            x += advance;
            if (blank || wide) lastBreak = i + 1;
        }
        benchmark::DoNotOptimize(xs.data());
        benchmark::DoNotOptimize(lineStarts.data());
    }
    state.counters["lines"] = double(lineStarts.size());
}

}  // namespace

BENCHMARK(Client)->Name("text_layout_10k/client")->Unit(benchmark::kMicrosecond);
BENCHMARK(Baseline)->Name("text_layout_10k/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// Reading a text asset from an opened bundle against reading a plain file of the same size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/content/TextAsset.h"

namespace {

// Compares loading one 1 MB text asset from an open bundle of 100 with reading a 1 MB plain file.
// Files writes both once, on the first call of Shared(), and removes them at exit. The client side
// unloads the asset after each read, while the baseline opens, reads and closes its file in each
// pass.
constexpr size_t kAssetBytes = 1 << 20;
constexpr int kAssets = 100;

struct Files {
    std::filesystem::path dir;
    std::string bundle, plain;
    Files() {
        dir = std::filesystem::temp_directory_path() / ("krel-bench-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::BundleArchiveWriter w("texts.quorl3d");
        // Each asset repeats a single letter chosen by its index: t50.txt gets 'a' + 50 % 26,
        // which is 'y'.
        for (int i = 0; i < kAssets; ++i)
            w.Add("t" + std::to_string(i) + ".txt", engine::ClassId::TextAsset,
                  std::string(kAssetBytes, char('a' + i % 26)));
        bundle = (dir / "texts.quorl3d").string();
        plain = (dir / "plain.txt").string();
        std::string error;
        w.WriteFile(bundle, error);
        std::string bytes(kAssetBytes, 'p');
        engine::WriteFileAtomically(plain, bytes.data(), bytes.size(), error);
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Files& Shared() {
    static Files files;
    return files;
}

void BundleText1mbClient(benchmark::State& state) {
    // Opened once ahead of the loop, so the time covers loading the asset and not opening the
    // bundle.
    engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(Shared().bundle);
    if (!b) {
        state.SkipWithError("bundle did not open");
        return;
    }
    for (auto _ : state) {
        auto* t = b->LoadAsset<engine::TextAsset>("t50.txt");
        benchmark::DoNotOptimize(t->text().data());
        // Drop it so that every iteration reads the asset again.
        b->UnloadAsset(t);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kAssetBytes));
    b->Unload(true);
}

void BundleText1mbBaseline(benchmark::State& state) {
    const std::string& path = Shared().plain;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // A new string in each pass makes allocating and filling the buffer part of the measured
        // time.
        std::string s(kAssetBytes, '\0');
        size_t n = std::fread(s.data(), 1, s.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kAssetBytes));
}

}  // namespace

BENCHMARK(BundleText1mbClient)->Name("bundle_text_1mb/client");
BENCHMARK(BundleText1mbBaseline)->Name("bundle_text_1mb/baseline");
BENCHMARK_MAIN();

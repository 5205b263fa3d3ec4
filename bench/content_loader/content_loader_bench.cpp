// Script reads through the loader (LoadLua: bundle naming, dictionary-free lookup, cache and release of the read
// asset) against reading the same text assets straight from the same open bundles. Each read leaves the asset as
// it found it: the loader releases the asset it read, the baseline unloads the object it loaded. The
// repetitions of the two run interleaved, so that both share the machine's busy and quiet moments.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Application.h"

namespace {
namespace fs = std::filesystem;
using namespace KrelGame::AssetBundleModule;

constexpr int kFolders = 10;
constexpr int kPerFolder = 100;
constexpr size_t kScriptBytes = 10 * 1024;

// Appends, as "a" + std::to_string(n) trips a false overlap warning of this compiler.
std::string Cat(std::string_view a, int n, std::string_view b = {}) {
    std::string out(a);
    out += std::to_string(n);
    out += b;
    return out;
}

struct Content {
    Content() {
        root = fs::temp_directory_path() / Cat("krel-loader-bench-", int(::getpid()));
        fs::create_directories(root);
        engine::Application::SetStreamingAssetsPath(root.string());
        AssetBundleDefine::ResetPathsForTests();
        fs::create_directories(AssetBundleDefine::SPath_Url());
        const std::string body(kScriptBytes, 'x');
        for (int f = 0; f < kFolders; ++f) {
            const std::string bundle = Cat("lua_s", f, "_64.quorl3d");
            engine::BundleArchiveWriter w(bundle);
            for (int i = 0; i < kPerFolder; ++i) w.Add(Cat("f", i, ".lua"), engine::ClassId::TextAsset, body);
            std::string error;
            w.WriteFile(AssetBundleDefine::SPath_Url() + bundle, error);
            // Resident, as the start-up preload leaves script bundles.
            auto record = loader._LoadBundleSync(bundle);
            record->Type = LoadedABType::RESIDENT;
            bundles.push_back(record->Bundle());
            for (int i = 0; i < kPerFolder; ++i) {
                paths.push_back(Cat("s", f) + Cat("/f", i));
                assets.push_back({record->Bundle(), Cat("f", i, ".lua")});
            }
        }
    }
    ~Content() {
        loader.Reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    AssetBundleLoader loader;
    std::vector<engine::AssetBundle*> bundles;
    std::vector<std::string> paths;
    std::vector<std::pair<engine::AssetBundle*, std::string>> assets;
};

Content& Shared() {
    static Content content;
    return content;
}

void BM_LoadLuaClient(benchmark::State& state) {
    auto& c = Shared();
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& p : c.paths) {
            auto text = c.loader.LoadLua(p);
            total += text ? text->size() : 0;
        }
        if (total != kScriptBytes * c.paths.size()) state.SkipWithError("a script was not read");
        benchmark::DoNotOptimize(total);
    }
}

void BM_LoadLuaBaseline(benchmark::State& state) {
    auto& c = Shared();
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& [bundle, name] : c.assets) {
            auto* asset = bundle->LoadAsset<engine::TextAsset>(name);
            std::string text(asset->bytes());
            total += text.size();
            bundle->UnloadAsset(asset);
        }
        if (total != kScriptBytes * c.assets.size()) state.SkipWithError("a script was not read");
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_LoadLuaClient)->Name("lua_bundle_read_1000x10k/client")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadLuaBaseline)->Name("lua_bundle_read_1000x10k/baseline")->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

KREL_BENCHMARK_INTERLEAVED_MAIN()

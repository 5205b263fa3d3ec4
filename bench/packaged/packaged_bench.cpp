// Opening a 64 MB XOR-encoded packaged bundle copy synchronously against reading the plain file whole with one
// read and opening the bundle from that memory without decoding.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "client/content/assetbundle/Load/StreamingAssetsLoader.h"
#include "client/content/assetbundle/Load/XORFileStream.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/BundleArchiveWriter.h"
#include "engine/content/ClassIds.h"
#include "engine/core/Log.h"

namespace {

// Two benchmarks open the same bundle of sixteen 4 MiB assets, one from an encoded copy through
// the client's loader, the other from a plain copy read into memory. Files builds both copies in a
// temporary directory, and Shared keeps that one set for the whole process. A timed pass covers
// opening the bundle and unloading it, and in the baseline the file read as well.
constexpr size_t kAssetBytes = 4 << 20;
constexpr int kAssets = 16;  // 64 MB
constexpr int32_t kXorKey = 0x15A;

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    std::fseek(f, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    // Trims the vector to what was really read, so a short read leaves no tail of zeros. A file
    // that cannot be opened gives an empty vector.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct Files {
    std::filesystem::path dir;
    std::string plain, encoded;
    Files() {
        // The process id keeps two runs at the same time from sharing, and then deleting, one
        // directory.
        dir = std::filesystem::temp_directory_path() / ("krel-bench-packaged-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Android");
        engine::BundleArchiveWriter w("big.quorl3d");
        for (int i = 0; i < kAssets; ++i) {
            std::string body(kAssetBytes, '\0');
            // The seed depends on the index, so the bodies differ, and unsigned arithmetic wraps
            // by definition. Asset 0 starts from 1: the first step gives 1103527590, which shifted
            // by 16 is 16838, stored as the byte 198.
            uint32_t x = uint32_t(i) * 2654435761u + 1;
            for (auto& c : body) c = char((x = x * 1103515245u + 12345u) >> 16);
            w.Add("a" + std::to_string(i) + ".bin", engine::ClassId::TextAsset, body);
        }
        plain = (dir / "plain.quorl3d").string();
        encoded = (dir / "Android" / "big.quorl3d").string();
        std::string error;
        w.WriteFile(plain, error);
        auto bytes = ReadAll(plain);
        KrelGame::AssetBundleModule::XORFileStream::XOR(bytes, kXorKey);
        WriteAll(encoded, bytes);
    }
    ~Files() {
        // With an error code a failed removal does not throw; an exception leaving this destructor
        // would end the process.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Files& Shared() {
    static Files files;
    return files;
}

void XorBundleSync64mbClient(benchmark::State& state) {
    const std::string path = Shared().encoded;
    for (auto _ : state) {
        engine::AssetBundle* b = KrelGame::AssetBundleModule::StreamingAssetsLoader::LoadXORBundleSync(path, kXorKey);
        if (!b) {
            state.SkipWithError("the bundle did not open");
            return;
        }
        benchmark::DoNotOptimize(b);
        b->Unload(true);
    }
    // Counts asset bytes, 67108864 per pass, not the archive's size. The 64-bit casts are needed
    // because 32 passes already exceed a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kAssetBytes) * kAssets);
}

void XorBundleSync64mbBaseline(benchmark::State& state) {
    const std::string path = Shared().plain;
    for (auto _ : state) {
        engine::AssetBundle* b = engine::AssetBundle::LoadFromMemory(ReadAll(path));
        if (!b) {
            state.SkipWithError("the bundle did not open");
            return;
        }
        benchmark::DoNotOptimize(b);
        b->Unload(true);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kAssetBytes) * kAssets);
}

}  // namespace

// Side by side, alternating, so that both see the same page cache and machine load.
BENCHMARK(XorBundleSync64mbBaseline)->Name("xor_bundle_sync_64mb/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XorBundleSync64mbClient)->Name("xor_bundle_sync_64mb/client")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    engine::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    // Makes the files before the first benchmark starts; later calls return the same object.
    Shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

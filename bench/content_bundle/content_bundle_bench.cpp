// Merging a 20,000-entry server file list into a 20,000-record file table and
// saving the table, against a general JSON library parsing the same list and
// dumping an equivalent table. Both sides write through the atomic writer,
// whose sync dominates on a busy disk: each measure spans 2 s of iterations.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/FileManager/ABFileLocalMgr.h"
#include "client/content/assetbundle/FileManager/FileListJson.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/content/utilities/AtomicFileWriter.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

using namespace KrelGame::AssetBundleModule;
namespace fs = std::filesystem;

namespace {

// Each timed pass reads the same server list text and writes a table to disk, once through the
// client's file manager and once through nlohmann::json. A single Fixture, built when F() is first
// called, prepares the list, the packaged table and the ready JSON table, sets the process-wide
// paths and locator, and removes its folder at exit. The client's manager lives across passes, so
// after the first one the same list is merged again.
constexpr int kEntries = 20000;

std::string Hex(std::mt19937& rng, int n) {
    static const char* digits = "0123456789abcdef";
    std::string s(size_t(n), '0');
    for (auto& c : s) c = digits[rng() % 16];
    return s;
}

struct Fixture {
    fs::path folder;
    std::string serverList;      // what the content server sends
    FileListDict packaged;       // the table's origin
    nlohmann::ordered_json table;  // the baseline's equivalent table

    Fixture() {
        folder = fs::temp_directory_path() / ("krel-bench-bundle-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        engine::Application::SetPersistentDataPath(folder.string());
        engine::Application::SetStreamingAssetsPath(folder.string());
        std::mt19937 rng(7);
        FileListDict server;
        for (int i = 0; i < kEntries; ++i) {
            const std::string name = "ui/panel_" + std::to_string(i) + "_" + Hex(rng, 6) + ".quorl3d";
            AssetBundleMD5 e{name, int64_t(rng() % 5000000), Hex(rng, 32), Hex(rng, 32), int32_t(rng() % 3), 0};
            packaged.Set(name, e);
            // A third of the bundles changed on the server.
            if (i % 3 == 0) {
                // Indices 0, 3, 6 and so on get new hashes, 6,667 of the 20,000 entries; name,
                // size and level stay as packaged.
                e.assetsHash = Hex(rng, 32);
                e.MD5 = Hex(rng, 32);
            }
            server.Set(name, e);
        }
        serverList = FileListJson::WriteFileList(server);
        table = nlohmann::ordered_json::object();
        // Filled from the server's entries, so this table already holds the result of a merge and
        // the baseline only has to write it out.
        for (const auto& [name, e] : server)
            table[name] = {{"assetBundleName", name}, {"internalName", name},  {"downloadLevel", e.downloadLevel},
                           {"localHash", e.assetsHash}, {"size", e.size},      {"abbLevel", 0},
                           {"inAppAssetMark", 1},     {"LoadName", name}};
        auto locator = std::make_shared<ZinAssetBundleLocator>();
        locator->config = std::make_shared<AssetBundleConfig>();
        Locator::SetInst(locator);
    }
    ~Fixture() {
        // The error_code form reports a failed removal through ec instead of throwing from a
        // destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void MergeClient(benchmark::State& state) {
    // Comes before the manager, because the Fixture constructor sets the data paths and the
    // locator.
    auto& f = F();
    ABFileLocalMgr manager;
    manager.InitFileInfoDict(f.packaged, false, {});
    for (auto _ : state) {
        // Parsing is inside the timed loop to match the baseline, which parses the same text in
        // each pass.
        FileListDict remote = FileListJson::ReadFileList(f.serverList);
        manager.MergeABFileDict(&remote);
        manager.SaveLocalFileDict();
    }
    // Both lists hold the same names, so the merges must neither add nor lose a record.
    if (manager.RecordCount() != size_t(kEntries)) state.SkipWithError("bad table");
}

void MergeBaseline(benchmark::State& state) {
    auto& f = F();
    const std::string path = (f.folder / "baseline.json").string();
    for (auto _ : state) {
        auto list = nlohmann::json::parse(f.serverList);
        benchmark::DoNotOptimize(list);
        // dump(2) indents by two spaces. The parsed list isn't merged into the table, so the
        // baseline pays for parsing, dumping and writing only.
        KrelGame::Utilities::AtomicFileWriter::Write(path, f.table.dump(2));
    }
}

}  // namespace

// Real time is measured because waiting for the disk hardly shows in CPU time.
BENCHMARK(MergeClient)->Name("filelist_merge_20k/client")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(MergeBaseline)->Name("filelist_merge_20k/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();

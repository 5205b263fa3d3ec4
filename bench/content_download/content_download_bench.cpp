// 2,000 bundle files of 64 KB in one level group from the test HTTP server,
// 10 at a time: the download scheduler stepped frame by frame (record updates
// and saves included), against ten bare file fronts polled by a plain loop,
// and against one curl multi handle writing the files and hashing them on
// worker threads (the loopback and MD5 floor).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/FileManager/ABFileLocalMgr.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/content/assetbundle/Update/AssetBundleUpdater.h"
#include "client/net/netutil/HttpWebRequestDownloaderUpdate.h"
#include "client/net/netutil/MultiThreadDownloadMgr.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "bench/support/DownloadBench.h"
#include "tools/httpserver/HttpServer.h"

namespace fs = std::filesystem;
using namespace KrelGame::AssetBundleModule;

namespace {

// Three ways of fetching the same 2,000 files are timed. Site writes the files, serves them over
// HTTP and fills the remote list and the global settings that the client code reads. Scheduler
// drives the updater with a hand-made frame loop until its callback fires, Fronts hands the work
// to RunFronts, and CurlFloor downloads with curl and hashes on the worker pool. The passes delete
// what the previous one saved, with the timer paused, so each downloads everything again.
constexpr int kFiles = 2000;
constexpr size_t kFileBytes = 64 << 10;
constexpr int kParallel = 10;

std::string Md5Hex(const std::string& bytes) {
    unsigned char d[16];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Writes the high four bits first: the byte 0xA7 becomes "a7", and the 16 bytes give 32
    // lowercase digits.
    for (unsigned i = 0; i < n; ++i) {
        out += hex[d[i] >> 4];
        out += hex[d[i] & 15];
    }
    return out;
}

std::string Name(int f) { return "b" + std::to_string(f) + ".quorl3d"; }

struct Site {
    fs::path root;
    krel::tools::HttpServer server;
    std::string base;  // ends in the platform folder and "/"
    FileListDict remote;
    Site() {
        root = fs::temp_directory_path() / ("krel_cd_bench_" + std::to_string(::getpid()));
        fs::create_directories(root / "www" / "Android");
        std::string bytes(kFileBytes, '\0');
        for (int f = 0; f < kFiles; ++f) {
            // The f term shifts the pattern so that files differ: file 0 starts 0, 3, 7 and file 1
            // starts 0, 4, 8.
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 31 + size_t(f) * 7) >> 3);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the server starts.
            std::ofstream(root / "www" / "Android" / Name(f), std::ios::binary)
                .write(bytes.data(), std::streamsize(bytes.size()));
            std::string md5 = Md5Hex(bytes);
            // The recorded size and MD5 come from the bytes just written. Both trailing fields are
            // 0, in line with the level 0 that Scheduler asks for.
            remote.Set(Name(f), {Name(f), int64_t(kFileBytes), "h" + md5, md5, 0, 0});
        }
        server.AddMount("/", (root / "www").string());
        server.Start();
        base = server.BaseUrl() + "/Android/";
        // Lies under root, so Scheduler can wipe it before each pass and the destructor removes it
        // with the rest.
        engine::Application::SetPersistentDataPath((root / "persistent").string());
        auto locator = std::make_shared<ZinAssetBundleLocator>();
        locator->config = std::make_shared<AssetBundleConfig>();
        locator->downloadPath = {server.BaseUrl()};
        Locator::SetInst(locator);
        AssetBundleManager::IsNeedDownloadAssetBundle = true;
    }
    ~Site() {
        // The server stops before the folder it serves is deleted.
        server.Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void Scheduler(benchmark::State& state) {
    auto& site = krel::bench::SharedSite<Site>();
    // Writing log lines to stderr would otherwise count in the timed part.
    engine::Log::SetStderrEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(site.root / "persistent");
        MultiThreadDownloadMgr::Clear();
        auto table = std::make_shared<ABFileLocalMgr>();
        // Starts from an empty packaged list, so all the files come from the remote list merged
        // next. The temporary file manager is set up after that, when the table is filled.
        table->InitFileInfoDict({}, false, {});
        table->MergeABFileDict(&site.remote);
        table->TempFileMgr().Init(AssetBundleDefine::DPath_Url(), *table);
        // The table is made global before the updater is created and initialized, and both are
        // replaced in each pass so that no state carries over.
        AssetBundleManager::fileManager = table;
        auto updater = std::make_shared<AssetBundleUpdater>();
        AssetBundleManager::updater = updater;
        updater->Initialize();
        state.ResumeTiming();

        bool ended = false;
        // The callback writes to a local by reference; the loop below doesn't leave this scope
        // until it has run.
        updater->UpdateAssetBundleByLevel(0, true, [&](int32_t) { ended = true; }, nullptr);
        auto last = std::chrono::steady_clock::now();
        while (!ended) {
            auto now = std::chrono::steady_clock::now();
            // Each step gets the real seconds since the last one. The loop never sleeps, so frames
            // follow as fast as the work allows, and the updater is advanced by hand after each.
            engine::FrameLoop::Instance().Step(std::chrono::duration<double>(now - last).count());
            last = now;
            updater->OnUpdate();
        }
        state.PauseTiming();
        // The end callback alone doesn't show that files came, so the table is asked about the
        // last one as well.
        if (table->IsABNeedDownload(Name(kFiles - 1))) state.SkipWithError("not every file arrived");
        AssetBundleManager::updater.reset();
        AssetBundleManager::fileManager.reset();
        // Teardown stays untimed, and the timer must run again before the loop condition is
        // checked.
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
}

void Fronts(benchmark::State& state) {
    auto& site = krel::bench::SharedSite<Site>();
    engine::Log::SetStderrEnabled(false);
    fs::path save = site.root / "fronts";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(save);
        fs::create_directories(save);
        MultiThreadDownloadMgr::Clear();
        state.ResumeTiming();

        // A false result ends the benchmark at once, with no throughput reported.
        if (!krel::bench::RunFronts(state, site.base, save, kFiles, kParallel, Name)) return;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
}

struct Transfer {
    FILE* file = nullptr;
    std::string path;
    // Curl needs a plain function, so the object comes in as u. With an item size of 1, fwrite
    // returns bytes, the unit curl expects; a smaller count than it passed in makes curl stop the
    // transfer.
    static size_t Write(char* p, size_t s, size_t n, void* u) {
        return std::fwrite(p, 1, s * n, static_cast<Transfer*>(u)->file);
    }
};

void CurlFloor(benchmark::State& state) {
    auto& site = krel::bench::SharedSite<Site>();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    fs::path save = site.root / "floor";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(save);
        fs::create_directories(save);
        state.ResumeTiming();
        // Holds the transfers on the heap until the pass ends, so the addresses given to curl stay
        // valid when the vector grows.
        std::vector<std::unique_ptr<Transfer>> transfers;
        std::atomic<int> hashed{0};
        krel::bench::RunCurlMulti(
            kFiles, kParallel,
            [&](int f) {
                auto t = std::make_unique<Transfer>();
                const std::string name = Name(f);
                t->path = (save / name).string();
                t->file = std::fopen(t->path.c_str(), "wb");
                CURL* e = curl_easy_init();
                std::string url = site.base + name;
                // Curl copies the string, so url may go out of scope when the lambda returns.
                curl_easy_setopt(e, CURLOPT_URL, url.c_str());
                curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
                curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
                // The same pointer is set twice: WRITEDATA feeds the write callback, PRIVATE lets
                // the completion callback find the transfer.
                curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
                transfers.push_back(std::move(t));
                return e;
            },
            [&](CURL* e) {
                Transfer* t;
                curl_easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                // Closing flushes the buffered bytes, so it has to come before the worker opens
                // the file.
                std::fclose(t->file);
                // path is copied into the task, but hashed is held by reference and must outlive
                // it; WaitIdle below ensures that.
                engine::WorkerPool::Instance().Post([path = t->path, &hashed] {
                    std::ifstream in(path, std::ios::binary);
                    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                    benchmark::DoNotOptimize(Md5Hex(bytes));
                    hashed.fetch_add(1);
                });
            });
        engine::WorkerPool::Instance().WaitIdle();
        if (hashed.load() != kFiles) state.SkipWithError("not every file hashed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
}

}  // namespace

BENCHMARK(Scheduler)->Name("bundle_download_2000x64k/client")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Fronts)->Name("bundle_download_2000x64k/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Scheduler is registered a second time so that the curl floor has a client result under its own
// name to stand against.
BENCHMARK(Scheduler)->Name("bundle_download_floor_2000x64k/client")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(CurlFloor)->Name("bundle_download_floor_2000x64k/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();

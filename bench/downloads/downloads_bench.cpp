// 200 files of 1 MB from the test HTTP server, 10 at a time: the client's
// resumable downloaders polled frame by frame, against a bare curl multi
// handle that hashes the same bytes.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/net/netutil/HttpWebRequestDownloaderUpdate.h"
#include "client/net/netutil/MultiThreadDownloadMgr.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "bench/support/DownloadBench.h"
#include "tools/httpserver/HttpServer.h"

namespace fs = std::filesystem;

namespace {

// Downloads 200 files of 1 MB, 10 at a time, from a local server started by Site. Client passes
// the work to RunFronts and saves the files, clearing the save folder and the download manager
// with the timer paused. Baseline runs curl transfers that feed each received block into an MD5
// context and store nothing on disk. Both report the same number of bytes per pass, so their
// throughput can be compared.
constexpr int kFiles = 200;
constexpr size_t kFileBytes = 1 << 20;
constexpr int kParallel = 10;

struct Site {
    fs::path root;
    krel::tools::HttpServer server;
    std::string base;
    Site() {
        root = fs::temp_directory_path() / ("krel_dl_bench_" + std::to_string(::getpid()));
        fs::create_directories(root / "www");
        std::string bytes(kFileBytes, '\0');
        for (int f = 0; f < kFiles; ++f) {
            // The file number shifts the pattern, so the files differ in content but not in size.
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 31 + f * 7) >> 3);
            std::ofstream(root / "www" / ("f" + std::to_string(f) + ".quorl3d"), std::ios::binary)
                .write(bytes.data(), std::streamsize(bytes.size()));
        }
        server.Start((root / "www").string());
        base = server.BaseUrl() + "/";
    }
    ~Site() {
        server.Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void Client(benchmark::State& state) {
    auto& site = krel::bench::SharedSite<Site>();
    engine::Log::SetStderrEnabled(false);
    fs::path save = site.root / "save";
    for (auto _ : state) {
        state.PauseTiming();
        // The downloaders can resume, so files left from the last pass could spare them work; each
        // pass starts with an empty folder.
        fs::remove_all(save);
        fs::create_directories(save);
        MultiThreadDownloadMgr::Clear();
        state.ResumeTiming();

        // The lambda must give the same names that Site wrote, as they form the request addresses.
        if (!krel::bench::RunFronts(state, site.base, save, kFiles, kParallel,
                                    [](int f) { return "f" + std::to_string(f) + ".quorl3d"; }))
            return;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
}

struct Transfer {
    // Owned by the transfer and freed in its destructor; a copy would free it twice, so transfers
    // are held by unique_ptr.
    EVP_MD_CTX* md5 = EVP_MD_CTX_new();
    ~Transfer() { EVP_MD_CTX_free(md5); }
    static size_t Write(char* p, size_t s, size_t n, void* u) {
        EVP_DigestUpdate(static_cast<Transfer*>(u)->md5, p, s * n);
        // Returning the full count tells curl that the whole block was taken; any other value ends
        // the transfer with an error.
        return s * n;
    }
};

void Baseline(benchmark::State& state) {
    auto& site = krel::bench::SharedSite<Site>();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state) {
        std::vector<std::unique_ptr<Transfer>> transfers;
        krel::bench::RunCurlMulti(
            kFiles, kParallel,
            [&](int f) {
                auto t = std::make_unique<Transfer>();
                // The digest has to be started before the handle is returned, because the first
                // block to arrive updates it.
                EVP_DigestInit_ex(t->md5, EVP_md5(), nullptr);
                CURL* e = curl_easy_init();
                std::string url = site.base + "f" + std::to_string(f) + ".quorl3d";
                curl_easy_setopt(e, CURLOPT_URL, url.c_str());
                curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
                curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
                curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
                // Moving the unique_ptr leaves the object where it is, so the pointers set above
                // stay valid until the pass ends.
                transfers.push_back(std::move(t));
                return e;
            },
            [](CURL* e) {
                Transfer* t;
                curl_easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                unsigned char d[16];
                unsigned int len;
                // Runs once the transfer is complete, when all its blocks are in the digest; MD5
                // yields 16 bytes, which fill d exactly.
                EVP_DigestFinal_ex(t->md5, d, &len);
                benchmark::DoNotOptimize(d);
            });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileBytes));
}

}  // namespace

// Real time is used because much of a download is waiting for the network, which CPU time leaves
// out.
BENCHMARK(Client)->Name("downloads_200x1mb/client")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Baseline)->Name("downloads_200x1mb/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();

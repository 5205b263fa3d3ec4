// Pieces the download benchmarks share: the test site kept for the whole run,
// the loop of bare downloader fronts, and a curl multi loop for the floors.
#pragma once

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/net/netutil/HttpWebRequestDownloaderUpdate.h"
#include "engine/core/FrameLoop.h"

namespace krel::bench {

// One site per program, made on first use. It outlives static destruction on purpose (its server thread), but
// its files must not: `Site` has a `root` folder that goes at exit.
template <class Site>
Site& SharedSite() {
    static Site* site = [] {
        auto* made = new Site();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(SharedSite<Site>().root, ec);
        });
        return made;
    }();
    return *site;
}

// Downloads files 0..files-1 (named by `name`) from `base` into `save`, `parallel` bare fronts at a time, polled
// once per frame. False (and the benchmark skipped) when one fails.
inline bool RunFronts(benchmark::State& state, const std::string& base, const std::filesystem::path& save,
                      int files, int parallel, const std::function<std::string(int)>& name) {
    int next = 0, finished = 0;
    std::vector<std::unique_ptr<HttpWebRequestDownloaderUpdate>> fronts(static_cast<size_t>(parallel));
    auto start = [&](size_t slot) {
        auto file = name(next++);
        fronts[slot] = std::make_unique<HttpWebRequestDownloaderUpdate>(std::vector<std::string>{base}, false, 0, 0);
        fronts[slot]->Download(file, false, (save / file).string(), 10);
    };
    for (size_t i = 0; i < fronts.size() && next < files; ++i) start(i);
    auto last = std::chrono::steady_clock::now();
    while (finished < files) {
        auto now = std::chrono::steady_clock::now();
        engine::FrameLoop::Instance().Step(std::chrono::duration<double>(now - last).count());
        last = now;
        for (size_t i = 0; i < fronts.size(); ++i) {
            if (!fronts[i] || !fronts[i]->Update()) continue;
            if (!fronts[i]->error().empty() || fronts[i]->downloadMD5().size() != 32) {
                state.SkipWithError("download failed");
                return false;
            }
            ++finished;
            fronts[i].reset();
            if (next < files) start(i);
        }
    }
    return true;
}

// Runs `files` transfers through one curl multi handle, `parallel` at a time. `make(i)` gives transfer i's easy
// handle (its URL and write callback set), `done(easy)` is called when it ends, before the handle is freed.
inline void RunCurlMulti(int files, int parallel, const std::function<CURL*(int)>& make,
                         const std::function<void(CURL*)>& done) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(parallel));
    int next = 0, running = 0, finished = 0;
    for (int i = 0; i < parallel && next < files; ++i) curl_multi_add_handle(multi, make(next++));
    while (finished < files) {
        curl_multi_perform(multi, &running);
        CURLMsg* m;
        int left;
        while ((m = curl_multi_info_read(multi, &left))) {
            if (m->msg != CURLMSG_DONE) continue;
            done(m->easy_handle);
            curl_multi_remove_handle(multi, m->easy_handle);
            curl_easy_cleanup(m->easy_handle);
            ++finished;
            if (next < files) curl_multi_add_handle(multi, make(next++));
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
}

}  // namespace krel::bench

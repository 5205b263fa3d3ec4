// A warm start of the sample deployment, from the first scene to the SDK
// login request, on frames of 1/60 s back to back (time standing still while
// real I/O is in flight), against doing by hand what it does in I/O and
// script terms.
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <fcntl.h>
#include <lua.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/InterleavedMain.h"
#include "bench/warmstart/WarmStart.h"
#include "client/script/Lua/LuaDefine.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

namespace {

using namespace krel::bench;

// What the warm start reads, fetches, writes, opens and runs, in its order
// (found by tracing the client's run: a system-call trace of its opens, the
// server's request list and the bundles loaded at its end).
const char* const kPackagedReads[] = {
    "Scenes/Scenes_Start.scene.json", "PkgCustomCfg.json", "build_config.json", "logo_config.json",
    "Scenes/Scenes_Login.scene.json", "allowed_language.json", "Android/client_version", "PkgCustomCfg.json",
    "web_server_url.json"};
const char* const kPersistentReads[] = {"prefs.json", "Download/assets/Android/client_version"};
// Fetched, and some kept in the data folder under these names (written beside
// and moved into place; the downloaded content lists synced to disk first).
struct Fetch {
    const char* path;
    const char* keptAs;  // null: read only
    bool synced;
};
const Fetch kFetches[] = {
    {"/package_config.json?v=20260101000000", nullptr, false},
    {"/group.json?v=20260101000000", nullptr, false},
    {"/sample/notice.json?v=20260101000000", nullptr, false},
    {"/sample/server_list.json?v=20260101000000", nullptr, false},
    {"/sample/web_config.json?v=20260101000000", nullptr, false},
    {"/sample/debug.json?v=20260101000000", "zin2prj/sample/debug.json", false},
    {"/patch/Android/client_version", "Download/assets/Android/client_version", true},
    {"/patch/Android/FileList.json", "Download/assets/Android/DownloadFileList.json", true},
    {"/patch/Android/AssetBundleManifest.json", "Download/assets/Android/AssetBundleManifest.json", true}};
const char* const kListReads[] = {"Download/assets/Android/LocalFileDict.json",
                                  "Download/assets/Android/DownloadFileList.json",
                                  "Download/assets/Android/CacheTempFile.json",
                                  "Download/assets/Android/AssetBundleManifest.json"};
// Bundles: true for the data folder's copy (content 1.0.0.1), false for the packaged one.
struct Bundle {
    const char* file;
    bool downloaded;
};
const Bundle kBundles[] = {{"lua_64.quorl3d", true},          {"lua_config_client.quorl3d", true},
                           {"commonassetsholder.quorl3d", false}, {"ui_netconnecting_panel.quorl3d", false},
                           {"lua_config_string.quorl3d", false},  {"preloadrtxassets.quorl3d", false},
                           {"shadercollection.quorl3d", false},   {"fx_clickeffect.quorl3d", false},
                           {"ui_fadeinout_panel.quorl3d", false}};

WarmStartSite& Site() {
    static WarmStartSite* site = [] {
        auto* made = new WarmStartSite();
        std::atexit([] { delete &Site(); });
        return made;
    }();
    return *site;
}

// The data folder brought to the current content: one run that downloads it
// (pressing the download prompt's OK), then one that must download nothing.
bool Prepare() {
    static bool ready = [] {
        engine::ScopedVirtualClock clock;
        Site().Apply();
        bool ok = RunWarmStart([] { PressShownBoxOk(); });
        EndWarmStart();
        Site().Apply();
        Site().server.ClearRequests();
        ok = ok && RunWarmStart();
        // The lists above are the client's: same fetches in the same order (no bundle downloaded), same bundles.
        std::vector<std::string> fetched, listed;
        for (const auto& r : Site().server.Requests()) fetched.push_back(r.path);
        for (const auto& f : kFetches) listed.push_back(std::string(f.path).substr(0, std::string(f.path).find('?')));
        std::vector<std::string> opened, expected;
        for (auto* b : engine::AssetBundle::GetAllLoadedAssetBundles()) opened.push_back(b->name());
        for (const auto& b : kBundles) expected.push_back(b.file);
        std::sort(opened.begin(), opened.end());
        std::sort(expected.begin(), expected.end());
        if (fetched != listed || opened != expected) {
            std::fprintf(stderr, "warm start: the client's fetches or bundles differ from the baseline's lists\n");
            ok = false;
        }
        if (std::getenv("KREL_WARMSTART_TRACE")) {
            for (const auto& r : Site().server.Requests()) std::fprintf(stderr, "fetch %s\n", r.path.c_str());
            for (auto* b : engine::AssetBundle::GetAllLoadedAssetBundles())
                std::fprintf(stderr, "bundle %s\n", b->name().c_str());
            auto f = LastFrames();
            std::fprintf(stderr, "frames %d advanced, %d still\n", f.advanced, f.still);
        }
        EndWarmStart();
        if (std::getenv("KREL_WARMSTART_TRACE")) {
            // One more run between two marks that a system-call trace shows.
            std::FILE* mark = std::fopen("/nonexistent/krel-mark-begin", "r");
            Site().Apply();
            RunWarmStart();
            mark = std::fopen("/nonexistent/krel-mark-end", "r");
            (void)mark;
            EndWarmStart();
        }
        return ok;
    }();
    return ready;
}

void BM_WarmStart_Client(benchmark::State& state) {
    // The log is formatted as in a run, then dropped.
    engine::Log::SetStderrEnabled(std::getenv("KREL_WARMSTART_TRACE") != nullptr);
    if (!Prepare()) {
        state.SkipWithError("the preparing runs did not reach the SDK login");
        return;
    }
    engine::ScopedVirtualClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        Site().Apply();
        state.ResumeTiming();
        const bool ok = RunWarmStart();
        state.PauseTiming();
        EndWarmStart();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("no SDK login request");
            return;
        }
    }
}


// The host calls the scripts make, answered at once; print drops its text as the log would keep it.
constexpr const char* kHostStubs = R"(
local host = {}
function host:CustomPreloadPrefab(name, done) done({}) end
function host:SetLoginUIInitialized(v) end
function host:GetServerList() return {} end
StartUpController = {Instance = host}
local gm = {}
function gm:LuaOK(t) end
Tovrel = {LuaHelper = {GetGameManager = function() return gm end}}
KrelEngine = {Application = {Quit = function(code) end}}
)";

size_t g_printed = 0;
int Print(lua_State* L) {
    std::string line;
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (i > 1) line.push_back('\t');
        if (s) line.append(s, len);
        lua_pop(L, 1);
    }
    g_printed += line.size();
    return 0;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

bool Run(lua_State* L, const std::string& chunk, const char* name) {
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), name) != 0 || lua_pcall(L, 0, 0, 0) != 0) return false;
    return true;
}

// Calls a global function, or a field of a global table ("Game.CS2Lua").
bool Call(lua_State* L, const char* table, const char* fn, std::initializer_list<const char*> args, bool flag) {
    if (table) {
        lua_getglobal(L, table);
        lua_getfield(L, -1, fn);
        lua_remove(L, -2);
    } else {
        lua_getglobal(L, fn);
    }
    int n = 0;
    for (const char* a : args) {
        lua_pushstring(L, a);
        ++n;
    }
    if (n) {
        lua_pushboolean(L, flag);
        ++n;
    }
    return lua_pcall(L, n, 0, 0) == 0;
}

void BM_WarmStart_Baseline(benchmark::State& state) {
    namespace fs = std::filesystem;
    engine::Log::SetStderrEnabled(std::getenv("KREL_WARMSTART_TRACE") != nullptr);
    if (!Prepare()) {
        state.SkipWithError("the preparing runs did not reach the SDK login");
        return;
    }
    engine::EnsureCurl();
    const auto& site = Site();
    const fs::path data = site.persistent;
    const fs::path downloaded = data / "Download/assets/Android";
    const fs::path packaged = site.packaged;
    const std::string clientConst = LuaDefine::SetClientConst();
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    size_t bytes = 0;
    const bool trace = std::getenv("KREL_WARMSTART_TRACE") != nullptr;
    // One warm start by hand; the failure, or empty.
    auto once = [&]() -> std::string {
        for (const char* f : kPackagedReads) bytes += ReadFile(packaged / f).size();
        for (const char* f : kPersistentReads) bytes += ReadFile(data / f).size();
        for (const auto& f : kFetches) {
            body.clear();
            curl_easy_setopt(easy, CURLOPT_URL, (site.webUrl + f.path).c_str());
            long status = 0;
            if (curl_easy_perform(easy) != CURLE_OK) return std::string("cannot fetch ") + f.path;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (status != 200) return std::string("status ") + std::to_string(status) + " for " + f.path;
            bytes += body.size();
            if (trace) {
                double start = 0, total = 0;
                curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME, &start);
                curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME, &total);
                std::fprintf(stderr, "fetch %s first byte %.1f ms, whole %.1f ms\n", f.path, start * 1e3, total * 1e3);
            }
            if (f.keptAs) {
                const fs::path kept = data / f.keptAs;
                const fs::path temp = kept.string() + ".tmp";
                const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd < 0) return "cannot write " + temp.string();
                const bool written = ::write(fd, body.data(), body.size()) == ssize_t(body.size()) &&
                                     (!f.synced || ::fsync(fd) == 0);
                ::close(fd);
                if (!written || std::rename(temp.c_str(), kept.c_str()) != 0) return "cannot keep " + kept.string();
            }
        }
        for (const char* f : kListReads) bytes += ReadFile(data / f).size();
        std::string mainLua, names;
        for (const auto& b : kBundles) {
            auto* bundle =
                engine::AssetBundle::LoadFromFile(((b.downloaded ? downloaded : packaged / "Android") / b.file).string());
            if (!bundle) return std::string("cannot open ") + b.file;
            for (auto* asset : bundle->LoadAllAssets()) {
                names += asset->name() + " ";
                if (auto* text = dynamic_cast<engine::TextAsset*>(asset); text && asset->name() == "main.lua")
                    mainLua = text->text();
            }
        }
        if (mainLua.empty()) return "no Main script in the script bundle: " + names;
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushcfunction(L, Print);
        lua_setglobal(L, "print");
        const bool ran = Run(L, clientConst, "=const") && Run(L, kHostStubs, "=host") && Run(L, mainLua, "@Main.lua") &&
                         Call(L, nullptr, "Main", {}, false) && Call(L, "Game", "PreloadCustom", {}, false) &&
                         Call(L, "Game", "CS2Lua", {"ShowLoginUI"}, true) &&
                         Call(L, "Game", "CS2Lua", {"RefreshLoginServerList"}, false) &&
                         Call(L, "Game", "CS2Lua", {"ShowSDKLoginUI"}, true);
        std::string error;
        if (!ran) {
            const char* why = lua_tostring(L, -1);
            error = std::string("the scripts failed: ") + (why ? why : "?");
        }
        lua_close(L);
        return error;
    };
    for (auto _ : state) {
        const std::string error = once();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        state.ResumeTiming();
    }
    engine::AssetBundle::UnloadAllAssetBundles(true);
    curl_easy_cleanup(easy);
    benchmark::DoNotOptimize(bytes);
}

}  // namespace

// Nine repetitions of each side, interleaved: three fsyncs are about a third of the
// baseline, and with three repetitions the ratio moved by a tenth between runs.
BENCHMARK(BM_WarmStart_Client)->Name("warm_start_to_sdk_login/client")->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_WarmStart_Baseline)->Name("warm_start_to_sdk_login/baseline")->Unit(benchmark::kMillisecond)->Repetitions(9);
KREL_BENCHMARK_INTERLEAVED_MAIN();

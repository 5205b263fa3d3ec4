// krel-httpserver: serves folders on 127.0.0.1 until stopped.
//   krel-httpserver [--root DIR] [--mount PREFIX=DIR]... [--pace PREFIX=RATE]... [--port N] [--stats FILE]
// Prints its base address as the first line once it serves.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/httpserver/HttpServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

constexpr const char* kUsage =
    "usage: krel-httpserver [--root DIR] [--mount PREFIX=DIR]... [--pace PREFIX=RATE]... [--port N] [--stats FILE]\n"
    "  --root DIR           serve DIR under / (the current folder when no folder is given)\n"
    "  --mount PREFIX=DIR   serve DIR under PREFIX, e.g. /patch/=out/patch (repeatable)\n"
    "  --pace PREFIX=RATE   send every response under PREFIX at RATE per second,\n"
    "                       e.g. /patch/=1MiB (units B, KiB, MiB, GiB, kB, MB, GB; repeatable)\n"
    "  --port N             port on 127.0.0.1 (0, the default, picks a free one)\n"
    "  --stats FILE         when stopped, write to FILE one line per request (\"request PATH RANGE\")\n"
    "                       and per path the body bytes sent (\"sent PATH BYTES\")\n"
    "The base address is printed on the first line once the server listens.\n";

// "PREFIX=VALUE" with both sides present.
std::optional<std::pair<std::string, std::string>> SplitPair(const std::string& text) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return std::nullopt;
    return std::pair{text.substr(0, eq), text.substr(eq + 1)};
}

// "1MiB", "512KiB", "2.5MB", "4096" (bytes); an optional "/s" after the unit.
std::optional<uint64_t> ParseRate(std::string text) {
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "/s") == 0) text.resize(text.size() - 2);
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || errno != 0 || !std::isfinite(value) || value <= 0) return std::nullopt;
    static const std::pair<const char*, double> kUnits[] = {
        {"", 1},       {"B", 1},         {"KiB", 1024.0},     {"MiB", 1048576.0}, {"GiB", 1073741824.0},
        {"kB", 1000.0}, {"KB", 1000.0}, {"MB", 1000000.0}, {"GB", 1000000000.0},
    };
    std::string unit(end);
    for (auto& [name, factor] : kUnits) {
        if (unit == name) {
            double bytes = value * factor;
            if (bytes < 1 || bytes > 1e15) return std::nullopt;
            return uint64_t(bytes);
        }
    }
    return std::nullopt;
}

int BadUsage(const std::string& message) {
    std::fprintf(stderr, "krel-httpserver: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> root;
    std::optional<std::string> stats;
    std::vector<std::pair<std::string, std::string>> mounts;
    std::vector<std::pair<std::string, uint64_t>> paces;
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg != "--root" && arg != "--mount" && arg != "--pace" && arg != "--port" && arg != "--stats")
            return BadUsage("unknown option " + arg);
        if (i + 1 >= argc) return BadUsage("missing value after " + arg);
        std::string value = argv[++i];
        if (arg == "--root") {
            root = value;
        } else if (arg == "--stats") {
            stats = value;
        } else if (arg == "--mount") {
            auto pair = SplitPair(value);
            if (!pair || pair->first.front() != '/') return BadUsage("--mount wants PREFIX=DIR, got " + value);
            mounts.push_back(*pair);
        } else if (arg == "--pace") {
            auto pair = SplitPair(value);
            std::optional<uint64_t> rate = pair ? ParseRate(pair->second) : std::nullopt;
            if (!pair || pair->first.front() != '/' || !rate)
                return BadUsage("--pace wants PREFIX=RATE (e.g. /patch/=1MiB), got " + value);
            paces.emplace_back(pair->first, *rate);
        } else {
            char* end = nullptr;
            errno = 0;
            port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || errno != 0 || port < 0 || port > 65535)
                return BadUsage("bad port " + value);
        }
    }
    if (!root && mounts.empty()) root = ".";

    krel::tools::HttpServer server;
    if (root) mounts.insert(mounts.begin(), {"/", *root});
    for (auto& [prefix, dir] : mounts) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            std::fprintf(stderr, "krel-httpserver: %s is not a folder (for %s)\n", dir.c_str(), prefix.c_str());
            return 1;
        }
        server.AddMount(prefix, dir);
    }
    for (auto& [prefix, rate] : paces) server.SetPace(prefix, rate);

    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    if (!server.Start(int(port))) {
        std::fprintf(stderr, "krel-httpserver: cannot listen on 127.0.0.1 port %ld\n", port);
        return 1;
    }
    std::printf("%s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    if (stats) {
        std::FILE* out = std::fopen(stats->c_str(), "w");
        if (!out) {
            std::fprintf(stderr, "krel-httpserver: cannot write %s\n", stats->c_str());
            return 1;
        }
        for (const auto& r : server.Requests())
            std::fprintf(out, "request %s %s\n", r.path.c_str(), r.range.empty() ? "-" : r.range.c_str());
        for (const auto& [path, bytes] : server.BytesSent())
            std::fprintf(out, "sent %s %llu\n", path.c_str(), static_cast<unsigned long long>(bytes));
        std::fclose(out);
    }
    return 0;
}

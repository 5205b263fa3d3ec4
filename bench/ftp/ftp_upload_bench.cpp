// A 64 MiB upload to a real sshd on 127.0.0.1: the SFTP tool's blocking
// upload (password login) against the system's sftp client in batch mode (key
// login), the same server and file. Needs root and mount namespaces, as the
// tests do; without them both rows fail with the missing privilege.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/net/netutil/FTPTool.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/support/SshdServer.h"

namespace fs = std::filesystem;

namespace {

// Uploads one payload to a local server by two routes and times each. TheSite prepares the server,
// the payload, the batch file and the settings on first use, and both benchmarks share them. A
// missing privilege or a failed server start is kept in the site's error text, so each benchmark
// checks that before it touches anything else and skips with it. After each upload, the size of
// the file on the server decides whether the row goes on.
constexpr size_t kBytes = size_t(64) << 20;
const std::string kPassword = "Krel-Bench-Pw-9x";

struct Site {
    krel::test::SshdServer sshd;
    fs::path root;
    fs::path file;
    std::string error;

    Site() {
        // The process id keeps runs going on at the same time out of each other's directory.
        root = fs::temp_directory_path() / ("krel_ftp_bench_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::string missing = krel::test::SshdServer::MissingPrivilege();
        if (!missing.empty()) {
            error = "the SFTP benchmark needs " + missing;
            return;
        }
        if (!sshd.Start(kPassword)) {
            error = sshd.error();
            return;
        }
        file = root / "payload.bin";
        std::string bytes(kBytes, '\0');
        // A fixed seed gives the same payload on every run. The unsigned product wraps, which is
        // well defined, and each byte comes from bits 16 to 23, since the low bits of such a
        // generator repeat after short periods.
        uint32_t x = 12345;
        for (auto& c : bytes) {
            x = x * 1103515245u + 12345u;
            c = char(x >> 16);
        }
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is used.
        std::ofstream(root / "batch") << "put " << file.string() << " baseline.bin\n";
        // Written only after the server has started, because it carries that server's user, port
        // and fingerprint.
        std::ofstream(root / "ftp_settings.json")
            << "{\"user\": \"" << sshd.user() << "\", \"password\": \"" << kPassword
            << "\", \"knownHosts\": [{\"host\": \"127.0.0.1\", \"port\": " << sshd.port() << ", \"sha256\": \""
            << sshd.fingerprint() << "\"}]}";
        engine::Application::SetStreamingAssetsPath(root.string());
        FTPTool::LoadSettings();
    }
    ~Site() {
        sshd.Stop();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Site& TheSite() {
    static Site site;
    return site;
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares the size only, not the contents. For a missing file file_size returns the largest value
// of its type, which never equals kBytes, so that counts as a failure too.
bool Uploaded(const Site& site, const char* name) {
    std::error_code ec;
    return fs::file_size(fs::path(site.sshd.root()) / name, ec) == kBytes;
}

void Client(benchmark::State& state) {
    Site& site = TheSite();
    if (!site.error.empty()) return state.SkipWithError(site.error.c_str());
    // Nothing here turns the output back on, so it stays off for the benchmarks that follow.
    engine::Log::SetStderrEnabled(false);
    for (auto _ : state) {
        // Like the baseline, the client reads the file as part of the upload.
        std::vector<uint8_t> bytes = ReadBytes(site.file);
        FTPTool::Upload("127.0.0.1", "client.bin", site.sshd.port(), bytes, false);
        if (!Uploaded(site, "client.bin")) return state.SkipWithError("the client's upload failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void Baseline(benchmark::State& state) {
    Site& site = TheSite();
    if (!site.error.empty()) return state.SkipWithError(site.error.c_str());
    const std::string port = std::to_string(site.sshd.port());
    const std::string batch = (site.root / "batch").string();
    const std::string key = site.sshd.clientKeyFile();
    for (auto _ : state) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // In the child, all three standard streams go to /dev/null to keep sftp's text out of
            // the report. execl returns only on failure; _exit then ends the child without running
            // static destructors, which would otherwise include the shared Site's.
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl("/usr/bin/sftp", "sftp", "-q", "-F", "/dev/null", "-b", batch.c_str(), "-i", key.c_str(), "-P",
                    port.c_str(), "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o",
                    "BatchMode=yes", "root@127.0.0.1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A failed exec shows up here as exit status 127.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Uploaded(site, "baseline.bin"))
            return state.SkipWithError("sftp -b failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

}  // namespace

// Real time is needed because much of the work happens in other processes, whose CPU time this
// one's does not include.
BENCHMARK(Client)->Name("ftp_upload_64mb/client")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Baseline)->Name("ftp_upload_64mb/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();

// krel-httpserver as a program: folders under prefixes, paced prefixes, port 0.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

// Starts the built server program as a child process and talks to it as an outside client would,
// over its standard output, its error output and HTTP. A test passes options to ServerProgram,
// reads the address from the first output line and sends requests there, or waits for the exit
// code when the options must be refused. The helper owns the process and the read ends of both
// pipes, and its destructor ends and reaps the child. Timings are compared with wide bounds,
// because they depend on the machine's load.
extern char** environ;

namespace {

// The program with its standard output and error on pipes; stopped by its id.
class ServerProgram {
public:
    // The arguments are taken by value because argv needs writable pointers into strings that stay
    // alive until posix_spawn returns. If a pipe cannot be made, pid_ stays -1 and the streams
    // stay null, so FirstLine gives "".
    explicit ServerProgram(std::vector<std::string> args) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::string exe = krel::test::BuildDir() + "/tools/httpserver/krel-httpserver";
        std::vector<char*> argv{exe.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn reports failure through its return value. Setting pid_ back to -1 then keeps
        // the destructor from signalling a process that was never started.
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write ends. While one stayed open here, reading a pipe would
        // never reach its end, even after the child had exited.
        close(out[1]);
        close(err[1]);
        out_ = fdopen(out[0], "r");
        err_ = fdopen(err[0], "r");
    }
    ~ServerProgram() {
        // The guard matters: kill with -1 would signal every process this user may signal. Waiting
        // after SIGTERM means the program has ended once the object is gone, which the stats test
        // relies on.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) fclose(out_);
        if (err_) fclose(err_);
    }
    // Blocks until the program writes a line or closes its output; the second case gives "".
    std::string FirstLine() {
        char buf[512] = {};
        if (!out_ || !fgets(buf, sizeof buf, out_)) return "";
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return line;
    }
    // Waits for the end; the exit code and what it wrote on its error output.
    int ExitCode(std::string* errors = nullptr) {
        // Reading to the end comes before waitpid, since a child blocked on a full pipe would
        // never exit.
        if (errors && err_) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, err_)) > 0) errors->append(buf, n);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        // The id is free for reuse once reaped, so it is forgotten before the destructor could
        // signal it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    FILE* err_ = nullptr;
};

// host and port of "http://127.0.0.1:N"
httplib::Client ClientFor(const std::string& base) { return httplib::Client(base); }

// The time covers the whole exchange, body included. On anything but a 200, the body becomes text
// such as "status 404" or "status none", so a failed comparison shows the cause.
double SecondsFor(httplib::Client& client, const std::string& path, std::string* body) {
    auto start = std::chrono::steady_clock::now();
    auto res = client.Get(path.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *body = res && res->status == 200 ? res->body : std::string("status ") + (res ? std::to_string(res->status) : "none");
    return seconds;
}

TEST(HttpServerProgram, ServesMountsSideBySideAndPacesOnlyItsPrefix) {
    krel::test::TempDir dir;
    // Half a second at the prefix's rate; the unpaced file would take 16 s at that rate, so a wide bound on its
    // time still tells paced from unpaced on a loaded machine.
    const std::string paced_body(64 * 1024, 'p');
    const std::string big(2 * 1024 * 1024, 'u');
    dir.Write("web/hosts.json", "{\"web\":1}");
    dir.Write("web/big.bin", big);
    dir.Write("patch/1.0.0.1/a.bin", paced_body);
    dir.Write("cdn/files.txt", "cdn list");

    // The two mounts are written with and without a closing slash, and both must serve. Port 0
    // asks for a free port, so the printed address has to carry the real one.
    ServerProgram program({"--port", "0", "--root", dir.str() + "/web", "--mount", "/patch/=" + dir.str() + "/patch",
                           "--mount", "/cdn=" + dir.str() + "/cdn", "--pace", "/patch/=128KiB"});
    std::string base = program.FirstLine();
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    ASSERT_NE(base, "http://127.0.0.1:0");

    auto client = ClientFor(base);
    std::string body;
    SecondsFor(client, "/hosts.json", &body);
    EXPECT_EQ(body, "{\"web\":1}");
    SecondsFor(client, "/cdn/files.txt", &body);
    EXPECT_EQ(body, "cdn list");
    // On disk patch/../web/hosts.json does exist, so a 404 shows that the dots do not lead out of
    // the mounted folder.
    SecondsFor(client, "/patch/../web/hosts.json", &body);
    EXPECT_EQ(body, "status 404");

    double paced = SecondsFor(client, "/patch/1.0.0.1/a.bin", &body);
    EXPECT_TRUE(body == paced_body) << body.size() << " bytes";
    // 64 KiB at 128 KiB/s takes 0.5 s; the bound sits a little lower to allow for timing slack.
    EXPECT_GE(paced, 0.45);
    EXPECT_LT(paced, 5.0);
    double unpaced = SecondsFor(client, "/big.bin", &body);
    EXPECT_TRUE(body == big) << body.size() << " bytes";
    EXPECT_LT(unpaced, 8.0);

    // A range of a paced file is paced by its own length and still exact.
    auto res = client.Get("/patch/1.0.0.1/a.bin", {{"Range", "bytes=1000-1009"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 206);
    // Both ends of a range are included, so 1000-1009 is 10 bytes.
    EXPECT_EQ(res->body, std::string(10, 'p'));
}

// An empty file under a paced prefix is a complete answer of length 0; the stats file counts what went out.
TEST(HttpServerProgram, AnEmptyPacedFileEndsAtOnceAndTheStatsCountTheBytesSent) {
    krel::test::TempDir dir;
    dir.Write("patch/empty.json", "");
    dir.Write("patch/a.bin", std::string(300000, 'a'));
    dir.Write("web/b.txt", "twelve bytes");
    const std::string stats = dir.str() + "/stats.txt";
    {
        // The inner block ends the server before the stats file is read below.
        ServerProgram program({"--root", dir.str() + "/web", "--mount", "/patch/=" + dir.str() + "/patch", "--pace",
                               "/patch/=4MiB", "--stats", stats});
        std::string base = program.FirstLine();
        ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
        httplib::Client client(base);
        // An answer that never completes becomes a failed result after 2 s instead of a hanging
        // test.
        client.set_read_timeout(2, 0);
        auto start = std::chrono::steady_clock::now();
        auto res = client.Get("/patch/empty.json");
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(res) << "no complete answer";
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Length"), "0");
        EXPECT_TRUE(res->body.empty());
        EXPECT_LT(seconds, 1.5);

        res = client.Get("/patch/a.bin", {{"Range", "bytes=100000-"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 206);
        // From offset 100000 to the end of 300000 bytes leaves 200000, the same count the "sent"
        // line must show.
        EXPECT_EQ(res->body.size(), 200000u);
        res = client.Get("/b.txt");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "twelve bytes");
    }
    std::ifstream in(stats);
    std::stringstream text;
    text << in.rdbuf();
    const std::string lines = text.str();
    // A request without a Range header is logged with "-" in its place.
    for (const char* want : {"request /patch/empty.json -\n", "request /patch/a.bin bytes=100000-\n",
                             "request /b.txt -\n", "sent /patch/a.bin 200000\n", "sent /b.txt 12\n"})
        EXPECT_NE(lines.find(want), std::string::npos) << want << " in\n" << lines;
}

TEST(HttpServerProgram, RefusesBadOptionsBeforeServing) {
    krel::test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // Code 2 stands for options that cannot be used as written, code 1 for a well-formed mount
    // whose folder does not exist.
    const Case cases[] = {
        {{"--mount", "/patch/"}, 2, "PREFIX=DIR"},
        {{"--mount", "patch=" + dir.str()}, 2, "PREFIX=DIR"},
        {{"--pace", "/patch/=fast"}, 2, "PREFIX=RATE"},
        {{"--pace", "/patch/=0MiB"}, 2, "PREFIX=RATE"},
        {{"--port", "70000"}, 2, "bad port"},
        {{"--port"}, 2, "missing value"},
        {{"--bogus"}, 2, "unknown option"},
        {{"--mount", "/x/=" + dir.str() + "/absent"}, 1, "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ServerProgram program(c.args);
        // An empty line means the output closed without an address being printed, so the program
        // never announced itself.
        EXPECT_EQ(program.FirstLine(), "");
        std::string errors;
        EXPECT_EQ(program.ExitCode(&errors), c.code);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    }
}

}  // namespace

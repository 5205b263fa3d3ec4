// scripts/launch with the real servers and stand-in clients: the addresses it
// fills in, the client's exit code, the limit, a server that cannot start,
// and no process left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as an empty string: nothing is thrown, and the
// checks that use the text fail on their own.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The parent folders are made first, because an ofstream creates a file but no folders. The
// temporary stream closes at the end of its statement, so a script is fully written before it
// becomes executable.
void WriteFile(const fs::path& p, const std::string& text, bool executable = false) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    if (executable) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
}

// Wraps a word in single quotes for the shell. A quote inside closes the string, is escaped on its
// own, and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Processes whose command line mentions `part` (the test's own folder).
std::vector<std::string> ProcessesMentioning(const std::string& part) {
    std::vector<std::string> found;
    std::error_code ec;
    // With the error code, a /proc that cannot be opened gives an empty walk, not an exception.
    // Entries without a readable cmdline, such as a process that has just ended, read as empty and
    // match nothing.
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::string cmd = ReadFile(entry.path() / "cmdline");
        // The kernel separates the arguments with NUL bytes; spaces make the line searchable as a
        // whole and readable in a failure message.
        for (char& c : cmd)
            if (c == '\0') c = ' ';
        // The second condition leaves out command lines that contain launch_test, so the test
        // binary does not count itself when run under that name.
        if (cmd.find(part) != std::string::npos && cmd.find("launch_test") == std::string::npos)
            found.push_back(entry.path().filename().string() + ": " + cmd);
    }
    return found;
}

// Each test works in a fresh folder of its own. Its path is part of the launcher's command line,
// so it also serves as the mark by which ProcessesMentioning finds leftovers.
class Launch : public testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("KREL_BUILD_DIR");
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
        ASSERT_NE(build, nullptr);
        build_ = build;
        std::ifstream in(build_ / "krel-source-dir.txt");
        std::string source;
        std::getline(in, source);
        launch_ = fs::path(source) / "scripts" / "launch";
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/krel-launch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // A packaged folder and a server tree of the least the launch needs.
        WriteFile(dir_ / "packaged" / "build_config.json", "{}");
        // The names between @ signs are placeholders. The first test checks that no @ is left in
        // the copies made under run/.
        WriteFile(dir_ / "packaged" / "web_server_url.json", "{\"urls\": [\"@WEB_URL@/\"]}");
        WriteFile(dir_ / "tree" / "peers.json", ReadFile(fs::path(source) / "sample" / "server" / "peers.json"));
        WriteFile(dir_ / "tree" / "web" / "group" / "server_list.json",
                  "{\"logins\": [\"@LOGIN_URL@\"], \"games\": [{\"id\": 1, \"urls\": [\"@GAME_URL@\"]}]}");
        WriteFile(dir_ / "tree" / "patch" / "Android" / "client_version", "1.0.0.1");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    struct Result {
        int code = -1;
        std::string err;
        double seconds = 0;
    };
    // Runs the launcher through the shell and blocks until it ends. What follows the bare -- is
    // meant for the client. Both output streams go to files, and stderr is read back for the
    // messages the tests look for.
    Result Run(const fs::path& client, const fs::path& server, int limit) {
        std::string cmd = Quote(launch_.string()) + " --client " + Quote(client.string()) + " --server " +
                          Quote(server.string()) + " --peer " +
                          Quote((build_ / "tools" / "gamepeer" / "krel-gamepeer").string()) + " --packaged " +
                          Quote((dir_ / "packaged").string()) + " --server-tree " + Quote((dir_ / "tree").string()) +
                          " --run " + Quote((dir_ / "run").string()) + " --data " +
                          Quote((dir_ / "data").string()) + " --limit " + std::to_string(limit) + " -- --fast" +
                          " >" + Quote((dir_ / "out").string()) + " 2>" + Quote((dir_ / "err").string());
        auto start = std::chrono::steady_clock::now();
        int status = std::system(cmd.c_str());
        Result r;
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // std::system returns a wait status, not an exit code: exit 7 arrives as 7 * 256 = 1792,
        // and WEXITSTATUS gives 7 again. A shell ended by a signal gives -1.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadFile(dir_ / "err");
        return r;
    }
    fs::path HttpServer() const { return build_ / "tools" / "httpserver" / "krel-httpserver"; }
    // A stand-in client: records its arguments and what it was given, then runs `tail`.
    fs::path Client(const std::string& tail) {
        // Each call overwrites the same client.sh, so a test has one client at a time.
        fs::path p = dir_ / "client.sh";
        // The arguments are saved first, because the loop shifts them away. When $1 is --packaged,
        // $2 is the folder after it, and its web_server_url.json is copied to client-saw. `tail`
        // comes last and so decides the script's exit code.
        WriteFile(p,
                  "#!/bin/sh\n"
                  "echo \"$@\" > " + Quote((dir_ / "client-args").string()) + "\n"
                  "while [ $# -gt 0 ]; do [ \"$1\" = --packaged ] && cp \"$2/web_server_url.json\" " +
                      Quote((dir_ / "client-saw").string()) + "; shift; done\n" + tail + "\n",
                  true);
        return p;
    }

    fs::path build_, launch_, dir_;
};

TEST_F(Launch, FillsTheAddressesAndExitsWithTheClientsCode) {
    // 7 is neither success nor a usual failure code, so it can be told from an error of the
    // launcher itself.
    Result r = Run(Client("exit 7"), HttpServer(), 60);
    EXPECT_EQ(r.code, 7) << r.err;
    std::string args = ReadFile(dir_ / "client-args");
    EXPECT_NE(args.find("--packaged " + (dir_ / "run" / "packaged").string()), std::string::npos) << args;
    EXPECT_NE(args.find("--persistent " + (dir_ / "data" / "persistent").string()), std::string::npos) << args;
    EXPECT_NE(args.find("--fast"), std::string::npos) << "the arguments after -- go to the client: " << args;

    // The packaged file and the web tree carry the printed addresses.
    std::string saw = ReadFile(dir_ / "client-saw");
    EXPECT_NE(saw.find("\"http://127.0.0.1:"), std::string::npos) << saw;
    EXPECT_EQ(saw.find('@'), std::string::npos) << saw;
    std::string list = ReadFile(dir_ / "run" / "web" / "group" / "server_list.json");
    EXPECT_NE(list.find("\"ws://127.0.0.1:"), std::string::npos) << list;
    EXPECT_EQ(list.find('@'), std::string::npos) << list;
    EXPECT_NE(r.err.find("the client exited with 7"), std::string::npos) << r.err;
    EXPECT_EQ(ProcessesMentioning(dir_.string()), std::vector<std::string>{});
}

TEST_F(Launch, StopsAClientThatNeverQuitsAtTheLimit) {
    // exec replaces the shell with sleep under the same process id, so the id written from $$ is
    // that of the sleeping process.
    Result r = Run(Client("echo $$ > " + Quote((dir_ / "client-pid").string()) + "; exec sleep 600"), HttpServer(), 2);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("within the limit of 2 s"), std::string::npos) << r.err;
    // Far above the 2 s limit, to leave time for starting and stopping, yet far below the 600 s
    // the client would sleep.
    EXPECT_LT(r.seconds, 30.0);
    int pid = std::atoi(ReadFile(dir_ / "client-pid").c_str());
    // Must hold before kill: an unreadable file gives 0, and kill with 0 addresses the test's own
    // process group.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. The check below could
    // not see this one, since "sleep 600" does not mention the folder.
    EXPECT_NE(kill(pid, 0), 0) << "the client was stopped";
    EXPECT_EQ(ProcessesMentioning(dir_.string()), std::vector<std::string>{});
}

TEST_F(Launch, AServerThatCannotStartEndsItBeforeTheClientRuns) {
    fs::path failing = dir_ / "server.sh";
    WriteFile(failing, "#!/bin/sh\necho 'krel-httpserver: cannot listen on 127.0.0.1 port 0' >&2\nexit 1\n", true);
    Result r = Run(Client("exit 0"), failing, 60);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("http-server did not start"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot listen on 127.0.0.1 port 0"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "client-args")) << "the client never ran";
    EXPECT_EQ(ProcessesMentioning(dir_.string()), std::vector<std::string>{});
}

}  // namespace

// The peer as a program: serves the sample deployment's accounts to a login.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/net/login/MessageManager.h"
#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/LoginBehaviour.h"
#include "client/net/login/Step7/ProcessLoginVerify.h"
#include "client/startup/Base/StartUpModule.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tools/gamepeer/peer/PeerData.h"

extern char** environ;

namespace {

using namespace KrelGame::StartUp::Login;
using LoginStep = KrelGame::StartUp::Login::Login;

// The program, started with a pipe on its standard output; stopped by its id.
class PeerProgram {
public:
    explicit PeerProgram(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string exe = krel::test::BuildDir() + "/tools/gamepeer/krel-gamepeer";
        std::vector<char*> argv{exe.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
    }
    ~PeerProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_) fclose(out_);
    }
    // The first line it prints.
    std::string FirstLine() {
        char buf[256] = {};
        if (!out_ || !fgets(buf, sizeof buf, out_)) return "";
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return line;
    }
    int ExitCode() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

}  // namespace

TEST(GamePeerProgram, ServesTheSampleAccounts) {
    engine::FrameLoop::Instance().Reset();
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
    krel::test::TempDir dir;
    engine::Application::SetPersistentDataPath(dir.str());
    engine::PlayerPrefs::ResetForTests();
    LoginStep::ResetForTests();
    MessageManager::Instance().Start();

    PeerProgram program({"--role", "login", "--data", krel::test::SourceDir() + "/sample/server/peers.json"});
    // Port 0 (the default) picks a free port; the address is the first line, alone.
    std::string address = program.FirstLine();
    ASSERT_EQ(address.rfind("ws://127.0.0.1:", 0), 0u) << address;
    ASSERT_NE(address, "ws://127.0.0.1:0");

    struct Case {
        const char* account;
        const char* password;
        KrelGame::StartUp::Login::CoroutineProcessErrorCode code;
        int32_t error;
    };
    using C = KrelGame::StartUp::Login::CoroutineProcessErrorCode;
    const Case cases[] = {
        {"demo", "demo-password", C::ERROR_NONE, 0},
        {"demo", "wrong", C::ERROR_PROCESS, 10716},
        {"newcomer", "newcomer-password", C::ERROR_PROCESS, 10717},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        LoginStep::SetAccount(c.account);
        LoginStep::SetPassword(c.password);
        auto verify = std::make_shared<ProcessLoginVerify>();
        bool done = false;
        C code{};
        int32_t error = -1;
        LoginStep::GetLoginBehaviour()->StartCoroutine(verify->Start({address}, [&](C cc, int32_t e) {
            done = true;
            code = cc;
            error = e;
        }));
        ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([&] { return done; }, 15.0));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(error, c.error);
    }
    ASSERT_TRUE(LoginStep::token == nullptr);  // the last one was refused
    engine::FrameLoop::Instance().Reset();
    LoginStep::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::Application::ResetForTests();
}

TEST(GamePeerProgram, RefusesBadDataFiles) {
    krel::test::TempDir dir;
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "{"},
        {"unknown state", R"({"accounts": [{"account": "a", "password": "b", "accid": 1, "state": "odd"}]})"},
        {"account without id", R"({"accounts": [{"account": "a", "password": "b"}]})"},
        {"negative queue time", R"({"queue": 2, "queue_seconds": -1})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(krel::tools::PeerData::Parse(text), std::runtime_error);
        std::string path = dir.Write(std::string(name) + ".json", text);
        PeerProgram program({"--data", path});
        EXPECT_EQ(program.FirstLine(), "");
        EXPECT_EQ(program.ExitCode(), 1);
    }
}

/*
 * Runs the built client program as a separate process and checks its exit code, its output and the
 * files it leaves. The fixture finds the program in the build folder and gives each test its own
 * scratch folder, which is removed afterwards. Run() quotes the arguments for the shell, sends
 * both output streams to files there and reads them back. The tests cover the help text, frame and
 * time limits, first scenes, a script's quit code, the log file and bad command lines.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes one shell word of any text. A quote inside closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class ClientProgram : public testing::Test {
protected:
    void SetUp() override {
        // The build folder from ctest, else the one this test was built in
        // (it sits in <build>/tests/app).
        const char* build = std::getenv("KREL_BUILD_DIR");
        fs::path root = build != nullptr && *build != '\0'
                            ? fs::path(build)
                            : fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
        program_ = root / "app" / "krel-client";
        sample_ = root / "sample" / "packaged";
        // A failed fatal check in SetUp skips the test's body, so a missing program is reported
        // once, with its path.
        ASSERT_TRUE(fs::exists(program_)) << program_;
        // A writable array, because mkdtemp puts the chosen name in place of the X's.
        char pattern[] = "/tmp/krel-client-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code the removal does not throw. TearDown also runs after a failed SetUp,
        // when the folder's name may still be empty.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    Result Run(const std::vector<std::string>& args) {
        std::string cmd = Quote(program_.string());
        for (const auto& a : args) cmd += " " + Quote(a);
        // A second Run in the same test overwrites these files, so each result holds its own run's
        // output.
        cmd += " >" + Quote((dir_ / "out").string()) + " 2>" + Quote((dir_ / "err").string());
        int status = std::system(cmd.c_str());
        Result r;
        // Stays -1 when the shell could not be started or was ended by a signal, which no test
        // expects.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(dir_ / "out");
        r.err = ReadFile(dir_ / "err");
        return r;
    }

    // Names three folders inside the scratch folder without creating them; a test that needs
    // content in the packaged one puts it there first.
    std::vector<std::string> Folders() {
        return {"--packaged", (dir_ / "packaged").string(), "--persistent", (dir_ / "persistent").string(),
                "--temp", (dir_ / "temp").string()};
    }

    fs::path program_, sample_, dir_;
};

TEST_F(ClientProgram, HelpListsTheOptions) {
    auto r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* option : {"--packaged", "--persistent", "--temp", "--data", "--frames", "--seconds", "--fps",
                               "--fast", "--set", "--log-file"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

TEST_F(ClientProgram, RunsTheGivenFramesAndExits) {
    auto args = Folders();
    for (const char* a : {"--frames", "10", "--fast", "--set", "screen=1920x1080", "--set", "language=English"}) {
        args.push_back(a);
    }
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The fixture made only the scratch folder itself, so this one must come from the program.
    EXPECT_TRUE(fs::is_directory(dir_ / "persistent"));

    // Ten virtual minutes on the virtual clock take no real time to speak of.
    args = Folders();
    // 600 seconds at 30 frames a second are 18000 frames.
    for (const char* a : {"--seconds", "600", "--fast", "--fps", "30"}) args.push_back(a);
    EXPECT_EQ(Run(args).exitCode, 0);
}

// The sample's packaged folder starts with its first scene, whose start-up
// host begins with the logo pages (the servers it goes on to are the launch's).
TEST_F(ClientProgram, TheSampleStartsFromItsFirstScene) {
    ASSERT_TRUE(fs::exists(sample_ / "build_config.json")) << sample_;
    auto r = Run({"--packaged", sample_.string(), "--persistent", (dir_ / "persistent").string(), "--temp",
                  (dir_ / "temp").string(), "--frames", "60", "--fast"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string all = r.out + r.err;  // the log goes to the console
    EXPECT_NE(all.find("[Login.Step1]"), std::string::npos) << all;
    // The absence of these messages matters as much as the exit code, since a run may log a
    // problem and still end with 0.
    EXPECT_EQ(all.find("no first scene"), std::string::npos) << all;
    EXPECT_EQ(all.find("[Exception]"), std::string::npos) << all;
    EXPECT_EQ(all.find("[Error]"), std::string::npos) << all;
}

// Engine libraries that register their component types themselves (physics, 2D physics, navigation, virtual
// cameras, the joystick) do so in the program too, where nothing else names their classes: a first scene carrying them loads.
TEST_F(ClientProgram, AFirstSceneWithEngineComponentsLoads) {
    // The extra scene goes into a copy, so the sample in the build folder stays unchanged for the
    // other tests.
    fs::copy(sample_, dir_ / "packaged", fs::copy_options::recursive);
    {
        std::ofstream scene(dir_ / "packaged" / "Scenes" / "Scenes_Engine.scene.json");
        // One component for each of the libraries named above, mostly with empty fields so that
        // defaults are enough. The mesh is a square of 4 by 4 made of two triangles that share the
        // edge from vertex 0 to vertex 2.
        scene << R"({"format": "krel-scene", "version": 1, "name": "Scenes_Engine", "roots": [
  {"id": 1, "name": "Floor", "components": [
    {"type": "BoxCollider", "id": 2, "fields": {}},
    {"type": "BoxCollider2D", "id": 3, "fields": {}},
    {"type": "NavigationMesh", "id": 4, "fields": {"vertices": [0, 0, 0, 4, 0, 0, 4, 0, 4, 0, 0, 4],
                                                   "triangles": [0, 2, 1, 0, 3, 2]}}]},
  {"id": 5, "name": "View", "components": [{"type": "VirtualCamera", "id": 6, "fields": {}}]},
  {"id": 7, "name": "Stick", "components": [{"type": "JoystickStick", "id": 8, "fields": {}}]}]})";
    }
    auto args = Folders();
    // Makes the added scene the first one in place of the sample's own.
    for (const char* a : {"--frames", "3", "--fast", "--set", "app:first_scene=Scenes_Engine"}) args.push_back(a);
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string all = r.out + r.err;
    EXPECT_EQ(all.find("unknown component type"), std::string::npos) << all;
    EXPECT_EQ(all.find("cannot be loaded"), std::string::npos) << all;
    EXPECT_EQ(all.find("no first scene"), std::string::npos) << all;
}

// A script's Application.Quit(code) is the program's exit code; the run ends
// after that frame, long before the frame limit.
TEST_F(ClientProgram, AScriptsQuitCodeIsTheExitCode) {
    // The program sits in the app folder of the build, so two steps up lead to the build folder.
    fs::path packaged = program_.parent_path().parent_path() / "tests" / "app" / "quit" / "packaged";
    ASSERT_TRUE(fs::exists(packaged / "build_config.json")) << packaged;
    auto r = Run({"--packaged", packaged.string(), "--persistent", (dir_ / "persistent").string(), "--temp",
                  (dir_ / "temp").string(), "--frames", "100000", "--fast"});
    // 3 differs both from a normal end, 0, and from a refused command line, 2, so it can be told
    // apart as the script's own code.
    EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("quitting with 3"), std::string::npos) << r.out << r.err;
    // This package is expected to lack its first scene; the script runs and quits all the same.
    EXPECT_NE((r.out + r.err).find("no first scene Scenes_Start"), std::string::npos) << r.out << r.err;
}

TEST_F(ClientProgram, LogFileGoesToThePersistentFolder) {
    auto args = Folders();
    // The option comes last and without a value, which leaves the file's name and place to the
    // program.
    for (const char* a : {"--frames", "1", "--fast", "--log-file"}) args.push_back(a);
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadFile(dir_ / "persistent" / "krel-client.log").find("krel-client"), std::string::npos);
}

TEST_F(ClientProgram, BadCommandLinesExitWithTwo) {
    // In order: an unknown option, a missing value, a value that is not a number, a malformed
    // screen size, an unknown key and a stray argument.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames"}, {"--frames", "many"}, {"--set", "screen=wide"}, {"--set", "nokey=1"}, {"extra"},
    };
    for (const auto& args : bad) {
        auto r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
        // Each refusal must name the program and point to the help, on the error stream.
        EXPECT_NE(r.err.find("krel-client: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

}  // namespace

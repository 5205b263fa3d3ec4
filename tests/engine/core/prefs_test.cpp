/*
 * Checks that PlayerPrefs keeps typed values and carries them through the file prefs.json in the
 * persistent data folder. The tests write values, save, drop the in-memory store with
 * ResetForTests and read again, which stands in for a new process. Others plant damaged or
 * leftover files first, and then check both the values and what was logged. The store is loaded on
 * first use, so a file has to be in place, and a log capture open, before the first read after a
 * reset.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Preferences.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. Binary mode keeps line ends as given, and the stream closes on
// return, so a following read sees the whole text.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/krel-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        Platform::ResetForTests();
        Application::SetPersistentDataPath(dir_.string());
        // Comes after the folder is set, so the store starts out empty and its first use reads
        // from the scratch folder.
        PlayerPrefs::ResetForTests();
    }
    void TearDown() override {
        // The store is dropped while the persistent folder is still the scratch folder, and the
        // folder itself is removed last.
        PlayerPrefs::ResetForTests();
        Platform::ResetForTests();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // As a new process would see the folder.
    void Restart() { PlayerPrefs::ResetForTests(); }
    fs::path File() const { return dir_ / "prefs.json"; }

    fs::path dir_;
};

TEST_F(PrefsTest, TypedValuesDefaultsAndDeletes) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::SetInt("i", 42);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetString("s", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "text");

    // A key read as another type than it holds gives the caller's default.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    // Numbers are not converted either: the stored 1.5 does not come back as 1.
    EXPECT_EQ(PlayerPrefs::GetInt("f", -2), -2);
    EXPECT_EQ(PlayerPrefs::GetInt("s", -3), -3);

    // Writing another type replaces the value and its type.
    PlayerPrefs::SetString("i", "now a string");
    EXPECT_EQ(PlayerPrefs::GetInt("i", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now a string");

    PlayerPrefs::DeleteKey("i");
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
    EXPECT_TRUE(PlayerPrefs::HasKey("s"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));

    // A cleared store saved and reloaded stays empty.
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
}

TEST_F(PrefsTest, AwkwardKeysAndValuesSurviveARestart) {
    // The explicit lengths, 10 and 3, are needed because a string built from a plain literal stops
    // at its first NUL. The last pair is not valid UTF-8 and so cannot be written as ordinary JSON
    // text, yet has to come back byte for byte.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"", "empty key"},
        {"empty value", ""},
        {"quote\"back\\slash", "{\"json\": [1, 2]}"},
        {"new\nline\ttab", "line1\nline2\r\n"},
        {"KrelGame.SavedLanguageType", "ChineseSimplified"},
        {"中文键", "值 ✓ 😀"},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"bad utf8 \xff\xfe", "lone continuation \x80 and truncated \xe4\xb8"},
    };
    for (const auto& [k, v] : texts) PlayerPrefs::SetString(k, v);
    PlayerPrefs::SetInt("max", std::numeric_limits<int32_t>::max());
    PlayerPrefs::SetInt("min", std::numeric_limits<int32_t>::min());
    PlayerPrefs::SetFloat("tiny", 1.17549435e-38f);
    // One third has no finite decimal form, so the file must hold enough digits to give back the
    // very same float; the check below allows no tolerance.
    PlayerPrefs::SetFloat("third", 1.0f / 3.0f);
    // JSON has no number for infinity or NaN, so these two need a form of their own in the file.
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    ASSERT_TRUE(PlayerPrefs::Save());

    Restart();
    for (const auto& [k, v] : texts) {
        // The default tells a lost key from one that holds an empty value.
        EXPECT_EQ(PlayerPrefs::GetString(k, "<absent>"), v) << "key " << testing::PrintToString(k);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so an equality check would fail even for a correct value.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
}

TEST_F(PrefsTest, ValuesSavedByAnotherProcessAreRead) {
    // The child inherits the scratch folder and the still empty store from SetUp, so both
    // processes use the same file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::SetString("written by", "child");
        PlayerPrefs::SetInt("count", 3);
        bool saved = PlayerPrefs::Save();
        PlayerPrefs::SetInt("unsaved", 1);  // dies with the process
        // _exit skips exit handlers and static destructors, so the child neither runs the rest of
        // the test program nor gets a late chance to write "unsaved". The exit code carries the
        // result of Save to the parent.
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The parent has not used the store since SetUp, so this read is the one that loads the file,
    // after the child has ended.
    EXPECT_EQ(PlayerPrefs::GetString("written by"), "child");
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

TEST_F(PrefsTest, CrashBeforeRenameKeepsThePreviousFile) {
    PlayerPrefs::SetString("lang", "English");
    PlayerPrefs::SetInt("level", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = ReadFile(File());

    // A crash mid-save leaves a whole or a torn temporary file beside the real one.
    for (const std::string& stray : {before.substr(0, before.size() / 2), std::string(), before + "junk"}) {
        // This is the name a save writes to before renaming. The three contents are half a file,
        // an empty file, and a whole file with extra text.
        WriteFile(dir_ / "prefs.json.tmp", stray);
        Restart();
        EXPECT_EQ(PlayerPrefs::GetString("lang"), "English");
        EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
        // Loading must neither adopt the stray file nor rewrite the real one.
        EXPECT_EQ(ReadFile(File()), before);
    }

    // The next save goes through and leaves no temporary file.
    PlayerPrefs::SetInt("level", 6);
    // The stray from the last round may still be there, so the save has to cope with an existing
    // temporary file.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 6);
    EXPECT_EQ(PlayerPrefs::GetString("lang"), "English");
}

TEST_F(PrefsTest, UnreadableFileIsLoggedReadAsEmptyAndKeptAside) {
    // The texts fail at different depths: nothing to parse, no JSON, JSON cut off inside a name,
    // valid JSON of the wrong shape, and a byte that is not valid UTF-8.
    const std::vector<std::string> corrupt = {
        "",
        "not json at all",
        "{\"format\":1,\"entries\":[{\"key\":\"a\",\"type\":\"int\",\"val",
        "[1, 2, 3]",
        "{\"format\":1,\"entries\":5}",
        "{\"entries\":[{\"key\":\"\xff\",\"type\":\"string\",\"value\":\"x\"}]}",
    };
    for (const auto& text : corrupt) {
        WriteFile(File(), text);
        Restart();
        // Opened before HasKey, because that call triggers the load and with it the one expected
        // error.
        ScopedLogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << text;
        EXPECT_EQ(log->Count(LogType::Error), 1u) << text;
        // The damaged bytes are kept unchanged, and a later damaged file replaces the copy from
        // the round before.
        EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt"), text);

        // The store works on: a save writes a clean file.
        PlayerPrefs::SetInt("a", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 1) << text;
    }
}

TEST_F(PrefsTest, MalformedEntriesAreSkippedAndTheRestLoads) {
    WriteFile(File(), R"({"format":1,"entries":[
        {"key":"good","type":"int","value":1},
        {"key":"wrong type","type":"int","value":"one"},
        {"key":"too big","type":"int","value":9999999999},
        {"key":"no type","value":1},
        {"type":"string","value":"no key"},
        {"key":"odd hex","type":"string","value_hex":"abc"},
        {"key":"also good","type":"string","value":"yes"}]})");
    // Five of the seven entries are bad. 9999999999 is above the 32-bit maximum of 2147483647, and
    // "abc" has an odd number of hex digits, so it cannot be split into whole bytes.
    ScopedLogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("also good"), "yes");
    // Only four keys can be asked for, since the fifth bad entry has no key.
    for (const char* key : {"wrong type", "too big", "no type", "odd hex"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    }
    // One warning for each skipped entry. The absence of errors shows that the file as a whole was
    // not treated as damaged.
    EXPECT_EQ(log->Count(LogType::Warning), 5u);
    EXPECT_EQ(log->Count(LogType::Error), 0u);
}

TEST_F(PrefsTest, FailedSaveReportsAndKeepsTheChanges) {
    // A file where the folder should be: no write can succeed.
    WriteFile(dir_ / "blocked", "file");
    {
        ScopedLogCapture log;
        // The path names a regular file, so no prefs.json can be created below it.
        Application::SetPersistentDataPath((dir_ / "blocked").string());
        PlayerPrefs::SetInt("kept", 1);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_GE(log->Count(LogType::Error), 1u);
        EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    }
    // Once the folder is usable the pending change is written.
    fs::remove(dir_ / "blocked");
    fs::create_directories(dir_ / "blocked");
    // Nothing was set again since the failed save, so the value reaches the file only if that
    // failure left the change marked as pending.
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
}

TEST_F(PrefsTest, ChangingThePersistentFolderFlushesTheOldStore) {
    PlayerPrefs::SetString("where", "first");
    fs::path second = dir_ / "second";
    Application::SetPersistentDataPath(second.string());
    // The new folder has its own store; values do not move along with the path.
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    EXPECT_EQ(PlayerPrefs::FilePath(), (second / "prefs.json").string());
    PlayerPrefs::SetString("where", "second");
    ASSERT_TRUE(PlayerPrefs::Save());

    Application::SetPersistentDataPath(dir_.string());
    // The test never saved this value itself, so the change of folder must have preserved it.
    EXPECT_EQ(PlayerPrefs::GetString("where"), "first");
}

TEST_F(PrefsTest, ConcurrentUseFromWorkersLosesNothing) {
    constexpr int kThreads = 4, kKeys = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs. Its
        // number starts each key, as in "2/17", so no two threads write the same key and a thread
        // can check its own value at once.
        threads.emplace_back([t] {
            for (int i = 0; i < kKeys; ++i) {
                std::string key = std::to_string(t) + "/" + std::to_string(i);
                PlayerPrefs::SetInt(key, i);
                EXPECT_EQ(PlayerPrefs::GetInt(key, -1), i);
                // Saves at i = 0, 50, up to 250, so 6 per thread and 24 in all, overlapping with
                // writes from the other threads.
                if (i % 50 == 0) PlayerPrefs::Save();
            }
        });
    }
    // The final save may only run once the writers are done, or it could miss their last keys.
    for (auto& th : threads) th.join();
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kKeys; ++i) {
            // -1 is never stored, so it marks a lost key. The fatal check stops at the first loss
            // instead of reporting up to 1200.
            ASSERT_EQ(PlayerPrefs::GetInt(std::to_string(t) + "/" + std::to_string(i), -1), i);
        }
    }
}

}  // namespace

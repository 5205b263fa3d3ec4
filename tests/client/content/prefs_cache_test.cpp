/*
 * Checks, against real files and the real preference store, the key-tracking preference wrapper,
 * the cache-folder deletion, the file cache and the list of unload blockers. The fixture gives a
 * test its own folder under the system's temporary directory and points the engine's persistent
 * path at it. Preferences and blockers are reached through static calls, so they would outlive a
 * test; set-up resets them before the body runs. Many checks write through one layer and read
 * through the other, so that the wrapper's list is compared with what the engine's store really
 * holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/content/resource/AsyncHandler.h"
#include "client/content/resource/FileCacheManager.h"
#include "client/content/resource/KrelCacheManager.h"
#include "client/content/resource/KrelPlayerPrefs.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace fs = std::filesystem;
using namespace KrelGame::Resource;

namespace {

// Binary mode keeps line ends and byte-order marks as they are on disk. A file that cannot be
// opened reads as an empty string, so a match with non-empty text also proves that the file
// exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An output stream does not create folders, so the parents are made first. The temporary stream
// closes at the end of the statement, which puts the text on disk before the caller goes on;
// existing content is replaced.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh persistent folder and preference store per test.
class PrefsCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests of one process
        // apart: process 4242 running ClearAllDeletesEverything uses
        // krel_prefs_cache_4242_ClearAllDeletesEverything.
        root_ = fs::temp_directory_path() /
                ("krel_prefs_cache_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped before its tear-down may have left a folder of the same name, as
        // process ids are reused.
        fs::remove_all(root_);
        fs::create_directories(root_ / "persistent");
        engine::Application::SetPersistentDataPath((root_ / "persistent").string());
        engine::PlayerPrefs::ResetForTests();
        KrelPlayerPrefs::DeleteAll();  // forgets a list read by an earlier test
        AsyncHandler::Clear();
    }
    void TearDown() override {
        engine::PlayerPrefs::ResetForTests();
        engine::Application::ResetForTests();
        fs::remove_all(root_);
    }
    std::string Persistent() const { return (root_ / "persistent").string(); }
    std::vector<std::string> StoredList() const {
        auto text = engine::PlayerPrefs::GetString(KrelPlayerPrefs::KREL_PLAYER_PREFS_KEYS, "<none>");
        if (text == "<none>") return {"<none>"};
        return nlohmann::json::parse(text).get<std::vector<std::string>>();
    }
    fs::path root_;
};

}  // namespace

TEST_F(PrefsCacheTest, TrackedKeysAreDeletedAndOthersKept) {
    KrelPlayerPrefs::SetString("LoginNoticeVersion", "1.0");
    KrelPlayerPrefs::SetString("LoginNoticeVersion", "1.1");
    KrelPlayerPrefs::SetInt("LoginNoticeDataTimeTick", 5);
    KrelPlayerPrefs::SetString("cached_install_version", "1.2.3", true);
    KrelPlayerPrefs::SetFloat("volume", 0.5f);
    engine::PlayerPrefs::SetString("KrelGame.SavedLanguageType", "Chinese");  // not through the tracker

    // Four keys went through the wrapper but three are listed, in the order of their first set.
    // The repeated LoginNoticeVersion appears once, and the third argument of true kept
    // cached_install_version out, which is why that key survives DeleteAll below.
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"LoginNoticeVersion", "LoginNoticeDataTimeTick", "volume"}));
    EXPECT_EQ(KrelPlayerPrefs::GetCachedKeys(), StoredList());
    EXPECT_EQ(KrelPlayerPrefs::GetString("LoginNoticeVersion", "x"), "1.1");
    EXPECT_FLOAT_EQ(KrelPlayerPrefs::GetFloat("volume", 0), 0.5f);

    KrelPlayerPrefs::DeleteAll();
    EXPECT_EQ(KrelPlayerPrefs::GetString("LoginNoticeVersion", "gone"), "gone");
    EXPECT_EQ(KrelPlayerPrefs::GetInt("LoginNoticeDataTimeTick", -1), -1);
    EXPECT_FALSE(KrelPlayerPrefs::HasKey("volume"));
    // The list is itself a preference and goes together with the keys it names.
    EXPECT_FALSE(KrelPlayerPrefs::HasKey(KrelPlayerPrefs::KREL_PLAYER_PREFS_KEYS));
    EXPECT_EQ(KrelPlayerPrefs::GetString("cached_install_version"), "1.2.3");
    EXPECT_EQ(engine::PlayerPrefs::GetString("KrelGame.SavedLanguageType"), "Chinese");

    // The next set starts a new list.
    KrelPlayerPrefs::SetInt("a", 1);
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"a"}));
}

TEST_F(PrefsCacheTest, DeleteKeyRemovesFromListOnlyWhenAsked) {
    KrelPlayerPrefs::SetString("a", "1");
    KrelPlayerPrefs::SetString("b", "2");
    // With false the value goes but the name stays, so the list may name keys that have no value;
    // readers of the list must allow for that.
    KrelPlayerPrefs::DeleteKey("a", false);
    EXPECT_FALSE(KrelPlayerPrefs::HasKey("a"));
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"a", "b"}));
    KrelPlayerPrefs::DeleteKey("b", true);
    EXPECT_FALSE(KrelPlayerPrefs::HasKey("b"));
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"a"}));
    KrelPlayerPrefs::DeleteKey("never-set", true);  // untracked: list unchanged
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"a"}));
}

TEST_F(PrefsCacheTest, ListStoredEarlierIsReadWhenFirstNeeded) {
    // As left by an earlier run of the program.
    engine::PlayerPrefs::SetString("x", "1");
    engine::PlayerPrefs::SetString("y", "2");
    engine::PlayerPrefs::SetString("z", "3");
    // The list names x and y but not z, so z shows that DeleteAll follows the list and not the
    // contents of the store.
    engine::PlayerPrefs::SetString(KrelPlayerPrefs::KREL_PLAYER_PREFS_KEYS, "[\"x\", \"y\"]");
    engine::PlayerPrefs::Save();
    // This stands in for a restart. The values have to be saved first, because the checks below
    // rely on their coming back after the reset.
    engine::PlayerPrefs::ResetForTests();

    // The first set has to read the stored list before it appends. Were it to start from nothing,
    // the list would become ["w"], and x and y would survive DeleteAll.
    KrelPlayerPrefs::SetString("w", "4");
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"x", "y", "w"}));
    KrelPlayerPrefs::DeleteAll();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("x"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("y"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("w"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("z"), "3");
}

TEST_F(PrefsCacheTest, MalformedListReadsAsEmptyWithAnError) {
    // Apart from text that does not parse, these are valid JSON of the wrong shape. One bad
    // element spoils the whole list: ["a", null] does not yield "a".
    for (const char* bad : {"{not json", "{\"a\":1}", "[1,2]", "[\"a\", null]", "\"a\"", ""}) {
        SCOPED_TRACE(bad);
        // The wrapper must hold no list in memory when the bad text goes straight into the store,
        // or GetCachedKeys could answer without reading it.
        KrelPlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetString("a", "kept");
        engine::PlayerPrefs::SetString(KrelPlayerPrefs::KREL_PLAYER_PREFS_KEYS, bad);
        engine::ScopedLogCapture cap;
        EXPECT_TRUE(KrelPlayerPrefs::GetCachedKeys().empty());
        EXPECT_EQ(cap->Count(engine::LogType::Error), 1u);
        // The tracker goes on: the bad list is replaced by a good one.
        KrelPlayerPrefs::SetInt("b", 2);
        EXPECT_EQ(StoredList(), (std::vector<std::string>{"b"}));
        KrelPlayerPrefs::DeleteAll();
        // The bad list never brought "a" under tracking. The replacement names only "b", so
        // DeleteAll leaves "a" alone.
        EXPECT_EQ(engine::PlayerPrefs::GetString("a"), "kept");
    }
}

TEST_F(PrefsCacheTest, ClearAllDeletesEverything) {
    KrelPlayerPrefs::SetString("a", "1");
    KrelPlayerPrefs::SetString("keep", "1", true);
    engine::PlayerPrefs::SetInt("engine", 1);
    // Unlike DeleteAll, this also takes keys set with the third argument true and keys set
    // directly in the engine. The wrapper's own list is forgotten too: the next one is ["b"], not
    // ["a", "b"].
    KrelPlayerPrefs::ClearAll();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("keep"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("engine"));
    KrelPlayerPrefs::SetInt("b", 1);
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"b"}));
}

TEST_F(PrefsCacheTest, DeleteDirectoryRemovesTheTreeButNotWhatLinksPointAt) {
    const fs::path download = KrelCacheManager::GetRootPath();
    EXPECT_EQ(download.string(), Persistent() + "/Download/");
    WriteFile(download / "FileList.json", "{}");
    WriteFile(download / "assets/Android/a.quorl3d", "bundle");
    WriteFile(download / "assets/Android/deep/b.quorl3d", "bundle");
    fs::create_directories(download / "empty");
    const fs::path outside = root_ / "outside";
    WriteFile(outside / "precious.txt", "keep me");
    // One link leads to a folder and the other to a file. The deletion has to remove the links
    // themselves; walking through the first would delete precious.txt.
    fs::create_directory_symlink(outside, download / "assets/link");
    fs::create_symlink(outside / "precious.txt", download / "file-link");

    KrelCacheManager::DeleteDirectory(download.string());
    EXPECT_FALSE(fs::exists(download));
    EXPECT_EQ(ReadFile(outside / "precious.txt"), "keep me");

    // A missing folder and an empty one.
    EXPECT_NO_THROW(KrelCacheManager::DeleteDirectory(download.string()));
    const fs::path lonely = fs::path(Persistent()) / "lonely";
    fs::create_directories(lonely);
    // An existing empty folder must report success, while for the missing one above only the
    // absence of an exception is checked.
    EXPECT_TRUE(KrelCacheManager::DeleteDirectory(lonely.string()));
    EXPECT_FALSE(fs::exists(lonely));
}

TEST_F(PrefsCacheTest, DeleteDirectoryRefusesOutsideAPersistentFolder) {
    const fs::path outside = root_ / "outside";
    WriteFile(outside / "precious.txt", "keep me");
    const std::string persistent = Persistent();
    struct Case {
        std::string persistent;
        std::string target;
    };
    // The second target starts with the persistent path as text but leaves it through "..", so
    // comparing prefixes is not enough. In the third case "/" contains every absolute path, so a
    // root folder must not count as a persistent folder at all.
    for (const Case& c : {Case{persistent, outside.string()}, Case{persistent, persistent + "/../outside"},
                          Case{"/", outside.string()}}) {
        engine::Application::SetPersistentDataPath(c.persistent);
        EXPECT_FALSE(KrelCacheManager::DeleteDirectory(c.target)) << c.persistent << " " << c.target;
        EXPECT_EQ(ReadFile(outside / "precious.txt"), "keep me");
    }
    engine::Application::SetPersistentDataPath(persistent);
}

TEST_F(PrefsCacheTest, FileCacheFoldersAndFiles) {
    auto& cache = FileCacheManager::Instance();
    const std::string folder = cache.GetFolderPath("screenshot");
    EXPECT_EQ(folder, Persistent() + "/screenshot");
    EXPECT_TRUE(fs::is_directory(folder));

    const std::string file = cache.GetFilePath("notes", "day1");
    // Asking for a path also creates an empty file, with .txt added to the name. The double slash
    // is part of the returned text, and the comparison is by string, so tidying the path would
    // fail here.
    EXPECT_EQ(file, Persistent() + "/notes//day1.txt");
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);

    // This variant takes a full folder path and a file name with its own extension, so nothing is
    // appended.
    const std::string byFolder = cache.GetFilePathByFolderPath(Persistent() + "/other", "a.dat");
    EXPECT_EQ(byFolder, Persistent() + "/other/a.dat");
    EXPECT_TRUE(fs::is_regular_file(byFolder));

    // Existing content is not touched by asking for the path again.
    cache.WriteContent(file, "héllo");
    EXPECT_EQ(cache.GetFilePath("notes", "day1"), file);
    EXPECT_EQ(ReadFile(file), "héllo");  // UTF-8, no byte-order mark
    EXPECT_FALSE(fs::exists(file + ".tmp"));

    cache.WriteContent(file, "line one\r\nline two\nthree\rfour\n");
    // Line breaks of all three kinds are dropped without a space in their place: "line one", "line
    // two", "three" and "four" run together.
    EXPECT_EQ(cache.GetContent(file), "line oneline twothreefour");
    WriteFile(Persistent() + "/notes/bom.txt", "\xEF\xBB\xBFtext\n");
    EXPECT_EQ(cache.GetContent(Persistent() + "/notes/bom.txt"), "text");
    EXPECT_THROW(cache.GetContent(Persistent() + "/notes/missing.txt"), std::exception);
    // A write that cannot land leaves neither a torn file nor its temporary.
    fs::create_directories(Persistent() + "/w/dir.txt/inner");
    // A non-empty folder stands where the file should go, so the finished temporary file cannot
    // take its place.
    EXPECT_THROW(cache.WriteContent(Persistent() + "/w/dir.txt", "x"), std::exception);
    EXPECT_FALSE(fs::exists(Persistent() + "/w/dir.txt.tmp"));
    EXPECT_TRUE(fs::exists(Persistent() + "/w/dir.txt/inner"));

    cache.GetFolderPath("notes/b");
    cache.GetFolderPath("notes/a");
    // The folders were made as b, then a, but come back sorted, as bare names and without the
    // files that lie beside them.
    EXPECT_EQ(cache.GetChildFolders("notes"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(cache.GetChildFolders("nowhere").has_value());

    cache.DeleteFile("notes", "day1");
    EXPECT_FALSE(fs::exists(Persistent() + "/notes/day1.txt"));
    EXPECT_NO_THROW(cache.DeleteFile("notes", "day1"));

    WriteFile(Persistent() + "/notes/a/deep/x.txt", "x");
    cache.DeleteFolder("notes");
    EXPECT_FALSE(fs::exists(Persistent() + "/notes"));
    EXPECT_TRUE(fs::exists(Persistent() + "/screenshot"));
}

TEST_F(PrefsCacheTest, FileCacheRefusesPathsOutsideThePersistentFolder) {
    auto& cache = FileCacheManager::Instance();
    const fs::path outside = root_ / "outside";
    WriteFile(outside / "precious.txt", "keep me");
    engine::PlayerPrefs::SetString("p", "v");
    engine::PlayerPrefs::Save();
    // The link lies inside the persistent folder by name but leads out of it, so a check of the
    // path's text alone would accept "escape".
    fs::create_directory_symlink(outside, Persistent() + "/escape");

    // The name "a/../../outside" goes into a, back to the persistent folder, up to the test's root
    // and then into outside. The name "." is the persistent folder itself, which must not be
    // deleted either.
    for (const char* name : {"", ".", "..", "../outside", "/tmp", "a/../../outside", "escape"}) {
        SCOPED_TRACE(name);
        engine::ScopedLogCapture cap;
        cache.DeleteFolder(name);
        cache.DeleteFile(name, "precious");
        EXPECT_EQ(cache.GetFolderPath(name), "");
        EXPECT_FALSE(cache.GetChildFolders(name).has_value());
        EXPECT_EQ(cache.GetFilePath(name, "x"), "");
        // Five calls are made per name, and each is expected to log at least one error.
        EXPECT_GE(cap->Count(engine::LogType::Error), 5u);
    }
    EXPECT_EQ(cache.GetFilePath("ok", "../../../outside/precious"), "");
    // Methods that return a path signal refusal with an empty string, while reading and writing by
    // full path throw.
    EXPECT_THROW(cache.WriteContent((outside / "precious.txt").string(), "lost"), std::invalid_argument);
    EXPECT_THROW(cache.GetContent((outside / "precious.txt").string()), std::invalid_argument);
    EXPECT_THROW(cache.WriteContent(Persistent() + "/escape/precious.txt", "lost"), std::invalid_argument);

    EXPECT_EQ(ReadFile(outside / "precious.txt"), "keep me");
    EXPECT_TRUE(fs::exists(engine::PlayerPrefs::FilePath()));
}

TEST_F(PrefsCacheTest, UnloadBlockersAskedInOrderFirstKeyWins) {
    struct Blocker : IAsyncHandler {
        bool answer = true;
        int asked = 0;
        bool CanUnload() override {
            ++asked;
            return answer;
        }
    };
    EXPECT_TRUE(AsyncHandler::CanUnload());
    auto a = std::make_shared<Blocker>(), b = std::make_shared<Blocker>(), c = std::make_shared<Blocker>();
    AsyncHandler::Add(1, a);
    AsyncHandler::Add(1, c);  // same key: the first stays
    AsyncHandler::Add(2, b);
    EXPECT_TRUE(AsyncHandler::CanUnload());
    EXPECT_EQ(c->asked, 0);
    a->answer = false;
    EXPECT_FALSE(AsyncHandler::CanUnload());
    // The one count comes from the earlier call in which both agreed; the refusal by a ended the
    // round before b was reached.
    EXPECT_EQ(b->asked, 1);  // not asked after the first refusal
    a->answer = true;
    b->answer = false;
    EXPECT_FALSE(AsyncHandler::CanUnload());
    AsyncHandler::Clear();
    EXPECT_TRUE(AsyncHandler::CanUnload());
}

// A blocker that is gone is skipped and dropped, never read (the sanitizers
// would report a read), and its key can be taken again.
TEST_F(PrefsCacheTest, DestroyedUnloadBlockersAreSkippedAndDropped) {
    struct Blocker : IAsyncHandler {
        bool CanUnload() override { return false; }
    };
    struct BlockerComponent : engine::Behaviour, IAsyncHandler {
        bool CanUnload() override { return false; }
    };
    auto plain = std::make_shared<Blocker>();
    AsyncHandler::Add(1, plain);
    engine::GameObject* go = engine::GameObject::Create("blocker");
    // This blocker belongs to its game object and not to a shared pointer, so the list has to
    // notice the end of an engine object as well.
    AsyncHandler::Add(2, go->AddComponent<BlockerComponent>());
    EXPECT_FALSE(AsyncHandler::CanUnload());
    EXPECT_EQ(AsyncHandler::Count(), 2u);

    // The list must not keep the blocker alive: with an owning reference it would survive this
    // line and the count below would stay at 2.
    plain.reset();
    EXPECT_FALSE(AsyncHandler::CanUnload()) << "the component still blocks";
    // The count is read after CanUnload, the call in which entries of vanished blockers are
    // dropped.
    EXPECT_EQ(AsyncHandler::Count(), 1u);
    engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(AsyncHandler::CanUnload());
    EXPECT_EQ(AsyncHandler::Count(), 0u);

    auto again = std::make_shared<Blocker>();
    AsyncHandler::Add(1, again);
    EXPECT_FALSE(AsyncHandler::CanUnload()) << "the freed key takes a new blocker";
    AsyncHandler::Clear();
}

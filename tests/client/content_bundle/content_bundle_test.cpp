/*
 * Runs the bundle file table's start-up and updates inside a temporary folder tree, with an HTTP
 * server that offers lists from another folder. Tests put a packaged list, a saved table and
 * server lists on disk first, because initialization reads them, then step frames until the table
 * ends or pauses. They judge the outcome by the table's answers, the JSON it saves, the log lines
 * and the reports sent to the receiver. Runs expected to finish use InitializeAndWait; those
 * expected to pause or fail call Initialize themselves and watch the `ended` flag and the reports.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BundleFixture.h"
#include "client/content/assetbundle/Utility.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/TextAsset.h"
#include "tools/packer/lib/BundlePacker.h"

using namespace bundletest;
using nlohmann::ordered_json;

namespace {

// Names and bundle bytes come from the real packer here, so this checks that packer and client
// agree, where the other tests use hand-written entries.
TEST_F(BundleFixture, FirstRunBuildsThePackagedTableAndReadsXorCopiesUnderTheirInternalNames) {
    krel::test::TempDir sources("krel-bundle-src-");
    sources.Write("ui/main.txt", "main text");
    sources.Write("common/base.txt", "base text");
    auto description = nlohmann::json::parse(R"({
      "platform": "Android", "xorKey": 173, "nameKey": "k3y",
      "bundles": [
        { "name": "ui_main", "dependencies": ["common"], "assets": [ { "file": "ui/main.txt" } ] },
        { "name": "common", "downloadLevel": 1, "assets": [ { "file": "common/base.txt" } ] } ] })");
    const fs::path out = root.path() / "pack";
    auto result = krel::packer::BundlePacker(krel::packer::PackDescription::Parse(description), sources.str(),
                                             out.string())
                      .Pack();
    fs::copy(out / "packaged", root.path() / "packaged", fs::copy_options::recursive);
    // overwrite_existing matters if the server folder already holds a file of the same name:
    // without it fs::copy reports an error instead of replacing that file.
    fs::copy(out / "server", root.path() / "server", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Both values repeat xorKey and nameKey from the pack description. They have to stay equal,
    // since the client works on files the packer wrote with them.
    locator->config->XORKey = 173;
    locator->config->DESKey = "k3y";

    ASSERT_TRUE(InitializeAndWait());
    auto saved = SavedTable();
    ASSERT_EQ(saved.size(), result.files.size());
    for (auto& [name, rec] : saved.items()) {
        // Built from the packaged list and saved before the merge: every record packaged.
        EXPECT_EQ(rec["inAppAssetMark"], 0) << name;
        EXPECT_EQ(rec["internalName"], result.internalNames.at(name)) << name;
        // A packaged record loads under its internal name, which is also the file name checked in
        // the packaged folder further down.
        EXPECT_EQ(rec["LoadName"], result.internalNames.at(name)) << name;
        // The two download fields belong to the server's side of a record, so they must be absent
        // from a table saved before the server list is merged.
        EXPECT_FALSE(rec.contains("downloadMD5")) << name;
        EXPECT_FALSE(rec.contains("downloadHash")) << name;
    }
    // The server carries the same bundles, so they stay packaged.
    auto& table = Table();
    EXPECT_FALSE(table.IsABNeedDownload("ui_main.quorl3d"));
    auto path = table.GetAssetBundlePath("ui_main.quorl3d");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, AssetBundleDefine::SPath_Url() + result.internalNames.at("ui_main.quorl3d"));
    auto stored = ReadFile(*path);
    // XOR with one key undoes itself (b ^ 173 ^ 173 == b), so the encrypting call also turns the
    // stored bytes back into a loadable bundle.
    auto plain = Utility::EncryptBuff(std::span(reinterpret_cast<const uint8_t*>(stored.data()), stored.size()), 173);
    auto* bundle = engine::AssetBundle::LoadFromMemory(plain);
    ASSERT_NE(bundle, nullptr);
    auto* text = bundle->LoadAsset<engine::TextAsset>("main.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "main text");
    bundle->Unload(true);
    // Here `common` has downloadLevel 1. The maintenance test, whose one bundle has level 0,
    // expects false.
    EXPECT_TRUE(table.IsDivideAssetBundle());
    EXPECT_TRUE(fs::exists(Download() / "DownloadFileList.json"));
    EXPECT_TRUE(fs::exists(Download() / "AssetBundleManifest.json"));
}

// One row of the decision summary. `situation` becomes the test's name, and `mark` is the expected
// inAppAssetMark: 0 for a packaged record, 1 for one that belongs to the download folder.
struct DecisionCase {
    const char* situation;
    const char* name;
    bool downloadsOn;
    int mark;
    // Kept apart from `mark` because the two can disagree: with downloads off, a record marked 1
    // is still read from the packaged folder.
    bool fromDownloadFolder;
    bool needsDownload;
};

class DecisionTable : public BundleFixture, public ::testing::WithParamInterface<DecisionCase> {};

// Merges three sources: the packaged list, the previous run's table and the server list. For
// changed.quorl3d the table holds h2 and the server h2x, so the mark turns to 1 and a download is
// needed; same.quorl3d has h1 on both sides and stays packaged.
TEST_P(DecisionTable, ReadPathAndNeedForDownloadFollowTheDecisionSummary) {
    const DecisionCase& c = GetParam();
    ordered_json packaged = {{"same.quorl3d", Entry("same.quorl3d", "h1", "m1")},
                             {"changed.quorl3d", Entry("changed.quorl3d", "h2", "m2")},
                             {"gone.quorl3d", Entry("gone.quorl3d", "h6", "m6")}};
    WritePackagedList(packaged);
    // The previous run's table: two bundles downloaded then.
    ordered_json previous = {{"same.quorl3d", Record("same.quorl3d", "h1", 0)},
                             {"changed.quorl3d", Record("changed.quorl3d", "h2", 0)},
                             {"gone.quorl3d", Record("gone.quorl3d", "h6", 0)},
                             {"kept.quorl3d", Record("kept.quorl3d", "h4", 1)},
                             {"deleted.quorl3d", Record("deleted.quorl3d", "h5", 1)}};
    WriteFile(Download() / "LocalFileDict.json", previous.dump(2));
    // Only kept.quorl3d gets a file. deleted.quorl3d has the same kind of record and a matching
    // hash, so the missing file alone makes it need a download. The text written here has nothing
    // to do with the listed md5 m4, and the row still expects no download.
    WriteFile(Download() / "kept.quorl3d", "downloaded earlier");
    // gone.quorl3d is left out on purpose and new.quorl3d exists only here, which covers a bundle
    // known to one side alone.
    WriteServerList({{"same.quorl3d", Entry("same.quorl3d", "h1", "m1")},
                     {"changed.quorl3d", Entry("changed.quorl3d", "h2x", "m2x")},
                     {"new.quorl3d", Entry("new.quorl3d", "h3", "m3")},
                     {"kept.quorl3d", Entry("kept.quorl3d", "h4", "m4")},
                     {"deleted.quorl3d", Entry("deleted.quorl3d", "h5", "m5")}});
    WriteServerManifest();
    // Has to be set before initialization. Compared with the rows that have downloads on, only the
    // folder changes: changed.quorl3d keeps mark 1 and still counts as needing a download, but its
    // path points to the packaged folder.
    if (!c.downloadsOn) locator->config->selectDownloadMode = DownloadABMode::DontDownloadAB;

    ASSERT_TRUE(InitializeAndWait());
    auto& table = Table();
    auto info = table.GetABFileInfo(c.name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->inAppAssetMark, c.mark);
    const std::string folder = c.fromDownloadFolder ? AssetBundleDefine::DPath_Url() : AssetBundleDefine::SPath_Url();
    EXPECT_EQ(table.GetAssetBundlePath(c.name), folder + info->LoadName());
    EXPECT_EQ(table.IsABNeedDownload(c.name), c.needsDownload);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DecisionTable,
    ::testing::Values(DecisionCase{"packaged, unchanged", "same.quorl3d", true, 0, false, false},
                      DecisionCase{"packaged, changed", "changed.quorl3d", true, 1, true, true},
                      DecisionCase{"new on the server", "new.quorl3d", true, 1, true, true},
                      DecisionCase{"downloaded, unchanged", "kept.quorl3d", true, 1, true, false},
                      DecisionCase{"downloaded, file deleted", "deleted.quorl3d", true, 1, true, true},
                      DecisionCase{"not on the server", "gone.quorl3d", true, 0, false, false},
                      DecisionCase{"downloads off, changed", "changed.quorl3d", false, 1, false, true},
                      DecisionCase{"downloads off, downloaded", "kept.quorl3d", false, 1, false, false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "packaged,
        // changed" becomes "packaged__changed". Names must also be unique, so two situations may
        // not differ in punctuation alone.
        std::string s = info.param.situation;
        // The cast in the loop is needed because std::isalnum is undefined for negative char
        // values.
        for (auto& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

// Shares one server list with levels 0, 1 and 2, a video, and two names that are not bundles.
// Tests call Prepare before initialization; it is not part of SetUp.
class ListedTable : public BundleFixture {
protected:
    void Prepare() {
        // Packaged hash ha against the server's ha2 makes a.quorl3d start out as needing a
        // download.
        WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
        WriteServerList({{"a.quorl3d", Entry("a.quorl3d", "ha2", "md5lower", 0)},
                         {"b.quorl3d", Entry("b.quorl3d", "hb", "mb", 1)},
                         {"c.quorl3d", Entry("c.quorl3d", "hc", "mc", 2)},
                         {"clip.mp4", Entry("clip.mp4", "hv", "mv", 2)},
                         {"notes.txt", Entry("notes.txt", "hn", "mn", 0)},
                         {"AssetBundleManifest.json", Entry("AssetBundleManifest.json", "hm", "mm", 0)}});
        WriteServerManifest();
    }
};

TEST_F(ListedTable, UpdateComparesTheMd5ExactlyAndMovesTheRecordToTheDownloadFolder) {
    Prepare();
    ASSERT_TRUE(InitializeAndWait());
    auto& table = Table();
    // Same letters in another case: the md5 is compared as exact text, and a refusal leaves the
    // record as it was, still needing a download.
    EXPECT_FALSE(table.UpdateABFileDict("a.quorl3d", "MD5LOWER"));
    EXPECT_TRUE(Log().Has("[AssetBundleFileManager]下载的文件:a.quorl3d,md5错误，服务器Filelist的md5：md5lower，下载的文件md5：MD5LOWER"));
    EXPECT_TRUE(table.IsABNeedDownload("a.quorl3d"));
    // A name absent from the list is refused with its own log line, and no record is added for it
    // by this test.
    EXPECT_FALSE(table.UpdateABFileDict("zzz.quorl3d", "x"));
    EXPECT_TRUE(Log().Has("[AssetBundleFileManager]FileList里没有这个ab包：zzz.quorl3d"));
    EXPECT_TRUE(table.UpdateABFileDict("a.quorl3d", "md5lower"));
    EXPECT_FALSE(table.IsABNeedDownload("a.quorl3d"));
    // An accepted md5 copies the server's hash into localHash (ha becomes ha2), which is why the
    // bundle stops needing a download.
    EXPECT_EQ(table.GetABFileInfo("a.quorl3d")->localHash, "ha2");
    // The record was changed in memory; saving first lets SavedTable check what the next run would
    // load.
    table.SaveLocalFileDict();
    auto saved = SavedTable();
    EXPECT_EQ(saved["a.quorl3d"]["inAppAssetMark"], 1);
    EXPECT_EQ(saved["a.quorl3d"]["LoadName"], "a.quorl3d");
}

TEST_F(ListedTable, DownloadListsByLevelAreCappedAndKeepTheListOrder) {
    Prepare();
    ASSERT_TRUE(InitializeAndWait());
    auto& table = Table();
    EXPECT_TRUE(table.IsDivideAssetBundle());
    EXPECT_EQ(table.MaxDivideResLevel(), 2);
    // Empties the log so that the checks below can only match lines written by these calls.
    Log().Clear();
    // Names that are not bundles (the manifest, a plain file) are never listed.
    EXPECT_EQ(table.GetDownloadFileList(0, 5),
              (std::vector<std::string>{"a.quorl3d", "b.quorl3d", "c.quorl3d", "clip.mp4"}));
    EXPECT_TRUE(Log().Has("[资源下载]5>2,请检查传递的参数是否正确"));
    // With one argument the number is the highest level, counted from 0: level 1 gives a (0) and b
    // (1) but not c (2).
    EXPECT_EQ(table.GetDownloadFileList(1), (std::vector<std::string>{"a.quorl3d", "b.quorl3d"}));
    // A start level above the highest one gives an empty list and a log line, not an error.
    EXPECT_TRUE(table.GetDownloadFileList(3, 2).empty());
    EXPECT_TRUE(Log().Has("[资源下载模块]3>2起始下载资源级别超过最大下载资源级别"));
    EXPECT_EQ(table.GetABDownloadLevel("c.quorl3d"), 2);
    // An unknown name also answers 0, the same as a real level 0, so only the log line tells the
    // two apart.
    EXPECT_EQ(table.GetABDownloadLevel("none.quorl3d"), 0);
    EXPECT_TRUE(Log().Has("fileInfoDict中不存在none.quorl3d资源"));
}

// During maintenance the table rests on the packaged list alone. ConfigUpdateEnd must still turn
// true, or code waiting for it would never go on.
TEST_F(BundleFixture, MaintenanceFetchesNoListAndStillEnds) {
    WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    locator->isServerMaintenanceDuring = true;
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Log().Has("[AssetBundle模块]服务器维护中，不会下载FileList.json和AssetBundleManifest.json"));
    EXPECT_FALSE(Table().IsDivideAssetBundle());
    EXPECT_FALSE(Table().IsABNeedDownload("a.quorl3d"));
    EXPECT_TRUE(Table().ConfigUpdateEnd());
}

TEST_F(BundleFixture, AnUnparsableServerListPausesReportsAndIsFetchedAgainAfterContinue) {
    WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    WriteFile(ServerDir() / "FileList.json", "{ not json");
    WriteServerManifest();
    // Called directly because a paused step never reaches the end callback; the report is what the
    // test waits for.
    AssetBundleManager::Initialize(locator, [this] { ended = true; });
    ASSERT_TRUE(StepUntil([&] { return !locator->receiver.reports.empty(); }));
    EXPECT_EQ(locator->receiver.reports.front(),
              std::make_pair(EmAbExceptionType::NetworkError, std::string("FileList.json")));
    // Pins the number behind the enumerator, so reordering the enum fails here.
    EXPECT_EQ(int(EmAbExceptionType::NetworkError), 4);
    EXPECT_TRUE(Log().HasPart("[AssetBundleFileManager]解析下载的Filelist失败，可能是文件损坏，点击确定后重新下载"));
    auto& table = Table();
    EXPECT_EQ(table.NowStep(), ABFileManagerInitStep::DownloadFileList);
    EXPECT_EQ(table.NowState(), ABFileManagerInitStepState::Pause);
    // Extra frames show that the pause holds until Continue is called.
    engine::FrameLoop::Instance().StepFrames(5, 0);
    EXPECT_FALSE(ended);
    // Baseline for the count after Continue, which must grow by exactly one.
    const size_t fetched = server.RequestCount("/cdn1/Android/FileList.json");

    // The readable list has to be in place before Continue, since that call leads to a new fetch.
    WriteServerList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    table.Continue();
    ASSERT_TRUE(StepUntil([&] { return ended; }));
    EXPECT_EQ(server.RequestCount("/cdn1/Android/FileList.json"), fetched + 1);
    EXPECT_TRUE(table.ConfigUpdateEnd());
}

TEST_F(BundleFixture, AFailedListDownloadPausesAndReportsTheFile) {
    WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    // Nothing on the server: every base URL answers 404.
    AssetBundleManager::Initialize(locator, [this] { ended = true; });
    // A list missing from all base URLs is reported as TimeOut, whereas a list that arrives but
    // cannot be parsed is a NetworkError.
    ASSERT_TRUE(StepUntil([&] { return !locator->receiver.reports.empty(); }));
    EXPECT_EQ(locator->receiver.reports.front(),
              std::make_pair(EmAbExceptionType::TimeOut, std::string("FileList.json")));
    EXPECT_TRUE(Log().Has("[DownloadFileStep]下载FileList.json超时"));
    EXPECT_EQ(Table().NowState(), ABFileManagerInitStepState::Pause);
    EXPECT_FALSE(ended);
}

TEST_F(BundleFixture, AnEmptyBaseUrlListFailsTheListFetchAsANetworkError) {
    WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    locator->downloadPath.clear();
    AssetBundleManager::Initialize(locator, [this] { ended = true; });
    // Three frames are enough, as there is no URL to wait for.
    engine::FrameLoop::Instance().StepFrames(3, 0);
    // Asserted, not just expected, because front() on an empty container is undefined.
    ASSERT_FALSE(locator->receiver.reports.empty());
    EXPECT_EQ(locator->receiver.reports.front(),
              std::make_pair(EmAbExceptionType::NetworkError, std::string("FileList.json")));
    EXPECT_EQ(Table().NowState(), ABFileManagerInitStepState::Pause);
}

TEST_F(BundleFixture, BadBundleNamesNeverReachTheDisk) {
    WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    // Covers a leading parent step, an absolute path, a backslash, a parent step in mid-path and
    // the empty name.
    const std::vector<std::string> bad = {"../x.quorl3d", "/etc/x.quorl3d", "a\\b.quorl3d", "ui/../../y.quorl3d", ""};
    ordered_json list = {{"ui/a.quorl3d", Entry("ui/a.quorl3d", "hu", "mu", 0)}};
    // The bad names sit beside a valid one, which must survive: entries are dropped singly and the
    // list as a whole is kept.
    for (const auto& name : bad) list[name] = Entry(name, "hx", "mx", 0);
    WriteServerList(list);
    WriteServerManifest();
    ASSERT_TRUE(InitializeAndWait());
    auto& table = Table();
    for (const auto& name : bad) {
        EXPECT_FALSE(table.FindABFileInfo(name)) << name;
        EXPECT_FALSE(table.IsABNeedDownload(name)) << name;
        EXPECT_TRUE(Log().Has("[AssetBundleFileManager]FileList里的包名不合法，已忽略：" + name)) << name;
        // The empty string stands for "no path", so a caller must check for it before writing.
        EXPECT_EQ(table.GetABSavePath(name), "") << name;
    }
    EXPECT_EQ(table.GetDownloadFileList(0, 0), (std::vector<std::string>{"ui/a.quorl3d"}));
    const std::string save = table.GetABSavePath("ui/a.quorl3d");
    EXPECT_EQ(save, (Download() / "ui" / "a.quorl3d").string());
    // After the save path is asked for, the parent folder of a nested name exists, so a file can
    // be written there directly.
    EXPECT_TRUE(fs::is_directory(Download() / "ui"));
    EXPECT_FALSE(fs::exists(root.path() / "persistent" / "Download" / "assets" / "x.quorl3d"));
    // Embedded NUL.
    EXPECT_FALSE(ABFileBaseMgr::IsSafeBundleName(std::string("a\0b", 3)));
    // Two dots inside a segment are allowed; only a segment that is exactly ".." climbs to the
    // parent.
    EXPECT_TRUE(ABFileBaseMgr::IsSafeBundleName("a..b.quorl3d"));
}

TEST_F(BundleFixture, ACorruptSavedTableIsRebuiltFromThePackagedList) {
    WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    // The outer closing brace is missing, so parsing fails.
    WriteFile(Download() / "LocalFileDict.json", "{\"a.quorl3d\": {\"size\": [1,2]}");
    // Keeps the server out of it, so the rebuilt record can only come from the packaged list.
    locator->isServerMaintenanceDuring = true;
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_TRUE(Log().HasPart("[AssetBundleFileManager]解析本地Filelist失败，可能是文件损坏，删除文件重新生成"));
    auto saved = SavedTable();
    ASSERT_TRUE(saved.contains("a.quorl3d"));
    EXPECT_EQ(saved["a.quorl3d"]["localHash"], "ha");
}

TEST_F(BundleFixture, AMissingPackagedListFailsTheStartStepEveryFrameWithAThrottledLine) {
    locator->isServerMaintenanceDuring = true;
    AssetBundleManager::Initialize(locator, [this] { ended = true; });
    // 20 frames of 0.1 add up to 2 and give one log line; the next 90 bring the total to 11 and
    // give just one more, though the step fails on every frame.
    engine::FrameLoop::Instance().StepFrames(20, 0.1);
    EXPECT_FALSE(ended);
    EXPECT_EQ(Log().CountPart("[AssetBundleFileManager]在Start出现错误"), 1u);
    EXPECT_TRUE(Log().HasPart("[AssetBundleFileManager]在Start出现错误: cannot read"));
    engine::FrameLoop::Instance().StepFrames(90, 0.1);
    EXPECT_EQ(Log().CountPart("[AssetBundleFileManager]在Start出现错误"), 2u);
    // The step runs again on the next frames and ends once the list is there.
    WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    EXPECT_TRUE(ended);
}

TEST_F(BundleFixture, PackageUpdateRefreshReturnsDownloadedBundlesAndDropsRemovedOnes) {
    locator->isServerMaintenanceDuring = true;
    WritePackagedList({{"back.quorl3d", Entry("back.quorl3d", "new-hb", "mb")},
                       {"stale.quorl3d", Entry("stale.quorl3d", "new-hs", "ms", 2)},
                       {"added.quorl3d", Entry("added.quorl3d", "ha", "ma")}});
    // Each record takes another route: `back` was downloaded and returns to the packaged copy,
    // `stale` is packaged with an old hash, `dropped` is no longer in the package, and the last
    // name points outside the download folder.
    ordered_json previous = {{"back.quorl3d", Record("back.quorl3d", "old-hb", 1)},
                             {"stale.quorl3d", Record("stale.quorl3d", "old-hs", 0)},
                             {"dropped.quorl3d", Record("dropped.quorl3d", "hd", 0)},
                             {"../evil.quorl3d", Record("../evil.quorl3d", "he", 0)}};
    WriteFile(Download() / "LocalFileDict.json", previous.dump(2));
    WriteFile(Download() / "dropped.quorl3d", "old copy");
    WriteFile(Download().parent_path() / "evil.quorl3d", "outside");
    ASSERT_TRUE(InitializeAndWait());

    ASSERT_TRUE(Table().RefreshLocalFileDictInfo(false));
    auto saved = SavedTable();
    EXPECT_EQ(saved["back.quorl3d"]["inAppAssetMark"], 0);
    EXPECT_EQ(saved["back.quorl3d"]["localHash"], "new-hb");
    EXPECT_EQ(saved["stale.quorl3d"]["localHash"], "new-hs");
    // The level is taken from the packaged list together with the hash.
    EXPECT_EQ(saved["stale.quorl3d"]["downloadLevel"], 2);
    EXPECT_EQ(saved["added.quorl3d"]["inAppAssetMark"], 0);
    EXPECT_FALSE(saved.contains("dropped.quorl3d"));
    EXPECT_FALSE(fs::exists(Download() / "dropped.quorl3d"));
    EXPECT_FALSE(saved.contains("../evil.quorl3d"));
    // The record goes, but its file must stay: deleting by that name would reach outside the
    // download folder.
    EXPECT_TRUE(fs::exists(Download().parent_path() / "evil.quorl3d"));

    fs::remove(Download() / "LocalFileDict.json");
    // Without a saved table there is nothing to refresh, so the call returns false and logs it.
    EXPECT_FALSE(Table().RefreshLocalFileDictInfo(false));
    EXPECT_TRUE(Log().Has("[强更包整理DownloadFileList]DownloadFileList文件不存在"));
}

TEST_F(BundleFixture, AProcessKilledWhileSavingLeavesThePreviousTableReadable) {
    ordered_json big;
    // 5000 records make each save long enough for the folder scan below to catch the temporary
    // file.
    for (int i = 0; i < 5000; ++i) {
        const std::string n = "bundle_" + std::to_string(i) + ".quorl3d";
        big[n] = Entry(n, "hash" + std::to_string(i), "md5" + std::to_string(i));
    }
    WritePackagedList(big);
    locator->isServerMaintenanceDuring = true;
    ASSERT_TRUE(InitializeAndWait(60));
    const std::string before = ReadFile(Download() / "LocalFileDict.json");

    // The child gets its own copy of the loaded table and saves it in an endless loop. It never
    // leaves that loop, so it cannot return into the test runner; SIGKILL ends it with no chance
    // to tidy up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) Table().SaveLocalFileDict();
    }
    // Kill it while a temporary copy is being written beside the table.
    bool sawTemp = false;
    // The bound makes the test fail through sawTemp instead of hanging if no temporary file ever
    // shows up.
    for (int i = 0; i < 200000 && !sawTemp; ++i)
        for (auto& e : fs::directory_iterator(Download()))
            if (e.path().filename().string().starts_with("LocalFileDict.json.tmp")) sawTemp = true;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(sawTemp);
    // The child writes the same records, so the text matches whether or not a save completed; only
    // a partly written table would differ.
    EXPECT_EQ(ReadFile(Download() / "LocalFileDict.json"), before);

    // A new table reads it without rebuilding.
    Log().Clear();
    // Dropping the manager forces the next initialization to load from disk.
    AssetBundleManager::fileManager.reset();
    ASSERT_TRUE(InitializeAndWait(60));
    EXPECT_FALSE(Log().HasPart("解析本地Filelist失败"));
    EXPECT_EQ(Table().RecordCount(), 5000u);
}

}  // namespace

// A server list over 64 MiB is refused with the list's own format error, whatever it holds.
TEST_F(BundleFixture, AServerListOverSixtyFourMiBGetsTheListsFormatError) {
    WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma", 0)}});
    // Valid JSON: only its size is wrong.
    std::string big = R"({"a.quorl3d": )" + Entry("a.quorl3d", "ha", "ma", 0).dump() + R"(, "pad": ")";
    // Pads the text to 65 MiB, and the closing quote and brace make it 68157442 bytes, above the
    // limit of 67108864.
    big += std::string((65u << 20) - big.size(), ' ') + "\"}";
    WriteFile(ServerDir() / "FileList.json", big);
    WriteServerManifest();
    AssetBundleManager::Initialize(locator, [this] { ended = true; });
    ASSERT_TRUE(StepUntil([&] { return !locator->receiver.reports.empty(); }, 60));
    // Same report and pause as for a list that cannot be parsed; the size appears only in the log
    // detail.
    EXPECT_EQ(locator->receiver.reports.front(),
              std::make_pair(EmAbExceptionType::NetworkError, std::string("FileList.json")));
    EXPECT_TRUE(Log().HasPart("[AssetBundleFileManager]解析下载的Filelist失败，可能是文件损坏，点击确定后重新下载"));
    EXPECT_TRUE(Log().HasPart("is larger than 67108864 bytes"));
    EXPECT_EQ(Table().NowState(), ABFileManagerInitStepState::Pause);
    EXPECT_FALSE(ended);
}

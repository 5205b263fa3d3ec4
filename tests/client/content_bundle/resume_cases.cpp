/*
 * Checks the records that let a partly downloaded bundle be resumed. They live in memory, are
 * saved to CacheTempFile.json, and are compared with the merged file table when Init loads them,
 * which is why the fixture merges a server list before a test calls Init. Tests reach the same
 * records through the table's forwarding calls or through the manager itself. The last test runs
 * saves and updates on two threads at once.
 */
#include <atomic>
#include <thread>

#include "BundleFixture.h"
#include "client/content/assetbundle/FileManager/AssetBundleTempFileMgr.h"

using namespace bundletest;
using nlohmann::ordered_json;

namespace {

// A table merged with a server list, without the step machine.
class ResumeTest : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        Locator::SetInst(locator);
        AssetBundleManager::IsNeedDownloadAssetBundle = true;
        FileListDict packaged, remote;
        // The positions are name, size, hash, MD5 and level. Resume records are matched by the
        // MD5, while the hash ends up as localHash in the saved table.
        packaged.Set("done.quorl3d", {"done.quorl3d", 10, "hd", "md", 0, 0});
        remote.Set("done.quorl3d", {"done.quorl3d", 10, "hd", "md", 0, 0});
        remote.Set("part.quorl3d", {"part.quorl3d", 500, "hp", "mp", 0, 0});
        remote.Set("resized.quorl3d", {"resized.quorl3d", 700, "hr", "mr", 0, 0});
        remote.Set("moved.quorl3d", {"moved.quorl3d", 300, "hm", "mm-new", 0, 0});
        // The packaged entries go in first as the base for the merge: done is the same on both
        // sides and needs no download, while the other three exist only on the server.
        table.InitFileInfoDict(packaged, false, {});
        table.MergeABFileDict(&remote);
    }
    std::string CachePath() const { return (root.path() / "CacheTempFile.json").string(); }
    std::string Folder() const { return root.path().string() + "/"; }

    ABFileLocalMgr table;
};

TEST_F(ResumeTest, WithoutASavedFileNothingIsWritten) {
    auto& resume = table.TempFileMgr();
    resume.Init(Folder(), table);
    EXPECT_TRUE(resume.Snapshot().Empty());
    EXPECT_FALSE(fs::exists(CachePath()));
    EXPECT_EQ(resume.cacheFileInfoPath(), CachePath());
}

TEST_F(ResumeTest, StaleRecordsAreDroppedAndTheFileRewritten) {
    // Each stale record fails on one point: resized has the right MD5 but 699 instead of 700,
    // moved has the right size but an old MD5, and unknown is not in the table at all.
    ordered_json saved = {
        {"done.quorl3d", {{"md5", "md"}, {"assetBundleName", "done.quorl3d"}, {"size", 10}}},  // no longer needed
        {"part.quorl3d", {{"md5", "mp"}, {"assetBundleName", "part.quorl3d"}, {"size", 500}}},  // kept
        {"resized.quorl3d", {{"md5", "mr"}, {"assetBundleName", "resized.quorl3d"}, {"size", 699}}},
        {"moved.quorl3d", {{"md5", "mm-old"}, {"assetBundleName", "moved.quorl3d"}, {"size", 300}}},
        {"unknown.quorl3d", {{"md5", "mu"}, {"assetBundleName", "unknown.quorl3d"}, {"size", 1}}}};
    WriteFile(CachePath(), saved.dump(2));
    auto& resume = table.TempFileMgr();
    resume.Init(Folder(), table);
    auto kept = resume.Snapshot();
    ASSERT_EQ(kept.Size(), 1u);
    EXPECT_TRUE(kept.Contains("part.quorl3d"));
    EXPECT_TRUE(Log().Has("CacheTempFile缓存的resized.quorl3dmd5信息和远端一致，但是大小不一致"));
    EXPECT_TRUE(Log().Has("写入文件CacheTempFile.json成功"));
    EXPECT_EQ(ReadFile(CachePath()),
              ordered_json({{"part.quorl3d", {{"md5", "mp"}, {"assetBundleName", "part.quorl3d"}, {"size", 500}}}}).dump(2));
}

TEST_F(ResumeTest, AfterARestartTheProgressIsZeroButThePartialFileStillCounts) {
    // Progress is tracked in memory even before Init has supplied a path.
    table.TrySaveTempFileData("part.quorl3d", 200);
    EXPECT_EQ(table.GetTempFileDownloadSize("part.quorl3d"), 200);
    table.TempFileMgr().Init(Folder(), table);  // sets the path; nothing saved yet
    table.TrySaveTempFileData("part.quorl3d", 250);
    table.TrySaveCacheFileInfo();
    // The saved file has no progress member.
    EXPECT_FALSE(nlohmann::json::parse(ReadFile(CachePath()))["part.quorl3d"].contains("downloadSize"));

    // Stands for the client after a restart: it gets the same server list, but its knowledge of
    // the partial file can only come from the saved file.
    ABFileLocalMgr restarted;
    FileListDict remote;
    remote.Set("part.quorl3d", {"part.quorl3d", 500, "hp", "mp", 0, 0});
    restarted.InitFileInfoDict({}, false, {});
    restarted.MergeABFileDict(&remote);
    restarted.TempFileMgr().Init(Folder(), restarted);
    EXPECT_EQ(restarted.GetTempFileDownloadSize("part.quorl3d"), 0);
    // Starting from -1 shows that the call sets the size itself: 500 for a matching record, then 0
    // for a name without one.
    int64_t size = -1;
    EXPECT_TRUE(restarted.HasCacheFileChanged("part.quorl3d", size));
    EXPECT_EQ(size, 500);
    EXPECT_FALSE(restarted.HasCacheFileChanged("other.quorl3d", size));
    EXPECT_EQ(size, 0);
    // The comparison is exact.
    EXPECT_FALSE(restarted.TempFileMgr().CheckFileChange("part.quorl3d", "MP", size));
}

TEST_F(ResumeTest, RecordsFollowTheServerFileAndTheBreakpointSwitch) {
    auto& resume = table.TempFileMgr();
    resume.AddFileToCache("x.quorl3d", "m1", 100, 10);
    resume.AddFileToCache("x.quorl3d", "m1", 999, 0);  // same file: size kept, progress kept
    int64_t size = 0;
    // True means that a record with this MD5 exists, not that the file differs. The size is the
    // full length stored with the record, not the progress.
    EXPECT_TRUE(resume.CheckFileChange("x.quorl3d", "m1", size));
    EXPECT_EQ(size, 100);
    EXPECT_EQ(resume.GetCurDownloadSize("x.quorl3d"), 10);
    resume.AddFileToCache("x.quorl3d", "m2", 200, 0);  // another server file
    EXPECT_FALSE(resume.CheckFileChange("x.quorl3d", "m1", size));
    EXPECT_TRUE(resume.CheckFileChange("x.quorl3d", "m2", size));
    EXPECT_EQ(size, 200);
    // A matching MD5 is not enough: a record whose size is 0 does not count.
    resume.AddFileToCache("zero.quorl3d", "mz", 0, 0);
    EXPECT_FALSE(resume.CheckFileChange("zero.quorl3d", "mz", size));

    // While the switch is off, adding and removing do nothing and queries answer false or 0, but
    // the stored records stay. Once it is on again x is back, and y was not recorded.
    table.OpenOrCloseBreakpoint(false);
    EXPECT_FALSE(resume.CheckIsOpenBreakPointResume());
    resume.AddFileToCache("y.quorl3d", "m", 5, 1);
    resume.RemoveFileToCache("x.quorl3d");
    EXPECT_FALSE(resume.CheckFileChange("x.quorl3d", "m2", size));
    EXPECT_EQ(resume.GetCurDownloadSize("x.quorl3d"), 0);
    table.OpenOrCloseBreakpoint(true);
    EXPECT_FALSE(resume.Snapshot().Contains("y.quorl3d"));
    EXPECT_TRUE(resume.Snapshot().Contains("x.quorl3d"));
    table.RemoveTempFileData("x.quorl3d");  // not a bundle of the table: kept
    EXPECT_TRUE(resume.Snapshot().Contains("x.quorl3d"));
}

TEST_F(ResumeTest, ACorruptSavedFileIsLogged) {
    // The text stops inside an array, so parsing fails; Init logs that and carries on with no
    // records.
    WriteFile(CachePath(), "{\"part.quorl3d\": [");
    table.TempFileMgr().Init(Folder(), table);
    EXPECT_TRUE(Log().HasPart("[AssetBundleTempFileMgr]Init:"));
    EXPECT_TRUE(table.TempFileMgr().Snapshot().Empty());
}

TEST_F(ResumeTest, SavesAndRecordUpdatesFromOtherThreadsExcludeEachOther) {
    // Done before the saver thread starts, so its first save already has a path.
    table.TempFileMgr().Init(Folder(), table);
    std::atomic<bool> stop{false};
    // Lets the saver leave its wait for another step once the updater has finished; without it the
    // closing saves would not come.
    std::atomic<bool> finishing{false};
    std::atomic<int> saves{0};
    std::atomic<int> steps{0};
    // The saver starts again once the updater has taken a step: saving back to
    // back, it can hold the lock so often that the updater waits for minutes on
    // an idle machine. The two still overlap, each save racing the next step.
    std::thread saver([&] {
        while (!stop) {
            table.SaveLocalFileDict();
            table.TrySaveCacheFileInfo();
            ++saves;
            const int seenSteps = steps;
            while (!stop && !finishing && steps == seenSteps) std::this_thread::yield();
        }
    });
    while (saves == 0) std::this_thread::yield();
    // Odd steps update part and even ones resized, so both entries change while the other thread
    // may be saving.
    for (int i = 0; i < 300; ++i) {
        table.TrySaveTempFileData("part.quorl3d", i);
        table.UpdateABFileDict(i % 2 ? "part.quorl3d" : "resized.quorl3d", i % 2 ? "mp" : "mr");
        table.RemoveTempFileData("part.quorl3d");
        ++steps;
    }
    // Two more saves are awaited because the first one counted may have begun before the last
    // update; the second begins after it.
    finishing = true;
    // One more whole save after the last update.
    const int seen = saves;
    while (saves < seen + 2) std::this_thread::yield();
    stop = true;
    saver.join();
    auto saved = SavedTable();
    // The updates pass only the MD5, so hp shows that the table took the hash over from its server
    // entry.
    EXPECT_EQ(saved["part.quorl3d"]["localHash"], "hp");
    EXPECT_EQ(saved["part.quorl3d"]["LoadName"], "part.quorl3d");
}

}  // namespace

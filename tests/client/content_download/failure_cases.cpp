// Failed files: retries with longer stall time-outs, wrong MD5s, the box after
// repeated failures, all against the test server's fault modes.
#include "DownloadFixture.h"

using namespace downloadtest;

namespace {

class FailureTest : public DownloadFixture {
protected:
    HttpFault NotFound() { return {HttpFault::Kind::Status, 404, 0, 0, 4096, -1}; }
    size_t ReportsOf(const std::string& name) const {
        size_t n = 0;
        for (const auto& [type, file] : probe->receiver.reports) n += (file == name && type == EmAbExceptionType::DownloadError);
        return n;
    }
};

TEST_F(FailureTest, RetriesGetLongerStallTimeOutsAndAGoodFinishEndsThem) {
    AddBundle("r.quorl3d", Payload(6000, 5), 0);
    BuildTable();
    FaultBoth("r.quorl3d", NotFound());
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    Frame();
    auto group = updater->MainGroup();
    ASSERT_NE(group->Active("r.quorl3d"), nullptr);
    EXPECT_FLOAT_EQ(group->Active("r.quorl3d")->Downloader()->timeOut(), 10.0f);
    EXPECT_EQ(group->Active("r.quorl3d")->RetryCount(), 1);
    struct Round {
        float timeOut;
        int32_t count;
    } rounds[] = {{20, 2}, {30, 3}};
    for (size_t i = 0; i < std::size(rounds); ++i) {
        ASSERT_TRUE(AdvanceUntil([&] { return probe->receiver.reports.size() == i + 1; })) << "round " << i;
        // The receiver retried at once: a fresh downloader with the longer stall time-out.
        auto* file = group->Active("r.quorl3d");
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(file->IsError());
        EXPECT_FLOAT_EQ(file->Downloader()->timeOut(), rounds[i].timeOut);
        EXPECT_EQ(file->RetryCount(), rounds[i].count);
    }
    EXPECT_TRUE(Log().HasPart("r.quorl3d下载失败,重试下载次数也是用完毕"));
    server.ClearFaults();
    ASSERT_TRUE(RunUntil([&] { return !p.ends.empty(); }));
    EXPECT_TRUE(Downloaded("r.quorl3d"));
    EXPECT_EQ(ReportsOf("r.quorl3d"), 2u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FailureTest, AWrongMd5IsDeletedReportedOnceAndFetchedAgain) {
    AddBundle("bad.quorl3d", Payload(9000, 6), 0);
    AddBundle("fine.quorl3d", Payload(3000, 7), 0);
    BuildTable();
    server.SetFault("/cdn1/Android/bad.quorl3d", {HttpFault::Kind::CorruptBody, 0, 0, 0, 4096, 1});
    bool sawCopy = true;
    int64_t recorded = -1;
    probe->receiver.onReport = [&](EmAbExceptionType, const std::string& name) {
        // Nothing of the bad copy is left where the loader or a resume would read.
        sawCopy = fs::exists(Download() / name) || fs::exists(Download() / (name + ".temp"));
        int64_t size = 0;
        recorded = table->HasCacheFileChanged(name, size) ? size : 0;
    };
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    ASSERT_TRUE(RunUntil([&] { return !p.ends.empty(); }));
    ASSERT_EQ(probe->receiver.reports.size(), 1u);
    EXPECT_EQ(probe->receiver.reports[0], std::make_pair(EmAbExceptionType::DownloadError, std::string("bad.quorl3d")));
    EXPECT_FALSE(sawCopy);
    EXPECT_EQ(recorded, 0);
    EXPECT_TRUE(Downloaded("bad.quorl3d"));
    EXPECT_TRUE(Downloaded("fine.quorl3d"));
    EXPECT_EQ(RequestsFor("bad.quorl3d"), 2u);
    EXPECT_EQ(DownloadErrorEntityManager::Instance().Counts().at("bad.quorl3d"), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FailureTest, TheFifthFailureShowsTheBoxAndItsOkRetries) {
    AddBundle("gone.quorl3d", Payload(2000, 8), 0);
    BuildTable();
    FaultBoth("gone.quorl3d", NotFound());
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    ASSERT_TRUE(AdvanceUntil([&] { return !boxes.empty(); }, 1.0, 1000));
    EXPECT_EQ(ReportsOf("gone.quorl3d"), 5u);
    EXPECT_EQ(Log().CountPart("不在最大重置下载次数内，不需要弹下载失败的弹窗"), 4u);
    EXPECT_EQ(boxes[0].type, MessageType::NetworkError);
    EXPECT_EQ(boxes[0].code, 10501);
    // Until OK the group is stalled: nothing is polled or fetched.
    const size_t asked = RequestsFor("gone.quorl3d");
    for (int i = 0; i < 40; ++i) Frame(1.0);
    EXPECT_EQ(RequestsFor("gone.quorl3d"), asked);
    EXPECT_EQ(ReportsOf("gone.quorl3d"), 5u);
    EXPECT_TRUE(updater->MainGroup()->UpdateError());

    server.ClearFaults();
    ASSERT_TRUE(pendingOk);
    pendingOk();
    EXPECT_TRUE(DownloadErrorEntityManager::Instance().Counts().empty());
    EXPECT_TRUE(Log().Has(engine::LogType::Warning, "资源gone.quorl3d下载出错的次数5"));
    ASSERT_TRUE(RunUntil([&] { return !p.ends.empty(); }));
    EXPECT_TRUE(Downloaded("gone.quorl3d"));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FailureTest, DroppedAndStalledTransfersResumeIntoAGoodFile) {
    AddBundle("drop.quorl3d", Payload(40000, 9), 0);
    AddBundle("stall.quorl3d", Payload(30000, 10), 0);
    BuildTable();
    server.SetFault("/cdn1/Android/drop.quorl3d", {HttpFault::Kind::DropAfterBytes, 0, 15000, 0, 4096, 1});
    server.SetFault("/cdn1/Android/stall.quorl3d", {HttpFault::Kind::StallAfterBytes, 0, 12000, 0, 4096, 1});
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    ASSERT_TRUE(AdvanceUntil([&] { return !p.ends.empty(); }, 1.0, 200));
    EXPECT_TRUE(Downloaded("drop.quorl3d"));
    EXPECT_TRUE(Downloaded("stall.quorl3d"));
    EXPECT_FALSE(fs::exists(Download() / "drop.quorl3d.temp"));
    EXPECT_EQ(RequestsFor("drop.quorl3d"), 2u);
    EXPECT_EQ(RequestsFor("stall.quorl3d"), 2u);
    for (const auto& f : p.frames) EXPECT_LE(f.nowSize, f.totalSize);
}

TEST_F(FailureTest, NoBaseUrlFailsTheFileOncePerTryAndEndsInTheBox) {
    AddBundle("nourl.quorl3d", Payload(100, 13), 0);
    probe->downloadPath.clear();
    BuildTable();
    ASSERT_TRUE(AssetBundleUpdater::BaseDownloadingURLs.empty());
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    // Each frame polls the failed file once: reported, retried silently (a fresh start fails again).
    for (size_t frame = 1; frame <= 6; ++frame) {
        Frame(0.1);
        EXPECT_EQ(ReportsOf("nourl.quorl3d"), std::min<size_t>(frame - 1, 5)) << frame;
    }
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Log().HasPart("资源nourl.quorl3d下载失败,Exception="));
    EXPECT_FALSE(fs::exists(Download() / "nourl.quorl3d"));
    EXPECT_TRUE(p.ends.empty());
}

// After a failed script entry: downloaded copies that no longer match the file list go back to the download list
// (and off the disk); good copies, unknown names and files still to fetch are left as they are.
TEST_F(FailureTest, ChangedDownloadedCopiesAreDroppedForTheNextCheck) {
    AddBundle("lua_main.quorl3d", Payload(4000, 11), 0);
    AddBundle("good.quorl3d", Payload(3000, 12), 0);
    AddBundle("later.quorl3d", Payload(2000, 13), 1);
    BuildTable();
    GroupProbe p;
    updater->UpdateAssetBundleByLevel(0, true, p.End(), p.Progress());
    ASSERT_TRUE(RunUntil([&] { return !p.ends.empty(); }));
    ASSERT_TRUE(Downloaded("lua_main.quorl3d"));
    ASSERT_TRUE(Downloaded("good.quorl3d"));
    WriteFile(Download() / "lua_main.quorl3d", std::string(200, '\0'));

    auto dropped = table->DropChangedDownloads({"lua_main.quorl3d", "good.quorl3d", "later.quorl3d", "nobody.quorl3d"});
    EXPECT_EQ(dropped, std::vector<std::string>{"lua_main.quorl3d"});
    EXPECT_TRUE(table->IsABNeedDownload("lua_main.quorl3d"));
    EXPECT_FALSE(fs::exists(Download() / "lua_main.quorl3d"));
    EXPECT_FALSE(table->IsABNeedDownload("good.quorl3d"));
    EXPECT_TRUE(Downloaded("good.quorl3d"));
    EXPECT_TRUE(table->IsABNeedDownload("later.quorl3d"));
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[AssetBundleFileManager]lua_main.quorl3d的本地文件md5与FileList不一致，重新下载"));
    // On disk too, for the next run.
    auto saved = SavedTable();
    EXPECT_NE(saved["lua_main.quorl3d"]["localHash"], "h-" + Md5Hex(served["lua_main.quorl3d"]));
    EXPECT_EQ(saved["good.quorl3d"]["localHash"], "h-" + Md5Hex(served["good.quorl3d"]));

    // The next check fetches it again.
    GroupProbe again;
    updater->UpdateAssetBundleByLevel(0, true, again.End(), again.Progress());
    ASSERT_TRUE(RunUntil([&] { return !again.ends.empty(); }));
    EXPECT_TRUE(Downloaded("lua_main.quorl3d"));
}

}  // namespace

#include "client/net/netutil/HttpWebRequestDownloader.h"
#include "client/net/netutil/HttpWebRequestDownloaderUpdate.h"
#include "client/net/netutil/MultiThreadDownloadMgr.h"
#include "downloads_fixture.h"

using namespace dltest;
using krel::tools::HttpFault;

namespace {

struct Callbacks {
    int exceptions = 0;
    std::vector<int64_t> starts;
    void Register(HttpWebRequestDownloaderUpdate& d) {
        d.RegisterDownloadExceptionCallback([this] { ++exceptions; }, [this](int64_t n) { starts.push_back(n); });
    }
};

}  // namespace

class ResumableTest : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        MultiThreadDownloadMgr::Clear();
        body = Payload(300000, 7);
        WriteFile(root / "www" / "pack.quorl3d", body);
        save = (root / "save" / "pack.quorl3d").string();
    }
    void TearDown() override {
        MultiThreadDownloadMgr::Clear();
        DownloadFixture::TearDown();
    }
    void ExpectFinished(HttpWebRequestDownloaderUpdate& d) {
        EXPECT_EQ(d.error(), "");
        EXPECT_EQ(ReadFile(save), body);
        EXPECT_EQ(d.downloadMD5(), Md5Hex(body));
        EXPECT_FALSE(fs::exists(save + ".temp"));
    }
    std::string body;
    std::string save;
};

TEST_F(ResumableTest, DownloadsToTheTargetWithItsMd5) {
    HttpWebRequestDownloaderUpdate d({Base("cdn1")}, false, 0, 0);
    Callbacks cb;
    cb.Register(d);
    d.Download("pack.quorl3d", false, save, 10);
    ASSERT_TRUE(PollUntilDone([&] { return d.Update(); }));
    ExpectFinished(d);
    EXPECT_TRUE(cb.starts.empty());
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].range, "");
}

TEST_F(ResumableTest, TempFileCases) {
    struct Case {
        const char* name;
        size_t tempBytes;   // SIZE_MAX: longer than the file
        bool cache;
        bool expectRequest;
        std::string expectRange;
        std::vector<int64_t> expectStarts;
    };
    const size_t n = 300000;
    std::vector<Case> cases = {
        {"complete temp: no request", n, true, false, "", {int64_t(n)}},
        {"short temp: resumed with a Range", 100000, true, true, "bytes=100000-", {100000}},
        {"long temp: restarted from 0", SIZE_MAX, true, true, "", {}},
        {"cache not allowed: temp deleted", 100000, false, true, "", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        fs::remove(save);
        std::string temp = c.tempBytes == SIZE_MAX ? body + "garbage" : body.substr(0, c.tempBytes);
        WriteFile(save + ".temp", temp);
        HttpWebRequestDownloaderUpdate d({Base("cdn1")}, c.cache, int64_t(n), 0);
        Callbacks cb;
        cb.Register(d);
        d.Download("pack.quorl3d", false, save, 10);
        ASSERT_TRUE(PollUntilDone([&] { return d.Update(); }));
        ExpectFinished(d);
        EXPECT_EQ(cb.starts, c.expectStarts);
        auto reqs = server.Requests();
        ASSERT_EQ(reqs.size(), c.expectRequest ? 1u : 0u);
        if (c.expectRequest) { EXPECT_EQ(reqs[0].range, c.expectRange); }
    }
}

TEST_F(ResumableTest, AServerThatIgnoresRangeStillYieldsTheRightFile) {
    WriteFile(save + ".temp", body.substr(0, 50000));
    server.SetFault("/cdn1/pack.quorl3d", {HttpFault::Kind::IgnoreRange});
    HttpWebRequestDownloaderUpdate d({Base("cdn1")}, true, int64_t(body.size()), 0);
    d.Download("pack.quorl3d", false, save, 10);
    ASSERT_TRUE(PollUntilDone([&] { return d.Update(); }));
    ExpectFinished(d);
    EXPECT_EQ(server.Requests().at(0).range, "bytes=50000-");
}

TEST_F(ResumableTest, A416RestartsWithoutRange) {
    WriteFile(save + ".temp", body.substr(0, 50000));
    HttpFault f{HttpFault::Kind::Status, 416};
    f.times = 1;
    server.SetFault("/cdn1/pack.quorl3d", f);
    HttpWebRequestDownloaderUpdate d({Base("cdn1")}, true, int64_t(body.size()), 0);
    d.Download("pack.quorl3d", false, save, 10);
    ASSERT_TRUE(PollUntilDone([&] { return d.Update(); }));
    ExpectFinished(d);
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].range, "bytes=50000-");
    EXPECT_EQ(reqs[1].range, "");
}

TEST_F(ResumableTest, AnErrorStatusStallsThenMovesToTheNextBaseUrl) {
    server.SetFault("/cdn1/pack.quorl3d", {HttpFault::Kind::Status, 500});
    HttpWebRequestDownloaderUpdate d({Base("cdn1"), Base("cdn2")}, true, int64_t(body.size()), 0);
    Callbacks cb;
    cb.Register(d);
    d.Download("pack.quorl3d", false, save, 1);
    // Each refused attempt's worker ends before virtual time moves on, however slow the machine.
    ASSERT_EQ(Drive([&] { return d.Update(); },
                    [&] { return d.nowState() == KrelGame::Network::DownloaderState::Download; }, 0.25, 400,
                    [&] { return !MultiThreadDownloadMgr::IsExistDownload("pack.quorl3d"); }),
              DriveResult::Done);
    ExpectFinished(d);
    EXPECT_EQ(server.RequestCount("/cdn1/pack.quorl3d"), 5u);
    EXPECT_EQ(server.RequestCount("/cdn2/pack.quorl3d"), 1u);
    EXPECT_EQ(cb.exceptions, 5);
    // The error body never reached the file.
    EXPECT_EQ(ReadFile(save), body);
}

TEST_F(ResumableTest, AChunkedBodyWithoutLengthNeverCompletes) {
    server.SetFault("/cdn1/pack.quorl3d", {HttpFault::Kind::Chunked});
    HttpWebRequestDownloaderUpdate d({Base("cdn1")}, false, 0, 0);
    d.Download("pack.quorl3d", false, save, 1);
    ASSERT_EQ(Drive([&] { return d.Update(); },
                    [&] { return d.nowState() == KrelGame::Network::DownloaderState::Download; }, 0.25, 400,
                    [&] { return !MultiThreadDownloadMgr::IsExistDownload("pack.quorl3d"); }),
              DriveResult::Done);
    EXPECT_EQ(d.error(), "HttpDownloader timeout");
    EXPECT_FALSE(d.CheckIsExistTryDownloadTimes());
    EXPECT_FALSE(fs::exists(save));
}

// A finished temp file that cannot be moved into place (a folder is in the
// way) is a worker failure: logged, never reported as success, and the temp
// file stays for the next attempt, which completes from it without a request.
TEST_F(ResumableTest, AFailedMoveIsAFailureAndKeepsTheTempFile) {
    fs::create_directories(save);
    WriteFile(fs::path(save) / "inside.txt", "keep");
    engine::ScopedLogCapture log;
    HttpWebRequestDownloaderUpdate d({Base("cdn1")}, true, int64_t(body.size()), 0);
    d.Download("pack.quorl3d", false, save, 1);
    bool done = false;
    for (int frame = 0; frame < 400 && !done; ++frame) {
        engine::FrameLoop::Instance().Step(0.25);
        done = d.Update();
        // Virtual time stands still while an attempt's worker does real I/O.
        if (!done && d.nowState() == KrelGame::Network::DownloaderState::Download)
            engine::FrameLoop::Instance().StepUntil([&] { return !MultiThreadDownloadMgr::IsExistDownload("pack.quorl3d"); }, 10);
    }
    ASSERT_TRUE(done);
    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([&] { return !d.downloader() || !d.downloader()->ThreadRunning(); }, 10));
    EXPECT_EQ(d.error(), "HttpDownloader timeout");
    EXPECT_TRUE(log->HasPart(save + ".temp move failed: "));
    EXPECT_EQ(ReadFile(save + ".temp"), body) << "the temp file is kept";
    EXPECT_TRUE(fs::is_directory(save)) << "the folder in the way is left alone";
    EXPECT_EQ(ReadFile(fs::path(save) / "inside.txt"), "keep");
    EXPECT_EQ(server.RequestCount("/cdn1/pack.quorl3d"), 1u) << "later attempts complete from the temp file";
}

TEST_F(ResumableTest, StoppedMidwayThenStartedAgainResumesWithoutRefetchingTheStart) {
    HttpFault pace{HttpFault::Kind::Pace};
    pace.paceMillis = 5;
    pace.chunkBytes = 4096;
    pace.times = 1;
    server.SetFault("/cdn1/pack.quorl3d", pace);
    {
        HttpWebRequestDownloaderUpdate d({Base("cdn1")}, true, int64_t(body.size()), 0);
        Callbacks cb;
        cb.Register(d);
        d.Download("pack.quorl3d", false, save, 10);
        ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil(
            [&] {
                d.Update();
                return d.GetDownloadProgress() > 0.1f;
            },
            30));
        d.Stop();
        EXPECT_EQ(cb.exceptions, 1);
        EXPECT_TRUE(d.Update());
        EXPECT_EQ(d.error(), "Download Cancel");
        // The stopped worker lets go of the temp file.
        ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil(
            [&] { return !MultiThreadDownloadMgr::IsExistDownload("pack.quorl3d"); }, 30));
    }
    auto partial = fs::file_size(save + ".temp");
    ASSERT_GT(partial, 0u);
    ASSERT_LT(partial, body.size());

    HttpWebRequestDownloaderUpdate again({Base("cdn1")}, true, int64_t(body.size()), 0);
    Callbacks cb;
    cb.Register(again);
    again.Download("pack.quorl3d", false, save, 10);
    ASSERT_TRUE(PollUntilDone([&] { return again.Update(); }));
    ExpectFinished(again);
    ASSERT_EQ(cb.starts.size(), 1u);
    EXPECT_EQ(uint64_t(cb.starts[0]), partial);
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].range, "bytes=" + std::to_string(partial) + "-");
}

TEST_F(ResumableTest, ANewAttemptWaitsForTheOldWorkerOfTheSameFile) {
    server.SetFault("/cdn1/pack.quorl3d", {HttpFault::Kind::StallAfterHeaders});
    engine::ScopedLogCapture log;
    HttpWebRequestDownloaderUpdate first({Base("cdn1")}, true, int64_t(body.size()), 0);
    first.Download("pack.quorl3d", false, save, 100);
    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil(
        [&] {
            first.Update();
            return server.RequestCount("/cdn1/pack.quorl3d") == 1;
        },
        10));
    ASSERT_TRUE(MultiThreadDownloadMgr::IsExistDownload("pack.quorl3d"));
    server.ClearFaults();

    HttpWebRequestDownloaderUpdate second({Base("cdn1")}, true, int64_t(body.size()), 0);
    second.Download("pack.quorl3d", false, save, 100);
    bool done = false;
    for (int i = 0; i < 200 && !done; ++i) {
        engine::FrameLoop::Instance().Step(0.5);
        done = second.Update();
        if (server.RequestCount("/cdn1/pack.quorl3d") == 2) break;
    }
    EXPECT_EQ(log->CountPart(",由于下载线程还未结束，需要等待..."), 30u);
    ASSERT_TRUE(PollUntilDone([&] { return second.Update(); }));
    ExpectFinished(second);
}

TEST(WorkerPacing, ReadIntervalFollowsTheSpeed) {
    struct Case {
        int speed;
        int ms;
    };
    for (auto c : std::vector<Case>{{0, 50}, {100 * 4096, 10}, {10 * 4096, 100}, {4096, 100}, {4095, 1}, {1, 1},
                                    {4096 * 2000, 1}}) {
        HttpWebRequestDownloader w("/tmp/x\\y.bin", "http://127.0.0.1/", c.speed);
        EXPECT_EQ(w.internalTime(), c.ms) << c.speed;
        EXPECT_EQ(w.savePath(), "/tmp/x/y.bin");
        EXPECT_EQ(w.downloadFileName(), "y.bin");
    }
}

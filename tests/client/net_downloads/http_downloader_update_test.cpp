#include "client/net/netutil/HttpDownloaderUpdate.h"

#include "client/net/netutil/DownloadFile.h"
#include "client/net/netutil/HttpDownloader.h"
#include "downloads_fixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Behaviour.h"

using namespace dltest;
using KrelGame::Network::DownloaderState;
using KrelGame::Network::DownloadFile;
using KrelGame::Network::HttpDownloader;
using KrelGame::Network::HttpDownloaderUpdate;
using krel::tools::HttpFault;

TEST_F(DownloadFixture, FetchesIntoMemoryAndLogsTheStart) {
    std::string body = Payload(70000, 1);
    WriteFile(root / "www" / "group.json", body);
    engine::ScopedLogCapture log;
    HttpDownloaderUpdate d({Base("cdn1")});
    d.Download("group.json", false, 10);
    ASSERT_TRUE(PollUntilDone([&] { return d.Update(); }));
    EXPECT_EQ(d.error(), "");
    EXPECT_EQ(std::string(d.bytes().begin(), d.bytes().end()), body);
    EXPECT_EQ(d.responseCode(), 200);
    EXPECT_TRUE(d.isDone());
    EXPECT_TRUE(log->Has("[HttpDownloaderUpdate]开始下载" + Base("cdn1") + "group.json"));
}

TEST_F(DownloadFixture, ARequestErrorMovesToTheNextBaseUrlAtOnceAndTheOrderIsKept) {
    WriteFile(root / "www" / "a.json", "first");
    WriteFile(root / "www" / "b.json", "second");
    server.SetFault("/cdn1/a.json", {HttpFault::Kind::Status, 500});
    HttpDownloaderUpdate d({Base("cdn1"), Base("cdn2")});
    d.Download("a.json", false, 10);
    // No virtual time passes: the second base URL needs no wait.
    ASSERT_TRUE(PollUntilDone([&] { return d.Update(); }));
    EXPECT_EQ(d.error(), "");
    EXPECT_EQ(std::string(d.bytes().begin(), d.bytes().end()), "first");
    EXPECT_EQ(d.urls(), (std::vector<std::string>{Base("cdn2"), Base("cdn1")}));
    EXPECT_EQ(server.RequestCount("/cdn1/a.json"), 1u);
    EXPECT_EQ(server.RequestCount("/cdn2/a.json"), 1u);

    // The next download begins with the base URL that served the last one.
    d.Download("b.json", false, 10);
    ASSERT_TRUE(PollUntilDone([&] { return d.Update(); }));
    EXPECT_EQ(std::string(d.bytes().begin(), d.bytes().end()), "second");
    EXPECT_EQ(server.RequestCount("/cdn1/b.json"), 0u);
    EXPECT_EQ(server.RequestCount("/cdn2/b.json"), 1u);
}

TEST_F(DownloadFixture, ErrorsOnEveryBaseUrlEndWithTheLastErrorText) {
    HttpDownloaderUpdate d({Base("cdn1"), Base("cdn2")});
    d.Download("missing.json", false, 10);
    ASSERT_TRUE(PollUntilDone([&] { return d.Update(); }));
    EXPECT_EQ(d.error(), "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(d.isDone());
}

TEST_F(DownloadFixture, StallsRetryAfterTheTableWaitsThenTimeOut) {
    WriteFile(root / "www" / "slow.json", Payload(5000, 2));
    server.SetFault("/cdn1/slow.json", {HttpFault::Kind::StallAfterHeaders});
    engine::ScopedLogCapture log;
    HttpDownloaderUpdate d({Base("cdn1")});
    d.Download("slow.json", false, 2);
    std::vector<double> starts;
    DownloaderState last = d.nowState();
    bool done = false;
    for (int frame = 0; frame < 400 && !done; ++frame) {
        engine::FrameLoop::Instance().Step(0.25);
        done = d.Update();
        if (d.nowState() == DownloaderState::Download && last != DownloaderState::Download)
            starts.push_back(engine::Time::timeAsDouble());
        last = d.nowState();
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(d.error(), "HttpDownloader timeout");
    ASSERT_EQ(starts.size(), 5u);
    // Each attempt stalls after 2 s of frames without progress (detected on the
    // frame past 2 s), then waits 1, 2, 4 and 8 s before the next one.
    const double waits[] = {1, 2, 4, 8};
    for (size_t i = 1; i < starts.size(); ++i) {
        double gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, 2.0 + waits[i - 1]) << i;
        EXPECT_LE(gap, 2.0 + waits[i - 1] + 0.75) << i;
    }
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[HttpDownloaderUpdate]" + Base("cdn1") +
                                                       "slow.json,error:HttpDownloader timeout,retry:1,TimeOut:2"));
    EXPECT_EQ(log->CountPart(",error:HttpDownloader timeout,retry:"), 5u);
}

TEST_F(DownloadFixture, ARetryAfterAStallSucceeds) {
    std::string body = Payload(3000, 3);
    WriteFile(root / "www" / "once.json", body);
    HttpFault stall{HttpFault::Kind::StallAfterHeaders};
    stall.times = 1;
    server.SetFault("/cdn1/once.json", stall);
    HttpDownloaderUpdate d({Base("cdn1")});
    d.Download("once.json", false, 1);
    ASSERT_EQ(Drive([&] { return d.Update(); }, [&] { return d.nowState() == DownloaderState::Download; }, 0.25, 100),
              DriveResult::Done);
    EXPECT_EQ(server.RequestCount("/cdn1/once.json"), 2u);
    EXPECT_EQ(d.error(), "");
    EXPECT_EQ(std::string(d.bytes().begin(), d.bytes().end()), body);
}

TEST_F(DownloadFixture, StopDuringAWaitDoesNothingAndDuringATransferCancels) {
    WriteFile(root / "www" / "x.json", Payload(4000, 4));
    server.SetFault("/cdn1/x.json", {HttpFault::Kind::StallAfterHeaders});
    HttpDownloaderUpdate d({Base("cdn1")});
    d.Download("x.json", false, 10);
    EXPECT_EQ(d.nowState(), DownloaderState::Wait);
    d.Stop();
    EXPECT_EQ(d.nowState(), DownloaderState::Wait);
    EXPECT_FALSE(d.Update());  // starts the request
    EXPECT_EQ(d.nowState(), DownloaderState::Download);
    d.Stop();
    EXPECT_TRUE(d.Update());
    EXPECT_EQ(d.error(), "Download Cancel");
    EXPECT_TRUE(d.Update());
}

TEST_F(DownloadFixture, TheTimeStampIsTheLocalTimeWithMonthAndTwentyFourHourClock) {
    // 2024-05-21 15:07:09 local, eight hours east of UTC.
    (*clock)->SetUtcMillis(1716275229000LL);  // 07:07:09 UTC
    (*clock)->SetLocalOffsetMinutes(480);
    DownloadFile f("notice.json", true);
    EXPECT_EQ(f.GetFullUrl("http://h/"), "http://h/notice.json?v=20240521150709");
    EXPECT_EQ(DownloadFile("a", false).GetFullUrl("http://h/"), "http://h/a");
}

TEST_F(DownloadFixture, TheRoutineFormFollowsTheSamePolicy) {
    WriteFile(root / "www" / "r.json", "routine body");
    server.SetFault("/cdn1/r.json", {HttpFault::Kind::Status, 404});
    auto* go = engine::GameObject::Create("host");
    auto* host = go->AddComponent<engine::Behaviour>();
    HttpDownloader d({Base("cdn1"), Base("cdn2")});
    auto h = host->StartCoroutine(d.Download("r.json", 10));
    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([&] { return !h.IsRunning(); }, 20));
    EXPECT_EQ(d.error(), "");
    EXPECT_TRUE(d.isDone());
    EXPECT_EQ(std::string(d.bytes().begin(), d.bytes().end()), "routine body");
    EXPECT_EQ(d.urls().front(), Base("cdn2"));
}

TEST_F(DownloadFixture, AnEmptyBaseUrlListFailsAtOnce) {
    HttpDownloaderUpdate d({});
    EXPECT_THROW(d.Download("a", false, 10), std::invalid_argument);
}

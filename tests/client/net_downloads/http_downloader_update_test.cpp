#include "client/net/netutil/HttpDownloaderUpdate.h"

#include "client/net/netutil/DownloadFile.h"
#include "client/net/netutil/HttpDownloader.h"
#include "downloads_fixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>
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

namespace {

// A body without a length, sent in 1 KiB chunks, each only once the test
// releases it: the test decides how much virtual time passes between them.
class GatedChunkedServer {
public:
    static constexpr int kChunks = 24;
    static constexpr size_t kChunk = 1024;

    GatedChunkedServer() {
        server_.Get("/slow.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](size_t offset, httplib::DataSink& sink) {
                const int sent = int(offset / kChunk);
                if (sent >= kChunks) {
                    sink.done();
                    return true;
                }
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return released_ > sent || stop_; });
                if (stop_) return false;
                lock.unlock();
                std::string chunk(kChunk, char('a' + sent % 26));
                sink.write(chunk.data(), chunk.size());
                return true;
            });
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~GatedChunkedServer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        server_.stop();
        thread_.join();
    }
    void ReleaseOne() {
        {
            std::lock_guard lock(mutex_);
            ++released_;
        }
        cv_.notify_all();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    static std::string Body() {
        std::string body;
        for (int i = 0; i < kChunks; ++i) body += std::string(kChunk, char('a' + i % 26));
        return body;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    int released_ = 0;
    bool stop_ = false;
};

}  // namespace

// 24 KiB over 6 s of frames with a 3 s time-out: a body without length that
// keeps flowing is not abandoned.
TEST_F(DownloadFixture, AFlowingChunkedBodyOutlastsTheTimeOut) {
    GatedChunkedServer slow;
    HttpDownloaderUpdate d({slow.Base()});
    d.Download("slow.json", false, 3);
    bool done = false;
    for (int i = 0; i < GatedChunkedServer::kChunks && !done; ++i) {
        slow.ReleaseOne();
        float before = d.progress();
        // Real time for the chunk to arrive, with virtual time standing still.
        engine::FrameLoop::Instance().StepUntil([&] { return (done = d.Update()) || d.progress() > before; }, 2);
        engine::FrameLoop::Instance().Step(0.25);
        if (!done) done = d.Update();
        if (!done) { EXPECT_LT(d.progress(), 1.0f) << "below 1 until the body ends"; }
    }
    ASSERT_TRUE(done || PollUntilDone([&] { return d.Update(); }));
    EXPECT_EQ(d.error(), "");
    EXPECT_EQ(std::string(d.bytes().begin(), d.bytes().end()), GatedChunkedServer::Body());
    EXPECT_GE(engine::Time::timeAsDouble(), 5.9) << "six seconds of frames passed";
}

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/TestCerts.h"
#include "client/net/netutil/HttpDownloaderUpdate.h"
#include "client/net/netutil/HttpWebRequestDownloader.h"
#include "client/net/netutil/HttpWebRequestDownloaderUpdate.h"
#include "client/net/netutil/MultiThreadDownloadMgr.h"
#include "downloads_fixture.h"
#include "engine/web/WebRequest.h"

using namespace dltest;

// Both downloaders verify the server against the trusted CAs: the test CA
// named by the setting is trusted, an unrelated one is not.
class HttpsDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        MultiThreadDownloadMgr::Clear();
        root = fs::temp_directory_path() / ("krel_https_" + std::to_string(::getpid()));
        fs::create_directories(root / "www");
        certs = krel::test::MakeTestCerts((fs::temp_directory_path() / "krel_test_certs").string());
        body = Payload(200000, 9);
        WriteFile(root / "www" / "a.quorl3d", body);
        server.AddMount("/", (root / "www").string());
        ASSERT_TRUE(server.StartTls(certs.certFile, certs.keyFile));
    }
    void TearDown() override {
        engine::WebRequest::SetExtraCaFiles({});
        engine::FrameLoop::Instance().Reset();
        server.Stop();
        fs::remove_all(root);
    }
    bool Poll(const std::function<bool()>& update) {
        bool done = false;
        return engine::FrameLoop::Instance().StepUntil(
                   [&] {
                       if (!done) done = update();
                       return done;
                   },
                   30) &&
               done;
    }
    fs::path root;
    krel::test::TestCerts certs;
    std::string body;
    krel::tools::HttpServer server;
};

TEST_F(HttpsDownloadTest, TrustedTestCaServesBothDownloaders) {
    engine::WebRequest::SetExtraCaFiles({certs.caFile});
    KrelGame::Network::HttpDownloaderUpdate mem({server.BaseUrl() + "/"});
    mem.Download("a.quorl3d", false, 10);
    ASSERT_TRUE(Poll([&] { return mem.Update(); }));
    EXPECT_EQ(mem.error(), "");
    EXPECT_EQ(std::string(mem.bytes().begin(), mem.bytes().end()), body);

    std::string save = (root / "save" / "a.quorl3d").string();
    HttpWebRequestDownloaderUpdate file({server.BaseUrl() + "/"}, false, 0, 0);
    file.Download("a.quorl3d", false, save, 10);
    ASSERT_TRUE(Poll([&] { return file.Update(); }));
    EXPECT_EQ(file.error(), "");
    EXPECT_EQ(file.downloadMD5(), Md5Hex(body));
}

TEST_F(HttpsDownloadTest, AnUntrustedServerIsRefused) {
    engine::WebRequest::SetExtraCaFiles({certs.otherCaFile});
    KrelGame::Network::HttpDownloaderUpdate mem({server.BaseUrl() + "/"});
    mem.Download("a.quorl3d", false, 10);
    ASSERT_TRUE(Poll([&] { return mem.Update(); }));
    EXPECT_EQ(mem.error(), "Unable to complete SSL connection");

    // The file downloader's worker fails its request and makes no progress.
    std::string save = (root / "save" / "a.quorl3d").string();
    auto worker = std::make_shared<HttpWebRequestDownloader>(save, server.BaseUrl() + "/a.quorl3d", 0);
    int64_t size = 0;
    ASSERT_TRUE(worker->CheckBreakpointResume(false, 0, size));
    worker->TryDownload();
    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([&] { return worker->HasError(); }, 30));
    EXPECT_FALSE(worker->IsDone());
    EXPECT_FALSE(fs::exists(save));
}

// A redirect from https to http is refused by the web requests and the file downloader; http to https is
// followed.
TEST_F(HttpsDownloadTest, ARedirectFromHttpsToHttpIsRefusedAndTheOtherWayFollowed) {
    engine::WebRequest::SetExtraCaFiles({certs.caFile});
    krel::tools::HttpServer plain;
    plain.AddMount("/", (root / "www").string());
    ASSERT_TRUE(plain.Start());
    server.SetFault("/down.quorl3d", {krel::tools::HttpFault::Kind::Redirect, 0, 0, 0, 4096, -1,
                                      plain.BaseUrl() + "/a.quorl3d"});
    plain.SetFault("/up.quorl3d", {krel::tools::HttpFault::Kind::Redirect, 0, 0, 0, 4096, -1,
                                   server.BaseUrl() + "/a.quorl3d"});

    KrelGame::Network::HttpDownloaderUpdate down({server.BaseUrl() + "/"});
    down.Download("down.quorl3d", false, 10);
    ASSERT_TRUE(Poll([&] { return down.Update(); }));
    EXPECT_EQ(down.error(), "Redirect from https to http refused");
    EXPECT_TRUE(down.bytes().empty());

    auto worker = std::make_shared<HttpWebRequestDownloader>((root / "save" / "down.quorl3d").string(),
                                                             server.BaseUrl() + "/down.quorl3d", 0);
    int64_t size = 0;
    ASSERT_TRUE(worker->CheckBreakpointResume(false, 0, size));
    worker->TryDownload();
    ASSERT_TRUE(engine::FrameLoop::Instance().StepUntil([&] { return worker->HasError() || worker->IsDone(); }, 30));
    EXPECT_TRUE(worker->HasError());
    EXPECT_FALSE(worker->IsDone());
    worker->Stop();
    EXPECT_EQ(plain.RequestCount("/a.quorl3d"), 0u) << "nothing was asked in the clear";

    KrelGame::Network::HttpDownloaderUpdate up({plain.BaseUrl() + "/"});
    up.Download("up.quorl3d", false, 10);
    ASSERT_TRUE(Poll([&] { return up.Update(); }));
    EXPECT_EQ(up.error(), "");
    EXPECT_EQ(std::string(up.bytes().begin(), up.bytes().end()), body);
    plain.Stop();
}

// A body over the request's bound stops the transfer with "Response too large".
TEST_F(HttpsDownloadTest, ABodyOverItsBoundFails) {
    engine::WebRequest::SetExtraCaFiles({certs.caFile});
    KrelGame::Network::HttpDownloaderUpdate mem({server.BaseUrl() + "/"});
    mem.MaxBytes = 4096;
    mem.Download("a.quorl3d", false, 10);
    ASSERT_TRUE(Poll([&] { return mem.Update(); }));
    EXPECT_EQ(mem.error(), "Response too large");
    EXPECT_TRUE(mem.bytes().empty());
}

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

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/web/WebRequest.h"
#include "tools/httpserver/HttpServer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Waits in real time for I/O; a guard, not a timing assertion.
bool WaitDone(const std::shared_ptr<WebRequest>& req, double seconds = 20) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!req->isDone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return req->isDone();
}

int FreePort() {
    // A server started and stopped leaves its port free (and refusing).
    krel::tools::HttpServer s;
    auto dir = fs::temp_directory_path();
    EXPECT_TRUE(s.Start(dir.string()));
    int port = s.port();
    s.Stop();
    return port;
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("krel_web_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "sub");
        payload_.resize(300000);
        for (size_t i = 0; i < payload_.size(); ++i) payload_[i] = char(i * 7 + (i >> 9));
        payload_[10] = '\0';
        std::ofstream(root_ / "sub" / "data.bin", std::ios::binary).write(payload_.data(), payload_.size());
        std::ofstream(root_ / "a b.txt") << "spaced";
        ASSERT_TRUE(server_.Start(root_.string()));
    }
    void TearDown() override {
        server_.Stop();
        fs::remove_all(root_);
    }
    fs::path root_;
    std::string payload_;
    krel::tools::HttpServer server_;
};

}  // namespace

TEST_F(WebRequestTest, AsyncGetReturnsTheBytes) {
    auto req = WebRequest::Get(server_.BaseUrl() + "/sub/data.bin");
    req->SetRequestHeader("X-Test", "1");
    req->Send();
    ASSERT_TRUE(WaitDone(req));
    EXPECT_EQ(req->result(), WebRequestResult::Success);
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->text(), payload_);
    EXPECT_FLOAT_EQ(req->downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, ErrorTexts) {
    struct Case {
        std::string url;
        WebRequestResult result;
        int64_t code;
        std::string error;
    };
    int refused = FreePort();
    std::vector<Case> cases = {
        {server_.BaseUrl() + "/missing.txt", WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
        {"http://127.0.0.1:" + std::to_string(refused) + "/x", WebRequestResult::ConnectionError, 0,
         "Cannot connect to destination host"},
        {"file://" + (root_ / "nope.txt").string(), WebRequestResult::ConnectionError, 0,
         "Cannot connect to destination host"},
        {"ftp://127.0.0.1/x", WebRequestResult::ConnectionError, 0, "Malformed URL"},
    };
    for (auto& c : cases) {
        for (bool blocking : {false, true}) {
            SCOPED_TRACE(c.url + (blocking ? " blocking" : " async"));
            auto req = WebRequest::Get(c.url);
            if (blocking) {
                req->SendBlocking();
            } else {
                req->Send();
            }
            ASSERT_TRUE(WaitDone(req));
            EXPECT_EQ(req->result(), c.result);
            EXPECT_EQ(req->responseCode(), c.code);
            EXPECT_EQ(req->error(), c.error);
        }
    }
}

TEST_F(WebRequestTest, FileUrlsAndPlainPathsReadPackagedFiles) {
    auto req = WebRequest::Get("file://" + (root_ / "a%20b.txt").string());
    req->SendBlocking();
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->text(), "spaced");

    auto plain = WebRequest::Get((root_ / "sub" / "data.bin").string());
    plain->Send();
    ASSERT_TRUE(WaitDone(plain));
    EXPECT_EQ(plain->text(), payload_);
}

TEST_F(WebRequestTest, BlockingHttpNeedsNoPolling) {
    auto req = WebRequest::Get(server_.BaseUrl() + "/sub/data.bin");
    req->SendBlocking();
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->TakeData().size(), payload_.size());
}

TEST_F(WebRequestTest, UnverifiableTlsIsRefused) {
    // A plain HTTP server spoken to over TLS fails the handshake: there is no way to skip verification.
    auto req = WebRequest::Get("https://127.0.0.1:" + std::to_string(server_.port()) + "/sub/data.bin");
    req->SendBlocking();
    EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(req->error().empty());
}

TEST(FileUrl, Conversion) {
    EXPECT_EQ(FileUrlToPath("file:///a/b%20c"), "/a/b c");
    EXPECT_EQ(FileUrlToPath("file://localhost/a"), "/a");
    EXPECT_EQ(FileUrlToPath("/plain/path"), "/plain/path");
    EXPECT_EQ(FileUrlToPath("http://x/y"), "");
}

namespace {
// Reads a packaged file and an http URL with the blocking form from Update.
struct BlockingReader : engine::Behaviour {
    std::string fileUrl, httpUrl, fileText, httpText;
    int frames = 0;
    void Update() override {
        if (frames++ > 0) return;
        auto a = WebRequest::Get(fileUrl);
        a->SendBlocking();
        fileText = a->text();
        auto b = WebRequest::Get(httpUrl);
        b->SendBlocking();
        httpText = b->text();
    }
};
}  // namespace

TEST_F(WebRequestTest, BlockingFormWorksInsideAFrameCallback) {
    engine::FrameLoop::Instance().Reset();
    auto* go = engine::GameObject::Create("reader");
    auto* r = go->AddComponent<BlockingReader>();
    r->fileUrl = "file://" + (root_ / "a%20b.txt").string();
    r->httpUrl = server_.BaseUrl() + "/sub/data.bin";
    engine::FrameLoop::Instance().Step(0.125);
    EXPECT_EQ(r->fileText, "spaced");
    EXPECT_EQ(r->httpText, payload_);
    engine::FrameLoop::Instance().Reset();
}

// Asynchronous sends count as real I/O in flight until they are done, whatever
// their end; blocking sends finish before they return and never count.
TEST_F(WebRequestTest, InFlightCountsAsynchronousSendsUntilDone) {
    const size_t before = WebRequest::InFlight();
    krel::tools::HttpFault stall;
    stall.kind = krel::tools::HttpFault::Kind::StallAfterHeaders;
    server_.SetFault("/sub/data.bin", stall);
    auto held = WebRequest::Get(server_.BaseUrl() + "/sub/data.bin");
    auto file = WebRequest::Get("file://" + (root_ / "a%20b.txt").string());
    auto missing = WebRequest::Get(server_.BaseUrl() + "/missing.txt");
    held->Send();
    file->Send();
    missing->Send();
    ASSERT_TRUE(WaitDone(file));
    ASSERT_TRUE(WaitDone(missing));
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_EQ(WebRequest::InFlight(), before + 1);  // the stalled one
    auto blocking = WebRequest::Get(server_.BaseUrl() + "/a%20b.txt");
    blocking->SendBlocking();
    EXPECT_EQ(WebRequest::InFlight(), before + 1);
    held->Abort();
    ASSERT_TRUE(WaitDone(held));
    EXPECT_EQ(held->error(), "Request aborted");
    EXPECT_EQ(WebRequest::InFlight(), before);
    server_.ReleaseStalls();
}

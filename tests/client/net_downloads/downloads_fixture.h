#pragma once
// Downloaders under test against the HTTP test server on 127.0.0.1, on the
// virtual clock. Frames that wait for real I/O keep virtual time still.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tools/httpserver/HttpServer.h"

namespace dltest {
namespace fs = std::filesystem;

inline std::string Md5Hex(const std::string& bytes) {
    unsigned char d[16];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[d[i] >> 4];
        out += hex[d[i] & 15];
    }
    return out;
}

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string Payload(size_t n, unsigned seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    return s;
}

class DownloadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        clock = std::make_unique<engine::ScopedVirtualClock>();
        root = fs::temp_directory_path() / ("krel_dl_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "www");
        fs::create_directories(root / "save");
        server.AddMount("/cdn1/", (root / "www").string());
        server.AddMount("/cdn2/", (root / "www").string());
        ASSERT_TRUE(server.Start());
    }

    void TearDown() override {
        server.ReleaseStalls();
        engine::FrameLoop::Instance().Reset();
        server.Stop();
        clock.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::string Base(const std::string& prefix) const { return server.BaseUrl() + "/" + prefix + "/"; }

    // Polls `update` in frames that keep virtual time still, until it answers true.
    bool PollUntilDone(const std::function<bool()>& update, double realSeconds = 30) {
        bool done = false;
        bool ok = engine::FrameLoop::Instance().StepUntil(
            [&] {
                if (!done) done = update();
                return done;
            },
            realSeconds);
        return ok && done;
    }

    enum class DriveResult { Done, FramesRanOut };

    // Polls `update` once per frame of `dt` virtual seconds. Whenever a new
    // attempt starts (`transferring` turns true), virtual time stands still
    // until its request has reached the server and, for a while of real time,
    // until the attempt answers: a transfer that works is never timed out by
    // virtual time racing ahead of real I/O.
    DriveResult Drive(const std::function<bool()>& update, const std::function<bool()>& transferring, double dt,
                      int frames, const std::function<bool()>& settled = nullptr) {
        bool was = false;
        for (int i = 0; i < frames; ++i) {
            engine::FrameLoop::Instance().Step(dt);
            if (update()) return DriveResult::Done;
            bool now = transferring();
            if (now && !was) {
                size_t seen = seenRequests;
                engine::FrameLoop::Instance().StepUntil([&] { return server.Requests().size() > seen; }, 10);
                seenRequests = server.Requests().size();
                bool done = false;
                engine::FrameLoop::Instance().StepUntil(
                    [&] {
                        done = update();
                        return done;
                    },
                    0.3);
                if (done) return DriveResult::Done;
                // Let the attempt's worker finish what real I/O it still does.
                if (settled) engine::FrameLoop::Instance().StepUntil(settled, 5);
            }
            was = transferring();
        }
        return DriveResult::FramesRanOut;
    }
    size_t seenRequests = 0;

    std::unique_ptr<engine::ScopedVirtualClock> clock;
    fs::path root;
    krel::tools::HttpServer server;
};

}  // namespace dltest

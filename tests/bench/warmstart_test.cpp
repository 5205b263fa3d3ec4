// The warm-start pair's preparing runs: a bundle download that takes real time
// while frames of the virtual clock pass in microseconds must not time out.
#include <gtest/gtest.h>

#include "bench/warmstart/WarmStart.h"
#include "client/net/netutil/HttpWebRequestDownloader.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace {

using namespace krel::bench;

TEST(WarmStartRun, ASlowBundleDownloadStillReachesTheSdkLoginTwice) {
    engine::ScopedVirtualClock clock;
    engine::ScopedLogCapture log;
    WarmStartSite site;
    // The level-0 data (3 MiB) comes in pieces 150 ms of real time apart:
    // thousands of frames each, far past the downloader's ten seconds without
    // progress if time went on while it is in flight.
    krel::tools::HttpFault paced;
    paced.kind = krel::tools::HttpFault::Kind::Pace;
    paced.chunkBytes = 256 << 10;
    paced.paceMillis = 150;
    site.server.SetFault("/patch/Android/sample_level0_data.quorl3d", paced);
    site.Apply();
    EXPECT_TRUE(RunWarmStart([] { PressShownBoxOk(); })) << "the downloading run";
    EndWarmStart();
    EXPECT_GT(site.server.RequestCount("/patch/Android/sample_level0_data.quorl3d"), 0u);
    // Once asked, once fetched: no attempt ran out of time and started again.
    EXPECT_EQ(log->CountPart("HttpDownloader timeout"), 0u);
    EXPECT_EQ(site.server.RequestCount("/patch/Android/sample_level0_data.quorl3d"), 1u);
    site.Apply();
    site.server.ClearRequests();
    EXPECT_TRUE(RunWarmStart()) << "the run after it";
    EndWarmStart();
    EXPECT_EQ(site.server.RequestCount("/patch/Android/sample_level0_data.quorl3d"), 0u)
        << "the first run's download was not kept";
    EXPECT_EQ(HttpWebRequestDownloader::Running(), 0);
}

}  // namespace

// A group stopped midway resumes its partial files in a new process.
#include "DownloadFixture.h"

using namespace downloadtest;
using nlohmann::ordered_json;

namespace {

// Interrupts a download group, drops the module's memory and starts again over the same folders
// and server, to check that finished bundles are kept and a partial one continues. The module
// creates its own table and scheduler here, so the tests work through AssetBundleManager and the
// fixture's pointers stay empty. The bytes served are remembered and compared with the downloaded
// file, so a wrongly joined resume is noticed. One test stops the group in order; the other goes
// on with the files as they were mid-download.
class ResumeAcrossRuns : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        // The module makes its own table and scheduler here.
        AssetBundleManager::fileManager.reset();
        AssetBundleManager::updater.reset();
        table.reset();
        updater.reset();
    }
    // Hash, MD5 and size are all taken from the bytes, so a complete download verifies. The "h-"
    // prefix keeps the list hash distinct from the MD5. This fills the list in memory, so it must
    // run before WriteServerList.
    void ServeBundle(ordered_json& list, const std::string& name, const std::string& bytes) {
        WriteFile(ServerDir() / name, bytes);
        list[name] = Entry(name, "h-" + Md5Hex(bytes), Md5Hex(bytes), 0, int64_t(bytes.size()));
        served[name] = bytes;
    }
    bool Got(const std::string& name) {
        return fs::exists(Download() / name) && ReadFile(Download() / name) == served[name];
    }
};

TEST_F(ResumeAcrossRuns, PartialFilesContinueWithARangeAndFinishedOnesAreKept) {
    // base is listed identically by the package and the server and needs no download; part and
    // done are known to the server alone.
    WritePackagedList({{"base.quorl3d", Entry("base.quorl3d", "hb", "mb")}});
    ordered_json list = {{"base.quorl3d", Entry("base.quorl3d", "hb", "mb")}};
    ServeBundle(list, "part.quorl3d", Payload(200000, 1));
    ServeBundle(list, "done.quorl3d", Payload(3000, 2));
    WriteServerList(list);
    WriteServerManifest();
    server.SetFault("/cdn1/Android/part.quorl3d", {HttpFault::Kind::StallAfterBytes, 0, 80000, 0, 4096, -1});

    ASSERT_TRUE(InitializeAndWait());
    std::vector<int32_t> ends;
    AssetBundleManager::updater->UpdateAssetBundleByLevel(0, true, [&](int32_t id) { ends.push_back(id); }, nullptr);
    const fs::path temp = Download() / "part.quorl3d.temp";
    // Stopping is useful only when both states exist: done complete, and 80000 of the 200000 bytes
    // of part in its temp file.
    ASSERT_TRUE(StepUntil([&] {
        std::error_code ec;
        return Got("done.quorl3d") && fs::exists(temp) && fs::file_size(temp, ec) >= 80000;
    }));
    // The module reset stops the group, which saves the partial file's progress.
    AssetBundleManager::updater->Stop();
    // A stopped group does not report its end, so the single id found after the second run comes
    // from that run.
    EXPECT_TRUE(ends.empty());
    auto cache = nlohmann::json::parse(ReadFile(Download() / "CacheTempFile.json"));
    ASSERT_TRUE(cache.contains("part.quorl3d")) << cache.dump();

    // A new run: nothing in memory, the same folders and server.
    server.ReleaseStalls();
    // The fault would stall the second run as well, and old requests would mix with the ranges
    // collected below.
    server.ClearFaults();
    server.ClearRequests();
    AssetBundleManager::ResetForTests();
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_FALSE(Table().IsABNeedDownload("done.quorl3d")) << "finished before the stop";
    AssetBundleManager::updater->UpdateAssetBundleByLevel(0, true, [&](int32_t id) { ends.push_back(id); }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !ends.empty(); }));
    // Level 0 reports group id 1.
    EXPECT_EQ(ends, (std::vector<int32_t>{1}));
    EXPECT_TRUE(Got("part.quorl3d"));
    EXPECT_FALSE(fs::exists(temp));
    std::vector<std::string> ranges;
    for (const auto& r : server.Requests())
        if (r.path.ends_with("part.quorl3d")) ranges.push_back(r.range);
    // One request has to bring the whole remainder. Bytes 0 to 79999 are on disk, so its range
    // starts at 80000.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].rfind("bytes=80000-", 0), 0u) << ranges[0];
    EXPECT_EQ(RequestsFor("done.quorl3d"), 0u);
}

// A kill saves nothing: what is on disk while the group runs must already let the next run keep the verified
// file and resume the one in flight.
TEST_F(ResumeAcrossRuns, WhatIsOnDiskMidGroupKeepsVerifiedFilesAndResumesTheOneInFlight) {
    WritePackagedList({{"base.quorl3d", Entry("base.quorl3d", "hb", "mb")}});
    ordered_json list = {{"base.quorl3d", Entry("base.quorl3d", "hb", "mb")}};
    ServeBundle(list, "part.quorl3d", Payload(200000, 3));
    ServeBundle(list, "done.quorl3d", Payload(3000, 4));
    WriteServerList(list);
    WriteServerManifest();
    server.SetFault("/cdn1/Android/part.quorl3d", {HttpFault::Kind::StallAfterBytes, 0, 60000, 0, 4096, -1});

    ASSERT_TRUE(InitializeAndWait());
    int ends = 0;
    AssetBundleManager::updater->UpdateAssetBundleByLevel(0, true, [&](int32_t) { ++ends; }, nullptr);
    const fs::path temp = Download() / "part.quorl3d.temp";
    const fs::path tableFile = Download() / "LocalFileDict.json";
    const fs::path resumeFile = Download() / "CacheTempFile.json";
    ASSERT_TRUE(StepUntil([&] {
        std::error_code ec;
        return Got("done.quorl3d") && fs::exists(temp) && fs::file_size(temp, ec) >= 60000;
    }));
    // One save interval later (far from the 30 s save), the disk has the verified file.
    engine::FrameLoop::Instance().Step(DownloadGroup::tableSaveInterval);
    // The file is read again after each step until it names done with the server's hash, so the
    // save need not be complete when the step above returns.
    ASSERT_TRUE(StepUntil([&] {
        auto saved = nlohmann::json::parse(ReadFile(tableFile));
        return saved.contains("done.quorl3d") && saved["done.quorl3d"]["inAppAssetMark"] == 1 &&
               saved["done.quorl3d"]["localHash"] == "h-" + Md5Hex(served["done.quorl3d"]);
    }, 5)) << ReadFile(tableFile);
    auto cache = nlohmann::json::parse(ReadFile(resumeFile));
    ASSERT_TRUE(cache.contains("part.quorl3d")) << cache.dump();
    // The record holds the full size of the bundle, not the number of bytes received so far.
    EXPECT_EQ(cache["part.quorl3d"]["size"], 200000);
    // A verified file must leave the resume record, or it would be listed as both finished and
    // partial.
    EXPECT_FALSE(cache.contains("done.quorl3d"));

    // The kill: only what was on disk survives.
    const std::string savedTable = ReadFile(tableFile), savedResume = ReadFile(resumeFile);
    // Both files were read into memory before this point because the reset below stops the group
    // and saves once more. Writing them back afterwards, and before the module starts, undoes what
    // an orderly stop adds.
    server.ReleaseStalls();
    server.ClearFaults();
    server.ClearRequests();
    AssetBundleManager::ResetForTests();
    WriteFile(tableFile, savedTable);
    WriteFile(resumeFile, savedResume);
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_FALSE(Table().IsABNeedDownload("done.quorl3d"));
    AssetBundleManager::updater->UpdateAssetBundleByLevel(0, true, [&](int32_t) { ++ends; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return ends > 0; }));
    EXPECT_TRUE(Got("part.quorl3d"));
    EXPECT_FALSE(fs::exists(temp));
    std::vector<std::string> ranges;
    for (const auto& r : server.Requests())
        if (r.path.ends_with("part.quorl3d")) ranges.push_back(r.range);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].rfind("bytes=", 0), 0u) << "no Range: the partial file was dropped";
    EXPECT_EQ(RequestsFor("done.quorl3d"), 0u);
}

}  // namespace

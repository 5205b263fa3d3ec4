/*
 * Covers the client version text and the patch check built on it: parsing, shortening for the log,
 * the local copy with its packaged fallback, and the comparison with the server's client_version.
 * The check answers through a callback with a waiting flag and a code, either inside the call or
 * after some frames. Except where a test wants the early answer, initialization must have ended
 * before a check starts.
 */
#include "BundleFixture.h"
#include "client/content/assetbundle/Update/AssetBundleCheckPatchUpdate.h"
#include "client/content/assetbundle/Utility.h"

using namespace bundletest;
using Code = AssetBundleCheckPatchUpdate::DownloadErrorCode;

namespace {

// The first two parts must be whole numbers, not negative and within range, and a third part must
// exist, but its content is not looked at: "1.2.x" and "1.0." pass, "1.0" and "1.x.2" fail. Spaces
// and a plus sign around the numbers are accepted.
TEST(ContentVersion, ValidityFollowsTheDottedRule) {
    const std::pair<const char*, bool> cases[] = {
        {"1.0.2", true},   {"1.0.2.7", true}, {"1.0", false},  {"1..2", false},   {"a.0.1", false},
        {"-1.0.0", false}, {"1.0.-1", true},  {"", false},     {"1.2.x", true},   {"1.x.2", false},
        {" 1 .+2.3", true}, {"1.0.", true},   {"99999999999.0.0", false}, {"1.-1.0", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(Utility::IsVersionValid(text), valid) << '"' << text << '"';
    // Longer than any version text: refused however it parses.
    const std::string longest = "1.0." + std::string(60, '7');
    EXPECT_TRUE(Utility::IsVersionValid(longest));
    EXPECT_FALSE(Utility::IsVersionValid(longest + "7"));
    EXPECT_FALSE(Utility::IsVersionValid("1.0." + std::string(100 << 20, '7')));
}

TEST(ContentVersion, NetworkTextsInLogLinesAreCutWithTheirLength) {
    EXPECT_EQ(Utility::ForLog("1.2.3.4"), "1.2.3.4");
    const std::string exact(256, 'a');
    EXPECT_EQ(Utility::ForLog(exact), exact);
    // The limit is 256 characters, and the suffix gives the full length, not the number cut off.
    EXPECT_EQ(Utility::ForLog(exact + "b"), exact + "...(257 bytes)");
    // Characters, not bytes: a wide character is never split.
    std::string wide;
    // Each character takes three bytes, so 300 of them make 900. The cut keeps 256 characters,
    // which is 768 bytes, while the suffix counts the bytes of the whole text.
    for (int i = 0; i < 300; ++i) wide += "\xE7\x89\x88";
    const std::string cut = Utility::ForLog(wide);
    EXPECT_EQ(cut, wide.substr(0, 256 * 3) + "...(900 bytes)");
}

TEST_F(BundleFixture, TheLocalVersionFallsBackToThePackagedOne) {
    // No packaged copy: the fallback.
    EXPECT_EQ(Utility::GetStreamingAssetsClientVersionString(), "0.1.0.1");
    // Two parts are not a valid version, so the fallback still applies.
    WriteFile(Packaged() / "client_version", "1.0");
    EXPECT_EQ(Utility::GetStreamingAssetsClientVersionString(), "0.1.0.1");
    // The byte order mark is skipped on reading. The literal is split because "\xBF1" would be
    // read as one longer hex escape.
    WriteFile(Packaged() / "client_version", "\xEF\xBB\xBF" "1.2.3.4");
    EXPECT_EQ(Utility::GetInstallClientVersion(), "1.2.3.4");

    // First run: the packaged version is written and returned.
    const fs::path local = Download() / "client_version";
    // Shows that the file found after the next call was written by GetClientVersion itself.
    EXPECT_FALSE(fs::exists(local));
    EXPECT_EQ(Utility::GetClientVersion(), "1.2.3.4");
    EXPECT_EQ(ReadFile(local), "1.2.3.4");
    EXPECT_TRUE(Log().Has("[GetClientVersion] DPath_Url: " + AssetBundleDefine::DPath_Url()));

    // An invalid local text is replaced on disk as well as in the answer, so the warning does not
    // come back on the next read.
    WriteFile(local, "abc");
    EXPECT_EQ(Utility::GetClientVersion(), "1.2.3.4");
    EXPECT_EQ(ReadFile(local), "1.2.3.4");
    EXPECT_TRUE(Log().Has(engine::LogType::Warning,
                          "[GetClientVersion] verison:abc is invalid ,set streamingAssets version:1.2.3.4"));

    Utility::SaveClientVersion(std::string_view("2.0.0"));
    EXPECT_EQ(Utility::GetClientVersion(), "2.0.0");
    // On the web platform saving does nothing, so the file keeps 2.0.0.
    KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(true);
    Utility::SaveClientVersion(std::string_view("3.0.0"));
    EXPECT_EQ(ReadFile(local), "2.0.0");
}

class PatchCheck : public BundleFixture {
protected:
    void SetUp() override {
        // The base SetUp goes first: the folders and the locator used below come from the fixture.
        BundleFixture::SetUp();
        WritePackagedList({{"a.quorl3d", Entry("a.quorl3d", "ha", "ma")}});
        WriteFile(Packaged() / "client_version", "1.0.0.1");
        // Initialization then ends without server lists, and the server folder needs only
        // client_version.
        locator->isServerMaintenanceDuring = true;
    }
    // Runs a check to its answer.
    std::pair<bool, int32_t> Check() {
        // The callback writes to this local by reference. If no answer comes, the result is
        // (false, -1) and the expectation fails, with no read of an empty optional.
        std::optional<std::pair<bool, int32_t>> answer;
        AssetBundleManager::checkUpdatePatch->CheckIsExistPatchUpdate(
            [&](bool waiting, int32_t code) { answer = std::make_pair(waiting, code); });
        EXPECT_TRUE(StepUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::make_pair(false, -1));
    }
};

TEST_F(PatchCheck, ReportsWhetherTheServerVersionDiffers) {
    ASSERT_TRUE(InitializeAndWait());
    struct Case {
        const char* serverText;  // null: no file on the server
        bool waiting;
        Code code;
    } cases[] = {{"1.0.0.1", false, Code::Success},
                 {"1.0.0.2", true, Code::Success},
                 {"", false, Code::Success},
                 {nullptr, false, Code::Exception}};
    for (const auto& c : cases) {
        // Removes the previous row's file, or the null row would still find one.
        fs::remove(ServerDir() / "client_version");
        if (c.serverText) WriteFile(ServerDir() / "client_version", c.serverText);
        auto [waiting, code] = Check();
        EXPECT_EQ(waiting, c.waiting) << (c.serverText ? c.serverText : "(none)");
        EXPECT_EQ(code, int32_t(c.code)) << (c.serverText ? c.serverText : "(none)");
        // Back at Stop after each answer, so the next row starts from an idle check.
        EXPECT_EQ(AssetBundleManager::checkUpdatePatch->NowState(), AssetBundleCheckPatchUpdate::DownloadFileStep::Stop);
    }
    EXPECT_TRUE(Log().Has(engine::LogType::Warning,
                          "[AssetBundleCheckPatchUpdate]比较补丁版本号,远程版本号:1.0.0.2,本地版本号:1.0.0.1"));
    EXPECT_TRUE(Log().Has("[AssetBundleCheckPatchUpdate]下载目录地址2:" + Base("cdn2") + "/Android/"));
}

TEST_F(PatchCheck, AnswersAtOnceBeforeTheListWorkOrWithDownloadsOff) {
    std::vector<std::pair<bool, int32_t>> answers;
    auto record = [&](bool waiting, int32_t code) { answers.emplace_back(waiting, code); };
    // Creates the checker without starting initialization, which is the state under test.
    AssetBundleManager::EnsureWorkers();
    AssetBundleManager::IsNeedDownloadAssetBundle = true;
    AssetBundleManager::checkUpdatePatch->CheckIsExistPatchUpdate(record);
    // No frame has been stepped, so the answer must have come inside the call.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(false, int32_t(Code::None)));
    EXPECT_TRUE(Log().Has("AssetBundleFileManager配置还未下载完成，不能检查补丁更新"));

    AssetBundleManager::IsNeedDownloadAssetBundle = false;
    AssetBundleManager::checkUpdatePatch->CheckIsExistPatchUpdate(record);
    ASSERT_EQ(answers.size(), 2u);
    // With downloads off the answer is Success, not None: there is nothing to wait for.
    EXPECT_EQ(answers[1], std::make_pair(false, int32_t(Code::Success)));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(PatchCheck, ANewCheckReplacesARunningOneAndStopDropsTheCaller) {
    WriteFile(ServerDir() / "client_version", "1.0.0.9");
    krel::tools::HttpFault stall;
    // The transfer hangs after its headers, which keeps the first check running when the second
    // one begins.
    stall.kind = krel::tools::HttpFault::Kind::StallAfterHeaders;
    server.SetFault("/cdn1/Android/client_version", stall);
    ASSERT_TRUE(InitializeAndWait());
    std::vector<std::pair<bool, int32_t>> first, second;
    auto& check = *AssetBundleManager::checkUpdatePatch;
    check.CheckIsExistPatchUpdate([&](bool w, int32_t c) { first.emplace_back(w, c); });
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount("/cdn1/Android/client_version") > 0; }));
    EXPECT_EQ(check.NowState(), AssetBundleCheckPatchUpdate::DownloadFileStep::Downloading);
    check.CheckIsExistPatchUpdate([&](bool w, int32_t c) { second.emplace_back(w, c); });
    // The replaced caller is answered at once with (false, None), so it is not left waiting.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], std::make_pair(false, int32_t(Code::None)));
    EXPECT_TRUE(Log().Has("[AssetBundleCheckPatchUpdate]检查补丁更新，存在正在下载的client_version文件，强制停止下载"));
    engine::FrameLoop::Instance().StepFrames(2, 0);
    check.Stop();
    engine::FrameLoop::Instance().StepFrames(5, 1);
    // Stop, unlike a replacement, drops the callback without an answer.
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(first.size(), 1u);
}

TEST_F(PatchCheck, NoBaseUrlIsAnException) {
    // Initialization still ends without any URL because maintenance skips the list downloads.
    locator->downloadPath.clear();
    ASSERT_TRUE(InitializeAndWait());
    auto [waiting, code] = Check();
    EXPECT_FALSE(waiting);
    EXPECT_EQ(code, int32_t(Code::Exception));
    EXPECT_TRUE(Log().Has("检查补丁更新逻辑，没有找到对应的下载地址"));
}

}  // namespace

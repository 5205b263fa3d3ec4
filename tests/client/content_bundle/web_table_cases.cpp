/*
 * Runs the module with the web platform forced on, where the file table answers with URLs and
 * stores nothing. The packaged and server lists differ in one bundle, so answers for a changed and
 * an unchanged bundle can be compared; the other tests turn downloads off or remove the server
 * list. The platform is forced in SetUp because initialisation creates the table.
 */
#include "BundleFixture.h"
#include "client/content/assetbundle/FileManager/ABFileWebMgr.h"

using namespace bundletest;

namespace {

class WebTable : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(true);
        WritePackagedList({{"same.quorl3d", Entry("same.quorl3d", "h1", "m1")},
                           {"changed.quorl3d", Entry("changed.quorl3d", "h2", "m2")}});
        // Only changed gets a new hash and MD5, so the merge has one bundle to fetch and one to
        // leave alone.
        WriteServerList({{"same.quorl3d", Entry("same.quorl3d", "h1", "m1")},
                         {"changed.quorl3d", Entry("changed.quorl3d", "h2x", "m2x", 1)}});
        engine::AssetBundleManifest m;
        m.AddBundle("changed.quorl3d", {"same.quorl3d"});
        m.AddBundle("same.quorl3d", {});
        m.ComputeAllDependencies();
        WriteFile(ServerDir() / "AssetBundleManifest.json", m.ToJson());
    }
};

TEST_F(WebTable, TheRoutineMergesTheServerListAndAnswersBaseUrls) {
    ASSERT_TRUE(InitializeAndWait());
    auto* web = dynamic_cast<ABFileWebMgr*>(AssetBundleManager::fileManager.get());
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->ConfigUpdateEnd());
    EXPECT_EQ(web->GetAssetBundlePath("changed.quorl3d"), Base("cdn1") + "/Android/changed.quorl3d");
    // The index selects the base URL: 1 is the second server, and 2 lies past the last, so there
    // is no value.
    EXPECT_EQ(web->GetABBasePath("changed.quorl3d", 1), Base("cdn2") + "/Android/");
    EXPECT_EQ(web->GetABBasePath("changed.quorl3d", 2), std::nullopt);
    EXPECT_EQ(web->GetAssetBundlePath("same.quorl3d"), AssetBundleDefine::SPath_Url() + "same.quorl3d");
    EXPECT_TRUE(web->IsABNeedDownload("changed.quorl3d"));
    auto manifest = web->GetABManifest("ignored");
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllDependencies("changed.quorl3d"), (std::vector<std::string>{"same.quorl3d"}));
    // Nothing is stored and nothing is downloaded by this table.
    EXPECT_EQ(web->GetABSavePath("changed.quorl3d"), "");
    EXPECT_TRUE(Log().Has("[ABFileWebMgr.GetABSavePath] 当前平台不支持文件存储"));
    EXPECT_TRUE(web->GetDownloadFileList(0, 5).empty());
    web->SaveLocalFileDict();
    EXPECT_FALSE(fs::exists(Download() / "LocalFileDict.json"));
    web->Continue();
    EXPECT_TRUE(Log().Has("[ABFileWebMgr.Continue] 当前平台不支持下载,无法继续下载"));
}

TEST_F(WebTable, WithDownloadsOffThePackagedManifestIsRead) {
    locator->config->selectDownloadMode = DownloadABMode::DontDownloadAB;
    // This text cannot be parsed, so the logged error shows that the packaged manifest was opened.
    // Initialisation still completes, with a null manifest.
    WriteFile(Packaged() / "AssetBundleManifest.json", "not a manifest");
    ASSERT_TRUE(InitializeAndWait());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(AssetBundleManager::fileManager->GetABManifest(""), nullptr);
    EXPECT_TRUE(Log().HasPart("Deserialize Streaming manifest error:"));
    EXPECT_EQ(AssetBundleManager::fileManager->GetAssetBundlePath("changed.quorl3d"),
              AssetBundleDefine::SPath_Url() + "changed.quorl3d");
}

TEST_F(WebTable, AFailedListDownloadEndsTheRoutineWithoutTheCallback) {
    fs::remove(ServerDir() / "FileList.json");
    AssetBundleManager::Initialize(locator, [this] { ended = true; });
    // Waits for the error report, since waiting for the end callback would run into the time
    // limit. The extra frames give a late callback the chance to show.
    ASSERT_TRUE(StepUntil([&] { return !locator->receiver.reports.empty(); }));
    engine::FrameLoop::Instance().StepFrames(3, 0);
    EXPECT_FALSE(ended);
    EXPECT_EQ(locator->receiver.reports.front().second, "FileList.json");
}

}  // namespace

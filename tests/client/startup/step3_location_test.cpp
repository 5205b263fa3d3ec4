/*
 * Runs step three against a local HTTP server that serves one site under two base addresses, a and
 * b, and checks what the step requests, stores, logs and shows. A test changes the site's files or
 * plants a fault, calls StartStep, then drives frames until the step ends or a box opens. After a
 * box it usually repairs the cause and presses OK, and the step fetches again. The located
 * version, group, channel and tables live in statics and the request list grows until cleared, so
 * a test that runs the step several times resets what it compares.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Step3Fixture.h"
#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/resource/KrelPlayerPrefs.h"

using namespace krel::test;
using namespace KrelGame::StartUp;
using krel::tools::HttpFault;
using engine::LogType;

namespace {

// Reads in binary, so a stray newline in the saved version would show up in the comparison. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SavedContentVersionPath() {
    return KrelGame::AssetBundleModule::AssetBundleDefine::DPath_Url() + "client_version";
}

// The status matters for Kind::Status and the byte count for Kind::DropAfterBytes, as in a drop
// after 5 bytes; the stall is given neither.
HttpFault Fault(HttpFault::Kind kind, int status = 0, uint64_t bytes = 0) {
    HttpFault f;
    f.kind = kind;
    f.status = status;
    f.bytes = bytes;
    return f;
}

class Step3Test : public Step3Fixture {};

TEST_F(Step3Test, LocatesTheClientAndFetchesItsConfiguration) {
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; })) << CurrentName();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(V::webServerUrls, (std::vector<std::string>{Base("a"), Base("b")}));
    EXPECT_EQ(V::GetLocatedGroup(), "g1");
    EXPECT_EQ(V::productConfigUrl, "product.json");
    EXPECT_TRUE(ProductConfig::hasSeverConfig);
    EXPECT_EQ(ProductConfig::Instance().GetProductId("gem"), "store.gem");
    EXPECT_EQ(V::GetGameServerUrls(1), (std::vector<std::string>{"127.0.0.1:2"}));
    EXPECT_EQ(V::GetPatchUrl(), Base("a") + "patch");
    ASSERT_TRUE(V::GetOhterConfigData("debug.json"));
    EXPECT_EQ(ReadFile(SavedContentVersionPath()), "1.2.3.4");
    // Stored for the next start, which compares it with its own install version; the last test of
    // this group relies on that.
    EXPECT_EQ(KrelGame::Resource::KrelPlayerPrefs::GetString(SubStepCheckVersion::CACHED_INSTALL_VERSION_KEY), "1.2.0.0");
    EXPECT_TRUE(Logged("[Login.Step3]第三步，版本定位与更新。初始渠道号:7003003,安装版本号:1.2.0.0,资源版本号:1.2.3.4"));
    EXPECT_EQ(server.RequestCount("/a/patch/Android/client_version"), 1u);
    // Unknown zone: nothing, with an error line.
    EXPECT_TRUE(V::GetGameServerUrls(99).empty());
    EXPECT_TRUE(Logged(LogType::Error, "server_list.json"));
    EXPECT_FALSE(V::GetOhterConfigData("other.json"));
}

// Each fetch failing in each way shows its code's box; OK fetches again and
// the step completes.
TEST_F(Step3Test, EveryFetchFailureShowsItsBoxAndOkRetries) {
    // The bothBases flag marks files that are asked for at both base addresses, so a fault on one
    // alone would not make the fetch fail. The client_version file comes from the patch address,
    // which lies under a, so one fault is enough.
    struct Case {
        std::string file;
        bool bothBases;
        HttpFault fault;
        int32_t code;
    };
    // The code follows the file, not the kind of fault: package_config.json gives 10311 for a 404
    // and for a 500, and client_version gives 10351 for the three kinds used on it.
    const std::vector<Case> cases = {
        {"package_config.json", true, Fault(HttpFault::Kind::Status, 404), 10311},
        {"product.json", true, Fault(HttpFault::Kind::Status, 404), 10312},
        {"group.json", true, Fault(HttpFault::Kind::Status, 404), 10313},
        {"g1/notice.json", true, Fault(HttpFault::Kind::Status, 404), 10315},
        {"g1/server_list.json", true, Fault(HttpFault::Kind::Status, 404), 10314},
        {"g1/web_config.json", true, Fault(HttpFault::Kind::Status, 404), 10316},
        {"g1/debug.json", true, Fault(HttpFault::Kind::Status, 404), 10321},
        {"patch/Android/client_version", false, Fault(HttpFault::Kind::Status, 404), 10351},
        {"package_config.json", true, Fault(HttpFault::Kind::Status, 500), 10311},
        {"g1/server_list.json", true, Fault(HttpFault::Kind::StallAfterHeaders), 10314},
        {"group.json", true, Fault(HttpFault::Kind::DropAfterBytes, 0, 5), 10313},
        {"patch/Android/client_version", false, Fault(HttpFault::Kind::StallAfterHeaders), 10351},
        {"patch/Android/client_version", false, Fault(HttpFault::Kind::DropAfterBytes, 0, 3), 10351},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " fault " + std::to_string(int(c.fault.kind)));
        ResetState();
        server.ClearFaults();
        boxes.clear();
        ended = false;
        server.SetFault("/a/" + c.file, c.fault);
        if (c.bothBases) server.SetFault("/b/" + c.file, c.fault);
        StartStep();
        ASSERT_TRUE(RunToBoxOrEnd());
        ASSERT_FALSE(ended);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].type, MessageType::NetworkError);
        EXPECT_EQ(boxes[0].code, c.code);
        ASSERT_NE(ShownBox(), nullptr);
        EXPECT_EQ(ShownBox()->text_content->text(),
                  "Could not get the configuration (code " + std::to_string(c.code) + "). Check your network and try again.");
        // The box waits for the player: nothing more is fetched meanwhile.
        const size_t requests = server.Requests().size();
        Step(1.0, 20);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(server.Requests().size(), requests);
        server.ClearFaults();
        server.ReleaseStalls();
        PressOk();
        ASSERT_TRUE(Run([&] { return ended; })) << CurrentName();
        EXPECT_EQ(boxes.size(), 1u);
    }
}

TEST_F(Step3Test, AnHtmlPageInPlaceOfAConfigurationIsAFailedFetch) {
    const std::string page = "<html><body>Service unavailable</body></html>";
    // The page replaces the file itself and no fault is set on the server, so the failure has to
    // come from the content rather than the transfer.
    site.Write("group.json", page);
    StartStep();
    ASSERT_TRUE(RunToBoxOrEnd());
    EXPECT_EQ(LastCode(), 10313);
    EXPECT_TRUE(Logged(LogType::Warning, "group.json"));
    EXPECT_EQ(V::GetLocatedGroup(), "");
    WriteDefaultSite();
    PressOk();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_EQ(V::GetLocatedGroup(), "g1");
}

TEST_F(Step3Test, AnHtmlPageAsContentVersionSavesNothing) {
    site.Write("patch/Android/client_version", "<html>gateway</html>");
    StartStep();
    ASSERT_TRUE(RunToBoxOrEnd());
    EXPECT_EQ(LastCode(), 10351);
    EXPECT_FALSE(std::filesystem::exists(SavedContentVersionPath()));
    EXPECT_EQ(V::clientVersion, "1.2.3.4");
}

TEST_F(Step3Test, ContentVersionIsTrimmedBeforeItIsSavedAndCompared) {
    site.Write("patch/Android/client_version", " 1.0.0.1\n");
    // The content version passed in equals the served one once its space and newline are gone, so
    // group.json is fetched once and no change is logged.
    StartStep({"debug.json"}, "1.0.0.0", "1.0.0.1");
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_EQ(ReadFile(SavedContentVersionPath()), "1.0.0.1");
    EXPECT_EQ(V::clientVersion, "1.0.0.1");
    EXPECT_EQ(server.RequestCount("/a/group.json"), 1u);
    EXPECT_FALSE(Logged("版本号改变"));
}

TEST_F(Step3Test, ContentVersionChangesRelocateOnFourParts) {
    auto groupFetches = [&] {
        size_t n = 0;
        for (const auto& r : server.Requests()) n += r.path.starts_with("/a/group.json") ? 1 : 0;
        return n;
    };
    site.Write("patch/Android/client_version", "1.2.3.4.7");
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_EQ(groupFetches(), 1u);
    EXPECT_EQ(V::clientVersion, "1.2.3.4");

    ResetState();
    server.ClearRequests();
    ended = false;
    site.Write("patch/Android/client_version", "1.2.3.5");
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_EQ(groupFetches(), 2u);
    EXPECT_EQ(V::clientVersion, "1.2.3.5");
    EXPECT_TRUE(Logged("[Login.Step3]版本号改变，重新进行版本定位，原版本号：1.2.3.4，现版本号1.2.3.5"));
}

TEST_F(Step3Test, AGroupFolderThatLeavesItsPlaceIsNeverLocated) {
    // A parent path, an absolute path, a backslash and an empty name. The folder becomes part of
    // later request paths, as g1 does in /a/g1/a, so these are refused.
    for (const char* folder : {"../x", "/etc", "a\\b", ""}) {
        SCOPED_TRACE(folder);
        ResetState();
        boxes.clear();
        server.ClearRequests();
        // Version and channel both fit this client, which leaves the folder as the reason for the
        // refusal. The backslash has to be doubled once more for JSON, where a single one would
        // start an escape.
        site.Write("group.json", std::string(R"([{"id": 1, "version": "1.2.9.9", "group": ")") +
                                     (std::string(folder) == "a\\b" ? "a\\\\b" : folder) +
                                     R"(", "channels": [{"id": "7003003", "urls": []}]}])");
        StartStep();
        ASSERT_TRUE(RunToBoxOrEnd());
        EXPECT_EQ(LastCode(), 10313);
        EXPECT_EQ(V::GetLocatedGroup(), "");
        for (const auto& r : server.Requests()) EXPECT_EQ(r.path.find("notice.json"), std::string::npos) << r.path;
    }
    EXPECT_TRUE(Logged(LogType::Error, "[Login.Step3]在group.json里定位包所属的分组失败，version:1.2.3.4,channel:7003003"));
}

TEST_F(Step3Test, NoMatchingGroupShowsItsBoxWithoutRaisingAndOkFetchesAgain) {
    site.Write("group.json", R"([{"id": 1, "version": "1.2.9.9", "group": "g1", "channels": [{"id": "1", "urls": []}]}])");
    StartStep();
    ASSERT_TRUE(RunToBoxOrEnd());
    EXPECT_EQ(LastCode(), 10313);
    EXPECT_TRUE(Logged(LogType::Error, "定位包所属的分组失败"));
    EXPECT_FALSE(Logged(LogType::Exception, "定位包所属的分组失败"));
    WriteDefaultSite();
    PressOk();
    ASSERT_TRUE(Run([&] { return ended; }));
}

TEST_F(Step3Test, ExtraFilesSkipUnsafeNamesAndRetryOnlyTheFailedOne) {
    site.Write("g1/a", "A");
    site.Write("g1/c", "C");
    server.SetFault("/a/g1/c", Fault(HttpFault::Kind::Status, 404));
    server.SetFault("/b/g1/c", Fault(HttpFault::Kind::Status, 404));
    StartStep({"a", "../b", "c"});
    ASSERT_TRUE(RunToBoxOrEnd());
    // "c" is the third file of the list: its code counts the skipped name.
    EXPECT_EQ(LastCode(), 10323);
    EXPECT_TRUE(Logged(LogType::Error, "../b"));
    auto fetchesOf = [&](const std::string& prefix) {
        size_t n = 0;
        for (const auto& r : server.Requests()) n += r.path.starts_with(prefix) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(fetchesOf("/a/g1/a"), 1u);
    // Two spellings of one place: /a/g1/../b resolves to /a/b, so both are checked.
    EXPECT_EQ(fetchesOf("/a/b"), 0u);
    EXPECT_EQ(fetchesOf("/a/g1/../b"), 0u);
    server.ClearFaults();
    PressOk();
    ASSERT_TRUE(Run([&] { return ended; }));
    // Still 1 although the requests were not cleared: OK takes up the failed file and keeps the
    // data already fetched.
    EXPECT_EQ(fetchesOf("/a/g1/a"), 1u);
    ASSERT_TRUE(V::GetOhterConfigData("a"));
    EXPECT_EQ(*V::GetOhterConfigData("c"), (std::vector<uint8_t>{'C'}));
    EXPECT_FALSE(V::GetOhterConfigData("../b"));
}

TEST_F(Step3Test, NoExtraFilesFinishesWithAnEmptyMap) {
    // With no files to wait for, the step has to go on by itself instead of waiting for a first
    // fetch.
    StartStep({});
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_TRUE(V::otherConfigs.empty());
}

TEST_F(Step3Test, SubChannelIsAddedToTheStartChannel) {
    // Two entries name the same package, and the sub-channel stands in the first. It is added as a
    // number: 7003003 + 40 = 7003043.
    site.Write("package_config.json", R"([{"ids": [")" + identifier + R"("], "sub_channel": 40},
        {"ids": [")" + identifier + R"("], "surl": "product.json"}])");
    // Lists the sum alone, so the step can end only if the location used it. The initial channel
    // keeps the number from before the addition.
    site.Write("group.json", R"([{"id": 1, "version": "1.2.9.9", "group": "g1", "channels": [{"id": "7003043", "urls": []}]}])");
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_EQ(V::clientChannel, "7003043");
    EXPECT_EQ(V::initChannel, "7003003");

    ResetState();
    ended = false;
    site.Write("package_config.json", R"([{"ids": [")" + identifier + R"("], "sub_channel": "forty"}])");
    WriteDefaultSite();
    // Not a number: nothing is added, a warning is logged, and the step goes on with 7003003.
    site.Write("package_config.json", R"([{"ids": [")" + identifier + R"("], "sub_channel": "forty"}])");
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_EQ(V::clientChannel, "7003003");
    EXPECT_TRUE(Logged(LogType::Warning, "[Login.Step3]解析子渠道号失败："));
    // No "surl" for this package: no product table.
    EXPECT_FALSE(ProductConfig::hasSeverConfig);
}

TEST_F(Step3Test, ProductTableUrlsRelativeAtEveryBaseAbsoluteAlone) {
    // Only base a fails, so the relative address is tried at b next and no box is shown.
    server.SetFault("/a/product.json", Fault(HttpFault::Kind::Status, 404));
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_TRUE(boxes.empty());
    auto fetchesOf = [&](const std::string& prefix) {
        size_t n = 0;
        for (const auto& r : server.Requests()) n += r.path.starts_with(prefix) ? 1 : 0;
        return n;
    };
    EXPECT_GE(fetchesOf("/a/product.json"), 1u);
    EXPECT_EQ(fetchesOf("/b/product.json"), 1u);

    ResetState();
    ended = false;
    server.ClearRequests();
    server.ClearFaults();
    // Base("b") in front makes the address absolute, so it is used as it stands: one request at b
    // and none at a.
    site.Write("package_config.json",
               R"([{"ids": [")" + identifier + R"("], "surl": ")" + Base("b") + R"(product.json"}])");
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_EQ(fetchesOf("/a/product.json"), 0u);
    EXPECT_EQ(fetchesOf("/b/product.json"), 1u);
}

TEST_F(Step3Test, FailedProductTableStartsAgainFromThePackageFile) {
    server.SetFault("/a/product.json", Fault(HttpFault::Kind::Status, 404));
    server.SetFault("/b/product.json", Fault(HttpFault::Kind::Status, 404));
    StartStep();
    ASSERT_TRUE(RunToBoxOrEnd());
    EXPECT_EQ(LastCode(), 10312);
    server.ClearFaults();
    PressOk();
    ASSERT_TRUE(Run([&] { return ended; }));
    size_t packageFetches = 0;
    for (const auto& r : server.Requests()) packageFetches += r.path.starts_with("/a/package_config.json") ? 1 : 0;
    // One from the first pass and one after OK: the retry goes back to the package file, where the
    // product table's address comes from.
    EXPECT_EQ(packageFetches, 2u);
}

TEST_F(Step3Test, PackagedProductTableWithoutAnyCopyShowsItsBox) {
    // The package reads its server files from the package until tomorrow.
    packaged.Write("PkgCustomCfg.json", R"({"isReadLocalServerJson": 1, "readLocalServerJsonLimitTime": "2999-01-01 00:00:00"})");
    auto* cfg = PackageCustomSystem::PackageCustomCfgMgr::GetInst();
    // The package settings load while frames run and must be complete before StartStep, because
    // they decide whether server files are read from the package.
    cfg->Init();
    ASSERT_TRUE(Run([&] { return cfg->cfgLoadComplete; }));
    ASSERT_TRUE(cfg->CheckIsReadLoadServerJson());
    StartStep();
    ASSERT_TRUE(RunToBoxOrEnd());
    EXPECT_EQ(LastCode(), 10312);
    // The package holds no product.json here, so the read fails and shows the same code as a
    // failed download, 10312.
    EXPECT_TRUE(Logged(LogType::Error, "UnZipToBufferFromStreamingAssets Error:product.json"));
}

TEST_F(Step3Test, VersionBoundsDecideTheForcedUpdate) {
    struct Case {
        std::string install;
        bool web;
        bool forced;
    };
    WriteWebConfig(R"("version_min": "1.2.0.0", "version_max": "1.3.0.0")");
    for (const Case& c : {Case{"1.2.0.0", false, false}, Case{"1.3.0.0", false, false}, Case{"1.1.9.9", false, true},
                          Case{"1.3.0.1", false, true}, Case{"1.1.9.9", true, false}}) {
        SCOPED_TRACE(c.install + (c.web ? " web" : ""));
        ResetState();
        ended = false;
        forcedUrls.clear();
        KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(c.web);
        StartStep({"debug.json"}, c.install);
        if (c.forced) {
            ASSERT_TRUE(Run([&] { return !forcedUrls.empty(); }));
            EXPECT_EQ(forcedUrls, (std::vector<std::string>{"https://store.example/app"}));
            Step(1.0, 10);
            EXPECT_FALSE(ended);
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_TRUE(Run([&] { return ended; }));
            EXPECT_TRUE(forcedUrls.empty());
        }
    }
    EXPECT_TRUE(Logged(LogType::Error, "[Login.Step3]客户端版本大于web_config里配置的最大版本，需要确认是否出现错误"));
}

TEST_F(Step3Test, ForcedUpdateWithoutTheChannelsPageOnlyLogs) {
    WriteWebConfig(R"("version_min": "2.0.0.0", "version_max": "3.0.0.0")");
    site.Write("group.json", R"([{"id": 1, "version": "1.2.9.9", "group": "g1",
        "channels": [{"id": "7003003", "urls": []}]}])");
    StartStep();
    // Waits for the log line, since the step gives no other sign here: no box opens and the host
    // is handed no address.
    ASSERT_TRUE(Run([&] { return Logged(LogType::Error, "找不到自己渠道的下载地址"); }));
    EXPECT_TRUE(forcedUrls.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Logged(LogType::Error,
                             "[Login.Step3]需要强更，但是找不到自己渠道的下载地址，客户端版本：1.2.0.0，服务器最小版本："
                             "2.0.0.0， 渠道号：7003003"));
}

TEST_F(Step3Test, UnreadableBoundsSkipTheirTest) {
    // The maximum is no version number and the minimum is absent. Each is logged and its
    // comparison left out, so the step ends as if the install version were allowed.
    WriteWebConfig(R"("version_max": "one.two")");
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_TRUE(forcedUrls.empty());
    EXPECT_TRUE(Logged(LogType::Error, "version_max"));
    EXPECT_TRUE(Logged(LogType::Error, "version_min"));
}

TEST_F(Step3Test, WithoutAPatchServerTheBoxAsksBeforeAnyRequest) {
    // Wide bounds keep the forced update out of the way, and no patch address is given. The box
    // then opens before any client_version request.
    site.Write("g1/web_config.json", R"({"version_min": "1.0.0.0", "version_max": "9.0.0.0"})");
    StartStep();
    ASSERT_TRUE(RunToBoxOrEnd());
    EXPECT_EQ(LastCode(), 10351);
    for (const auto& r : server.Requests()) EXPECT_EQ(r.path.find("client_version"), std::string::npos);
    // Nothing was repaired, so OK leads to a second box with the same code rather than past the
    // check.
    PressOk();
    ASSERT_TRUE(RunToBoxOrEnd());
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(LastCode(), 10351);
    ASSERT_NE(ShownBox(), nullptr);
}

TEST_F(Step3Test, DuringMaintenanceTheContentVersionIsNotFetched) {
    maintenance = true;
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    for (const auto& r : server.Requests()) EXPECT_EQ(r.path.find("client_version"), std::string::npos);
    EXPECT_TRUE(Logged("[Login.Step3]版本号在允许范围内，不进行强更,但是服务器在维护中不下载client_version"));
}

TEST_F(Step3Test, WithoutNetworkTheBoxWaitsAndOkAsksAgainNextFrame) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    StartStep();
    ASSERT_TRUE(RunToBoxOrEnd());
    EXPECT_EQ(LastCode(), 10304);
    EXPECT_EQ(CurrentName(), "VersionLocationStep.Connect_WebServer");
    // Restored before the press, because OK makes the sub-step test the network again on the next
    // frame; one frame of 0.1 is then enough to reach the next sub-step.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    PressOk();
    Step(0.1);
    EXPECT_EQ(CurrentName(), "VersionLocationStep.SubStepDownloadPackageConfig");
    ASSERT_TRUE(Run([&] { return ended; }));
}

TEST_F(Step3Test, AnEmptyWebServerListStopsWithoutABox) {
    packaged.Write("web_server_url.json", R"({"urls": []})");
    StartStep();
    ASSERT_TRUE(Run([&] { return Logged(LogType::Error, "[Login.Step3]web_server_url中的web server列表为空,Code:10303"); }));
    // Without a box there is nothing to press for a retry: further frames leave the step in this
    // sub-step.
    Step(1.0, 20);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(ended);
    EXPECT_EQ(CurrentName(), "VersionLocationStep.SubStepLoadWebServerURL");
}

TEST_F(Step3Test, InstallVersionChangeRepairsOrClearsTheCacheOnce) {
    using KrelGame::Resource::KrelPlayerPrefs;
    // First run: stored, nothing repaired.
    StartStep();
    ASSERT_TRUE(Run([&] { return ended; }));
    EXPECT_EQ(gotoStep2Calls, 0);
    // A new package: the repair fails here (no local file table), so the cache
    // is cleared on the way back to step 2, after the host's callback.
    const std::string cached = KrelGame::AssetBundleModule::AssetBundleDefine::DataPath() + "cached.bin";
    std::filesystem::create_directories(std::filesystem::path(cached).parent_path());
    std::ofstream(cached) << "x";
    ResetState();
    KrelPlayerPrefs::SetString(SubStepCheckVersion::CACHED_INSTALL_VERSION_KEY, "1.2.0.0", true);
    ended = false;
    bool existedAtCallback = false;
    // Records the order: the file must still exist while the host's callback runs and be gone
    // afterwards.
    gotoStep2Hook = [&] { existedAtCallback = std::filesystem::exists(cached); };
    StartStep({"debug.json"}, "1.3.0.0");
    ASSERT_TRUE(Run([&] { return gotoStep2Calls > 0; }));
    EXPECT_TRUE(existedAtCallback);
    EXPECT_FALSE(std::filesystem::exists(cached));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(Logged(LogType::Warning, "[强更APK]失败，执行清除缓存的操作，继续后续流程"));
    // The new version is stored even though the repair failed, so the next start sees no change
    // and does not clear again.
    EXPECT_EQ(KrelPlayerPrefs::GetString(SubStepCheckVersion::CACHED_INSTALL_VERSION_KEY), "1.3.0.0");
}

}  // namespace

/*
 * Supplies a fixture that builds the folders, starts the server, fills in a locator and resets the
 * module's static state before and after a test. A test writes its file lists with the helpers,
 * calls InitializeAndWait, and then looks at the live table, the saved table, the recorded reports
 * or the captured log. Waiting means stepping the frame loop, so module work that runs in frames
 * advances only while a test steps it.
 */
#pragma once
// The bundle module under test: a packaged folder, a persistent folder and a
// content server on 127.0.0.1 (two base URLs over one folder), on the
// virtual clock. Frames that wait for real I/O keep virtual time still.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/FileManager/ABFileLocalMgr.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Locator/Locator.h"
#include "client/content/assetbundle/Locator/ZinAssetBundleLocator.h"
#include "client/content/assetbundle/Update/DownLoadExceptionReceiver.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/platform/Device/DeviceTool.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ImmediateGui.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "tests/support/TempDir.h"
#include "tools/httpserver/HttpServer.h"

namespace bundletest {
namespace fs = std::filesystem;
using namespace KrelGame::AssetBundleModule;

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length is given explicitly, so zero bytes in bundle data are written like any others.
inline void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Records what the module reports.
class RecordingReceiver : public DownLoadExceptionReceiver {
public:
    // The report is stored first and then passed to the base class, so its normal handling still
    // takes place.
    void DownLoadExceptionCallBack(EmAbExceptionType type, const std::string& name) override {
        reports.push_back({type, name});
        DownLoadExceptionReceiver::DownLoadExceptionCallBack(type, name);
    }
    std::vector<std::pair<EmAbExceptionType, std::string>> reports;
};

class TestLocator : public ZinAssetBundleLocator {
public:
    // The pointer refers to a member of the locator, so it is valid only as long as the locator
    // lives; the fixture's shared pointer sees to that during a test.
    IAssetBundleException* ExceptionHandler() override { return &receiver; }
    RecordingReceiver receiver;
};

class BundleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Instance().Reset();
        clock = std::make_unique<engine::ScopedVirtualClock>();
        log = std::make_unique<engine::ScopedLogCapture>();
        // This runs before the new paths are set, so that the module starts without state from the
        // previous test's folders.
        ResetModule();
        engine::Application::SetStreamingAssetsPath((root.path() / "packaged").string());
        engine::Application::SetPersistentDataPath((root.path() / "persistent").string());
        fs::create_directories(root.path() / "server" / "Android");
        server.AddMount("/cdn1/", (root.path() / "server").string());
        server.AddMount("/cdn2/", (root.path() / "server").string());
        // The server has to be running before Base builds the two download URLs from its address.
        // A failed assertion here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_TRUE(server.Start());
        locator = std::make_shared<TestLocator>();
        locator->config = std::make_shared<AssetBundleConfig>();
        locator->config->selectDownloadMode = DownloadABMode::DownloadABNoUI;
        locator->downloadPath = {Base("cdn1"), Base("cdn2")};
    }

    void TearDown() override {
        // Stalled responses are let go first, so that nothing is left waiting on them while the
        // module is reset and the server stops. The log and the clock go last, the reverse of
        // set-up.
        server.ReleaseStalls();
        engine::FrameLoop::Instance().Reset();
        ResetModule();
        server.Stop();
        log.reset();
        clock.reset();
    }

    static void ResetModule() {
        AssetBundleManager::ResetForTests();
        AssetBundleDefine::ResetPathsForTests();
        KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(false);
        engine::ImmediateGui::ResetForTests();
        engine::Platform::ResetForTests();
        // These static settings are shared by all tests in the process. Fixed values here keep a
        // test that changes them from affecting the next one.
        DeviceRating::DelayRemoveTime = 15;
        DeviceRating::CacheAllAssetsForResident = true;
        DeviceRating::EnableDelayRemove = true;
        DeviceTool::isLowMemoryLevel = false;
    }

    std::string Base(const std::string& prefix) const { return server.BaseUrl() + "/" + prefix; }
    fs::path Packaged() const { return root.path() / "packaged" / "Android"; }
    fs::path ServerDir() const { return root.path() / "server" / "Android"; }
    fs::path Download() const { return root.path() / "persistent" / "Download" / "assets" / "Android"; }

    // A file-list entry.
    static nlohmann::ordered_json Entry(const std::string& name, const std::string& hash, const std::string& md5,
                                        int level = 0, int64_t size = 10) {
        return {{"name", name}, {"size", size}, {"assetsHash", hash}, {"MD5", md5}, {"downloadLevel", level}, {"abbLevel", 0}};
    }
    // Unlike Entry, this shape has no MD5, carries the hash as localHash and repeats the name in
    // three fields. Both helpers fix abbLevel at 0, so a test that needs another value must edit
    // the returned object.
    static nlohmann::ordered_json Record(const std::string& name, const std::string& hash, int mark, int level = 0,
                                         int64_t size = 10) {
        return {{"assetBundleName", name}, {"internalName", name}, {"downloadLevel", level}, {"localHash", hash},
                {"size", size},           {"abbLevel", 0},         {"inAppAssetMark", mark}, {"LoadName", name}};
    }
    void WritePackagedList(const nlohmann::ordered_json& list) { WriteFile(Packaged() / "FileList.json", list.dump(2)); }
    void WriteServerList(const nlohmann::ordered_json& list) { WriteFile(ServerDir() / "FileList.json", list.dump(2)); }
    void WriteServerManifest() {
        WriteFile(ServerDir() / "AssetBundleManifest.json",
                  R"({"format":"krel-bundle-manifest","version":1,"bundles":[]})");
    }

    // Initialises the module and steps frames until the list work calls back.
    bool InitializeAndWait(double realSeconds = 20) {
        // Clearing the flag lets a second call in the same test wait for its own callback and not
        // see the earlier one.
        ended = false;
        AssetBundleManager::Initialize(locator, [this] { ended = true; });
        bool ok = engine::FrameLoop::Instance().StepUntil([this] { return ended; }, realSeconds);
        // On a timeout the captured messages are added to the failure, since they would otherwise
        // stay hidden in the capture.
        if (!ok)
            for (const auto& m : Log().Messages()) ADD_FAILURE() << m;
        return ok;
    }
    // Steps frames (virtual time still) while `condition` is false.
    bool StepUntil(const std::function<bool()>& condition, double realSeconds = 20) {
        return engine::FrameLoop::Instance().StepUntil(condition, realSeconds);
    }

    engine::CaptureSink& Log() { return **log; }
    // The cast to a reference throws std::bad_cast if another kind of file manager is in use, so a
    // wrong set-up shows at once.
    ABFileLocalMgr& Table() { return dynamic_cast<ABFileLocalMgr&>(*AssetBundleManager::fileManager); }
    // This reads the table from disk and not from memory. A missing file reads as empty text,
    // which makes the parser throw.
    nlohmann::json SavedTable() { return nlohmann::json::parse(ReadFile(Download() / "LocalFileDict.json")); }

    // Declared first, the temporary folder is destroyed last, after the server and the log that
    // may still use it.
    krel::test::TempDir root{"krel-bundle-"};
    std::unique_ptr<engine::ScopedVirtualClock> clock;
    std::unique_ptr<engine::ScopedLogCapture> log;
    krel::tools::HttpServer server;
    std::shared_ptr<TestLocator> locator;
    bool ended = false;
};

}  // namespace bundletest

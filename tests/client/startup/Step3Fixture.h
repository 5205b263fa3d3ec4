/*
 * Builds a complete step 3 deployment in temporary folders, runs the real sub-steps against it and
 * records what they ask of the rest of start-up. SetUp prepares a site that works as it stands, so
 * a test need only overwrite the files it cares about before StartStep. Run and RunToBoxOrEnd then
 * drive the frames, and PressOk answers a box through the real panel. The boxes, forced URLs and
 * step 2 calls collect in plain members that nothing clears within a test.
 */
#pragma once
// Step 3 bound as the start-up controller binds it, fetching from the test
// HTTP server on 127.0.0.1 under two base URLs ("/a/" and "/b/", one folder),
// with its boxes going through the start-up interface manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/resource/AsyncHandler.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Client/Client.h"
#include "client/startup/PackageCustom/PackageCustomCfgMgr.h"
#include "client/startup/RoadReset.h"
#include "client/startup/StartUpController.h"
#include "client/startup/Step3/SubStepCheckBundleUpdate.h"
#include "client/startup/Step3/SubStepCheckVersion.h"
#include "client/startup/Step3/SubStepConnectWebServer.h"
#include "client/startup/Step3/SubStepDownloadGroupConfig.h"
#include "client/startup/Step3/SubStepDownloadNoticeConfig.h"
#include "client/startup/Step3/SubStepDownloadOrReadPackageConfig.h"
#include "client/startup/Step3/SubStepDownloadOtherConfig.h"
#include "client/startup/Step3/SubStepDownloadServerList.h"
#include "client/startup/Step3/SubStepDownloadWebConfig.h"
#include "client/startup/Step3/SubStepLoadWebServerURL.h"
#include "client/startup/Step3/VersionLocationAndUpdate.h"
#include "client/startup/UI/StartUpUIManager.h"
#include "client/startup/Utility/NoticeConfig.h"
#include "client/startup/Utility/ProductConfig.h"
#include "client/startup/Utility/StartUpUtility.h"
#include "client/startup/Utility/WebConfig.h"
#include "client/startup/language/LanguageModule.h"
#include "engine/core/Application.h"
#include "engine/core/Preferences.h"
#include "client/content/json/JsonManager.h"
#include "client/script/Framework/Core/Facade.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/Other/UI_MessageBox_Update.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TempDir.h"
#include "tools/httpserver/HttpServer.h"

namespace krel::test {

using namespace KrelGame::StartUp;

// One request for a message box. The button callbacks are not kept here: they go on to the
// interface, so a test answers the box by pressing its button.
struct RecordedBox {
    MessageType type;
    int32_t code;
};

class Step3Fixture : public EngineFixture {
protected:
    using V = VersionLocationAndUpdate;

    // The order matters. The statics are cleared before the paths are set, and the server starts
    // before Base() is put into any file, because the written JSON carries the server's address.
    void SetUp() override {
        EngineFixture::SetUp();
        ResetState();
        ResetInterface();
        engine::Application::SetStreamingAssetsPath(packaged.str());
        engine::Application::SetPersistentDataPath(persistent.str());
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        server.AddMount("/a/", site.str());
        server.AddMount("/b/", site.str());
        ASSERT_TRUE(server.Start());
        packaged.Write("web_server_url.json", R"({"urls": [")" + Base("a") + R"(", ")" + Base("b") + R"("]})");
        // WriteDefaultSite puts this value into the ids of package_config.json, so it has to be
        // read before that call.
        identifier = StartUpUtility::Identifier();
        WriteDefaultSite();
    }
    // The server stops first, so no request is served while the state is cleared. The interface is
    // reset after the engine fixture has torn down, because ResetInterface expects that no panel
    // is alive.
    void TearDown() override {
        server.Stop();
        ResetState();
        EngineFixture::TearDown();
        ResetInterface();
    }
    // Both hold process-wide state that would otherwise carry a located version or a stored
    // preference into the next test.
    static void ResetState() {
        KrelGame::ResetVersionStepsForTests();
        engine::PlayerPrefs::ResetForTests();
    }
    // The interface and the facade, while no panel is alive.
    static void ResetInterface() {
        Facade::ResetForTests();
        UI_MessageBox_Manager::ResetForTests();
        UI_Waiting_Panel_Manager::ResetForTests();
        Tovrel::PanelManager::Clear();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        KrelGame::Language::LanguageModule::ResetForTests();
        // The built-in templates and bundle texts of the sample.
        engine::Prototype::InstallAssetReader();
        // The resource root is the sample in the source tree, not the temporary packaged folder,
        // so a change to the sample's language file reaches the tests through the group read
        // below.
        engine::Resources::SetRoot(SourceDir() + "/sample/packaged/Resources");
        std::ifstream in(SourceDir() + "/sample/packaged/Resources/Language/LanguageConfigGroup.json");
        std::stringstream text;
        text << in.rdbuf();
        auto group = KrelGame::Utilities::JsonManager::Deserialize<KrelGame::Language::LanguageConfigGroup>(
            std::string_view(text.str()));
        KrelGame::Language::LanguageModule::Instance().Init1(group, {{"English"}, {}});
    }

    // The trailing slash is part of the result because callers append directly: Base("a") +
    // "patch" ends in "/a/patch".
    std::string Base(const std::string& mount) const { return server.BaseUrl() + "/" + mount + "/"; }

    // A deployment in which every fetch succeeds: group "g1" serves 1.2.x.x on
    // channel 7003003, the patch server holds "1.2.3.4".
    void WriteDefaultSite() {
        site.Write("package_config.json", R"([{"ids": [")" + identifier + R"("], "surl": "product.json"}])");
        site.Write("product.json", R"({"gem": "store.gem"})");
        site.Write("group.json", R"([{"id": 1, "name": "main", "version": "1.2.9.9", "group": "g1",
            "channels": [{"id": "7003003", "urls": ["https://store.example/app"]}]}])");
        site.Write("g1/notice.json", "[]");
        site.Write("g1/server_list.json", R"({"logins": ["127.0.0.1:1"], "games": [{"id": 1, "name": "one", "urls": ["127.0.0.1:2"]}]})");
        WriteWebConfig(R"("version_min": "1.0.0.0", "version_max": "9.0.0.0")");
        site.Write("g1/debug.json", R"({"gm_view_flag": true})");
        // Equal to StartStep's default content version, so the two agree until a test changes one.
        // The folder lies under the patch_url that WriteWebConfig adds.
        site.Write("patch/Android/client_version", "1.2.3.4");
    }
    void WriteWebConfig(const std::string& members) {
        site.Write("g1/web_config.json", "{" + members + R"(, "patch_url": ")" + Base("a") + R"(patch"})");
    }

    // The ten sub-steps in the controller's order, started through the module.
    void StartStep(std::vector<std::string> extraFiles = {"debug.json"}, std::string install = "1.2.0.0",
                   std::string content = "1.2.3.4") {
        // Each box is recorded and then really shown, so a test can check its code and also press
        // its button. The callbacks capture this, so they must not run after the fixture is gone.
        StartUpModule::Init(
            [this](MessageType t, int32_t c, std::function<void()> ok) {
                boxes.push_back({t, c});
                StartUpUIManager::Instance().ShowMessageBoxOK(t, c, std::move(ok));
            },
            [this](MessageType t, int32_t c, std::function<void()> ok, std::function<void()> cancel) {
                boxes.push_back({t, c});
                StartUpUIManager::Instance().ShowMessageBoxOKCancel(t, c, std::move(ok), std::move(cancel));
            },
            [] {}, [this](std::function<void()> cb) {
                ++gotoStep2Calls;
                // The hook runs before the continuation, which lets a test change files or state
                // between the request for step 2 and the moment step 3 goes on.
                if (gotoStep2Hook) gotoStep2Hook();
                if (cb) cb();
            },
            std::nullopt);
        step = std::make_shared<V>();
        step->startChannel = "7003003";
        step->installVersion = install;
        step->patchVersion = content;
        step->stepEndCallBack = [this] { ended = true; };
        auto other = std::make_shared<SubStepDownloadOtherConfig>();
        other->configFileNames = std::move(extraFiles);
        bundle = std::make_shared<SubStepCheckBundleUpdate>();
        bundle->fixedVersionNum = 4;
        bundle->bundleUpdateCallBack = [this](const std::string& url) { forcedUrls.push_back(url); };
        // Reads the member at the time of the call, so a test may flip maintenance while the step
        // is already running.
        bundle->checkClientVersionCallBack = [this] { return maintenance; };
        step->BindSubSteps({std::make_shared<SubStepCheckVersion>(), std::make_shared<SubStepLoadWebServerURL>(),
                            std::make_shared<SubStepConnectWebServer>(),
                            std::make_shared<SubStepDownloadOrReadPackageConfig>(),
                            std::make_shared<SubStepDownloadGroupConfig>(),
                            std::make_shared<SubStepDownloadNoticeConfig>(),
                            std::make_shared<SubStepDownloadServerList>(),
                            std::make_shared<SubStepDownloadWebConfig>(), other, bundle});
        StartUpModule::Step3_VersionLocation(step);
    }

    // Frames of `dt` virtual seconds, each followed by a short real wait with
    // time still, so that the requests in flight can answer.
    bool Run(const std::function<bool()>& condition, double dt = 0.5, int frames = 1200) {
        // With the defaults this gives up after 1200 frames of 0.5, or 600 virtual seconds. The
        // condition is tested before the first frame, so one that already holds costs no time, and
        // again after each step and wait.
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Step(dt);
            if (condition()) return true;
            loop().StepUntil(condition, 0.01);
        }
        return condition();
    }
    bool RunToBoxOrEnd() {
        // Only boxes recorded after this point count; one opened before the call, for instance
        // during a button press, does not end the wait. An end reached earlier does, because ended
        // is never set back.
        const size_t before = boxes.size();
        return Run([&] { return ended || boxes.size() > before; });
    }
    // The message box on screen, or null.
    static UI_MessageBox_Update* ShownBox() {
        return UI_MessageBox_Manager::HasInstance() ? UI_MessageBox_Manager::GetInst()->MessageBox() : nullptr;
    }
    // Invokes the click event directly, with no pointer input. A failed ASSERT only leaves this
    // function, so the caller carries on and the test is marked as failed.
    static void Press(const engine::Ref<engine::GameObject>& button) {
        ASSERT_NE(button.Get(), nullptr);
        auto* b = button->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr);
        b->onClick().Invoke();
    }
    // OK of the message box on screen.
    void PressOk() {
        auto* box = ShownBox();
        ASSERT_NE(box, nullptr);
        Press(box->btn_ok);
    }
    bool Logged(std::string_view part) { return log->HasPart(part); }
    bool Logged(engine::LogType type, std::string_view part) {
        // Matches a part of the text within one log type, so the same words logged at another
        // level do not count.
        for (const auto& m : log->Messages(type))
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    // Gives 0 when no box was recorded, so a test that expects code 0 should look at boxes as
    // well.
    int32_t LastCode() const { return boxes.empty() ? 0 : boxes.back().code; }
    std::string CurrentName() const {
        // Before StartStep there is no step, and a step may have no current sub-step; both give
        // the empty string.
        auto* sub = step ? step->CurrentSubStep() : nullptr;
        return sub ? sub->ToString() : "";
    }

    // Members are destroyed in reverse order, so the server goes before the folders it serves.
    TempDir packaged{"krel-s3-pkg-"}, persistent{"krel-s3-data-"}, site{"krel-s3-site-"};
    krel::tools::HttpServer server;
    std::string identifier;
    std::shared_ptr<V> step;
    // Kept beside step so that a test can still change the settings of the last sub-step after
    // StartStep.
    std::shared_ptr<SubStepCheckBundleUpdate> bundle;
    std::vector<RecordedBox> boxes;
    std::vector<std::string> forcedUrls;
    bool maintenance = false;
    bool ended = false;
    int gotoStep2Calls = 0;
    std::function<void()> gotoStep2Hook;
};

}  // namespace krel::test

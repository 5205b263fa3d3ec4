// Steps 2, 4, 5 (its update sub-step) and 6 as the host builds them: their
// log lines, their ends and their failure boxes.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "client/content/assetbundle/Load/AssetBundleLoad.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/assetbundle/Update/DownloadStepCacheManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Step2/StartLanguageSystem1.h"
#include "client/startup/Step2/SubStepLanSystem1.h"
#include "client/startup/Step4/SubStepResourceSystem.h"
#include "client/startup/Step5/SubStepAssetsUpdate.h"
#include "client/startup/Step6/SubStepLanSystem2.h"
#include "client/startup/language/LanguageModule.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace KrelGame::StartUp;
using KrelGame::AssetBundleModule::AssetBundleManager;
using KrelGame::AssetBundleModule::DownloadStepCacheManager;
using KrelGame::Language::AllowedLanguage;
using KrelGame::Language::LanguageConfig;
using KrelGame::Language::LanguageConfigGroup;
using KrelGame::Language::LanguageModule;
using KrelGame::Language::LanguageStringGroup;
using KrelGame::Language::StringConfig;
using KrelGame::Resource::ResourceMessageType;

// One message box as the host receives it, with its callbacks kept so that a test can press a
// button later. The cancel member stays null for a box raised through the OK-only callback.
struct Box {
    MessageType type;
    int32_t code;
    std::function<void()> ok;
    std::function<void()> cancel;
};

// Runs steps with the host replaced by recorders: boxes go into a vector and step ends into a
// counter. The state involved is static, so it is reset both before and after a test.
class StartUpStepsTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        StartUpModule::ResetForTests();
        LanguageModule::ResetForTests();
        engine::PlayerPrefs::ResetForTests();
        KrelGame::AssetBundleModule::AssetBundleLoad::ResetForTests();
        engine::Application::SetStreamingAssetsPath(packaged.str());
        // Set after the resets above, so that these recorders are what the steps find. They
        // capture this while the callbacks are static, so TearDown has to reset the module while
        // the fixture still exists.
        StartUpModule::messageOkCallBack = [this](MessageType t, int32_t code, std::function<void()> ok) {
            boxes.push_back({t, code, std::move(ok), nullptr});
        };
        StartUpModule::messageOkCancelCallBack = [this](MessageType t, int32_t code, std::function<void()> ok,
                                                        std::function<void()> cancel) {
            boxes.push_back({t, code, std::move(ok), std::move(cancel)});
        };
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& m : log->Messages()) std::cerr << "  log: " << m << "\n";
        StartUpModule::ResetForTests();
        LanguageModule::ResetForTests();
        engine::PlayerPrefs::ResetForTests();
        // Both switches are static and set by the step 5 tests; left on, they would carry over
        // into the next test.
        AssetBundleManager::IsNeedDownloadAssetBundle = false;
        KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(false);
        EngineFixture::TearDown();
    }

    // A step of one or two sub-steps, started as the module starts it.
    std::shared_ptr<StartUpStep> Run(std::vector<std::shared_ptr<StartUpSubStep>> subs,
                                     std::shared_ptr<StartUpStep> step = nullptr) {
        if (!step) step = std::make_shared<StartUpStep>("Test");
        step->BindSubSteps(std::move(subs));
        // Has to be set before Start, because a step can end inside Start: step 2 with a language
        // record has already counted its end when Run returns.
        step->stepEndCallBack = [this] { ++ends; };
        step->Start();
        return step;
    }

    // Two languages are configured, English and Chinese. Step 2 tests allow one of these names, or
    // one outside them to make the stage fail.
    static LanguageConfigGroup Group() {
        LanguageConfig en;
        en.Language = engine::SystemLanguage::English;
        LanguageConfig zh;
        zh.Language = engine::SystemLanguage::Chinese;
        return LanguageConfigGroup{{en, zh}};
    }

    krel::test::TempDir packaged;
    std::vector<Box> boxes;
    // Adds up over the Run calls of a test, so a second step in the same test brings it to 2
    // unless the test sets it back to 0.
    int ends = 0;
};

TEST_F(StartUpStepsTest, Step2RunsStageOneWithTheHostsRecordOrReadsItFirst) {
    {
        auto sub = std::make_shared<SubStepLanSystem1>();
        sub->languageConfigGroup = Group();
        sub->allowedLanguage = AllowedLanguage{{"English"}, {}};
        Run({sub}, std::make_shared<StartLanguageSystem1>());
        EXPECT_EQ(ends, 1);  // no wait with a record
        EXPECT_TRUE(log->Has("[Login.Step2]第二步，初始化多语言系统C#部分" + std::string(90, '-')));
        EXPECT_TRUE(log->Has("[Login.Step2]初始化多语言系统C#部分完成" + std::string(90, '-')));
        EXPECT_EQ(LanguageModule::Instance().LanguageName(), "English");
    }
    {
        // Without one the packaged list is read first; the end comes with it.
        packaged.Write("allowed_language.json", R"({"languages": ["Chinese"]})");
        auto sub = std::make_shared<SubStepLanSystem1>();
        sub->languageConfigGroup = Group();
        auto step = Run({sub}, std::make_shared<StartLanguageSystem1>());
        // Still the 1 from the first block: this step has not ended by the time Start returns,
        // because the file has yet to be read.
        EXPECT_EQ(ends, 1);
        loop().StepUntil([&] { return ends == 2; }, 20.0);
        EXPECT_EQ(ends, 2);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(StartUpStepsTest, Step2FailureLogsItsCodeAndTheBoxesOkStartsItAgain) {
    auto sub = std::make_shared<SubStepLanSystem1>();
    sub->languageConfigGroup = Group();
    sub->allowedLanguage = AllowedLanguage{{"Klingon"}, {}};
    auto step = Run({sub}, std::make_shared<StartLanguageSystem1>());
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(log->HasPart("[Login.Step2]初始化多语言系统C#部分错误，原因："));
    EXPECT_TRUE(log->HasPart(",错误码：10111"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, MessageType::Unknown);
    EXPECT_EQ(boxes[0].code, 10111);
    EXPECT_TRUE(sub->IsPause());

    // Corrected before the press, because OK starts the sub-step again at once with whatever
    // record it holds then. The end count goes from 0 to 1 without a frame, and no second box
    // appears.
    sub->allowedLanguage = AllowedLanguage{{"English"}, {}};
    boxes[0].ok();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(StartUpStepsTest, Step6EndsAfterStageTwoEvenWhenTheModuleLogsItsOwnError) {
    auto sub = std::make_shared<SubStepLanSystem2>();
    // An empty final name makes the module log an error, but the sub-step goes on: it logs its
    // completion line and ends.
    sub->languageStringGroup = LanguageStringGroup{"", {}};
    Run({sub});
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log->Has("[LanguageModule] FinalString can not be empty or null !!!"));
    EXPECT_TRUE(log->Has("[Login.Step6]第六步，初始化多语言系统json部分" + std::string(90, '-')));
    EXPECT_TRUE(log->Has("[Login.Step6]初始化多语言系统json部分完成" + std::string(90, '-')));

    // No group at all: the module's own error, and the step still ends.
    auto none = std::make_shared<SubStepLanSystem2>();
    Run({none});
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StartUpStepsTest, Step6FailureLogsItsCodeAndTheBoxesOkStartsItAgain) {
    packaged.Write("string/final.json", "{}");
    auto sub = std::make_shared<SubStepLanSystem2>();
    // Both entries carry HINT, and that pair is what fails: the retry below passes once one of
    // them is gone.
    sub->languageStringGroup = LanguageStringGroup{"final", {StringConfig{"", "HINT", "a"}, StringConfig{"", "HINT", "b"}}};
    auto step = Run({sub});
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(log->HasPart("[Login.Step6]初始化多语言系统json部分错误，原因："));
    EXPECT_TRUE(log->HasPart(",错误码：10112"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, MessageType::Unknown);
    EXPECT_EQ(boxes[0].code, 10112);

    // Changes the group the sub-step itself holds, since OK reads it again from there.
    sub->languageStringGroup->configStrings.pop_back();
    boxes[0].ok();
    EXPECT_EQ(ends, 1);
}

TEST_F(StartUpStepsTest, ResourceMessagesMapOntoTheHostsBoxes) {
    struct Case {
        ResourceMessageType kind;
        bool shown;
        MessageType box;
    };
    const Case cases[] = {
        {ResourceMessageType::Unknown, true, MessageType::Unknown},
        {ResourceMessageType::NetworkError, true, MessageType::NetworkError},
        {ResourceMessageType::None, false, MessageType::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        boxes.clear();
        int oks = 0, cancels = 0;
        SubStepResourceSystem::OnResourceMessageOk(c.kind, [&] { ++oks; });
        SubStepResourceSystem::OnResourceMessageOkCancel(c.kind, [&] { ++oks; }, [&] { ++cancels; });
        // Fatal on a mismatch, because the lines below index boxes[0] and boxes[1].
        ASSERT_EQ(boxes.size(), c.shown ? 2u : 0u);
        for (Box& b : boxes) {
            EXPECT_EQ(b.type, c.box);
            EXPECT_EQ(b.code, 10502);
            // Pressing OK on both boxes and cancel on the second gives oks 2 and cancels 1. For
            // None no box is raised and both stay 0, so a dropped message runs neither callback.
            b.ok();
        }
        if (c.shown) {
            EXPECT_EQ(boxes[0].cancel, nullptr);
            boxes[1].cancel();
        }
        EXPECT_EQ(oks, c.shown ? 2 : 0);
        EXPECT_EQ(cancels, c.shown ? 1 : 0);
    }
}

TEST_F(StartUpStepsTest, Step5SkipsTheDownloadWithItsOwnLineAndSavesNoLevel) {
    struct Case {
        const char* name;
        bool maintenance, downloads, web;
        const char* line;
    };
    // The maintenance and web rows leave downloads on, so each shows its own reason winning over
    // the download switch.
    const Case cases[] = {
        {"maintenance", true, true, false, "[Login.Step5]服务器维护中，跳过热更步骤"},
        {"downloads off", false, false, false, "[Login.Step5]模拟模式不需要热更，跳过热更步骤"},
        {"web build", false, true, true, "[Login.Step5] Web平台跳过热更步骤"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ends = 0;
        AssetBundleManager::IsNeedDownloadAssetBundle = c.downloads;
        KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(c.web);
        auto sub = std::make_shared<SubStepAssetsUpdate>();
        sub->IsServerMaintenanceDuring = c.maintenance;
        Run({sub});
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(log->Has(c.line));
        // Reads -1 when no level was saved. The next test gets 0 after a real check, so a skip
        // stays distinct from having nothing to download.
        EXPECT_EQ(DownloadStepCacheManager::GetCacheDownloadLevel(), -1);
    }
}

TEST_F(StartUpStepsTest, Step5WithNothingToDownloadSavesLevelZeroAndEnds) {
    // Downloads on, no maintenance and no web platform: the sub-step gets past the three skips
    // above and finds out for itself that there is nothing to fetch.
    AssetBundleManager::IsNeedDownloadAssetBundle = true;
    auto sub = std::make_shared<SubStepAssetsUpdate>();
    Run({sub});
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log->Has("[Login.Step5]不需要热更，跳过热更步骤"));
    EXPECT_EQ(DownloadStepCacheManager::GetCacheDownloadLevel(), 0);
}

TEST_F(StartUpStepsTest, AStoppedUpdateIgnoresTheLaterEndOfItsDownload) {
    AssetBundleManager::IsNeedDownloadAssetBundle = true;
    int hostEnds = 0, subEnds = 0;
    auto sub = std::make_shared<SubStepAssetsUpdate>();
    sub->assetsUpdateEnd = [&](int32_t) { ++hostEnds; };
    sub->onSubStepEnd = [&] { ++subEnds; };
    sub->state = SubStepState::Wait;  // as while a download runs
    bool stopped = false;
    // Takes its pointer and flag as parameters rather than captures: a coroutine copies its
    // parameters into its own frame, while captures stay in the lambda object.
    auto stop = [](std::shared_ptr<SubStepAssetsUpdate> s, bool* flag) -> engine::Routine {
        co_await s->Stop();
        *flag = true;
    };
    engine::GameObject* host = engine::GameObject::Create("host");
    // StartCoroutine runs the routine at once up to its first wait. Stop has none here, so the
    // flag is set before any frame.
    host->AddComponent<engine::Behaviour>()->StartCoroutine(stop(sub, &stopped));
    EXPECT_TRUE(stopped);  // no wait for the download
    // The end arrives late, with level 1. Were it still handled, the two counters or the saved
    // level would show it.
    sub->OnAssetsUpdateEnd(1);
    EXPECT_EQ(hostEnds, 0);
    EXPECT_EQ(subEnds, 0);
    EXPECT_EQ(DownloadStepCacheManager::GetCacheDownloadLevel(), -1);
}

}  // namespace

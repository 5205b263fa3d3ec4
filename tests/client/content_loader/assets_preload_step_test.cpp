// Step 5's preload sub-step over packed content: the manifest, then the
// configured preloads; a missing manifest raises the host's box.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "client/startup/Base/StartUpModule.h"
#include "client/startup/Base/StartUpStep.h"
#include "client/startup/Step5/SubStepAssetsPreload.h"
#include "tests/client/content_loader/LoaderFixture.h"

namespace loadertest {
namespace {

using namespace KrelGame::StartUp;

// Runs the preload sub-step inside a StartUpStep and checks when that step ends: once the manifest
// and the configured bundles are in, after a failed manifest read is tried again, or not at all
// when it was stopped. The host's message box is replaced by a recorder, and a test confirms a box
// by calling the OK action stored for it. Start comes before Run, because it prepares the content
// and the loader.
class AssetsPreloadStep : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        StartUpModule::messageOkCallBack = [this](MessageType t, int32_t code, std::function<void()> ok) {
            boxes.push_back({t, code});
            oks.push_back(std::move(ok));
        };
    }
    void TearDown() override {
        // The callback is static and captures this fixture, so it must be cleared before the
        // fixture is destroyed.
        StartUpModule::messageOkCallBack = nullptr;
        LoaderFixture::TearDown();
    }
    std::shared_ptr<StartUpStep> Run(std::shared_ptr<SubStepAssetsPreload> sub) {
        auto step = std::make_shared<StartUpStep>("AssetUpdate");
        step->BindSubSteps({sub});
        // Set before Start, so that an end raised during the start would be counted too.
        step->stepEndCallBack = [this] { ++ends; };
        step->Start();
        return step;
    }
    // The callback keeps the raw pointer, so the caller's counter must outlive the sub-step.
    static std::shared_ptr<SubStepAssetsPreload> Preload(int* calls) {
        auto sub = std::make_shared<SubStepAssetsPreload>();
        sub->assetsPreload.bundlePreload = std::make_shared<AssetBundleLoader::BundlePreload>();
        sub->assetsPreload.bundlePreload->Others = {"mount"};
        sub->assetsPreload.preloadCallback = [calls] { ++*calls; };
        return sub;
    }
    std::vector<std::pair<MessageType, int32_t>> boxes;
    std::vector<std::function<void()>> oks;
    int ends = 0;
};

TEST_F(AssetsPreloadStep, LoadsTheManifestPreloadsAndThenEnds) {
    Start();
    int calls = 0;
    auto step = Run(Preload(&calls));
    EXPECT_TRUE(Log().Has("[Login.Step5]开始预加载资源"));
    ASSERT_TRUE(StepUntil([&] { return ends == 1; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Log().Has("[Login.Step5]预加载资源结束"));
    EXPECT_NE(loader->FindLoaded("mount.quorl3d"), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AssetsPreloadStep, AMissingManifestShowsTheBoxAndItsOkTriesAgain) {
    Start();
    const fs::path manifest = Packaged() / std::string(AssetBundleDefine::AssetBundleManifestFileName);
    const fs::path aside = root.path() / "manifest.aside";
    // Moved away only after Start, which reads the manifest itself and would fail without it.
    fs::rename(manifest, aside);
    int calls = 0;
    auto step = Run(Preload(&calls));
    // The box is there as soon as Run returns; no frame is needed for the failure to show.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, MessageType::Unknown);
    EXPECT_EQ(boxes[0].second, 10502);
    EXPECT_GE(Log().Count(engine::LogType::Error), 1u);
    EXPECT_FALSE(Log().Has("[Login.Step5]开始预加载资源"));
    // There is no retry on its own: until OK is called, the step neither ends nor goes on.
    engine::FrameLoop::Instance().StepFrames(3, 0.1);
    EXPECT_EQ(ends, 0);

    fs::rename(aside, manifest);
    oks[0]();
    ASSERT_TRUE(StepUntil([&] { return ends == 1; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(AssetsPreloadStep, AStoppedPreloadEndsAtOnceAndIgnoresItsLaterFinish) {
    Start();
    int calls = 0;
    auto sub = Preload(&calls);
    auto step = Run(sub);
    bool stopped = false;
    auto stop = [](std::shared_ptr<StartUpStep> s, bool* flag) -> engine::Routine {
        co_await s->OnStop();
        *flag = true;
    };
    // The flag is checked before a frame is stepped, so OnStop has to finish without waiting for
    // the running preload.
    engine::GameObject::Create("host")->AddComponent<engine::Behaviour>()->StartCoroutine(stop(step, &stopped));
    EXPECT_TRUE(stopped);
    // Two seconds of frames give the bundle loads time to finish; neither the preload callback nor
    // the step's end may follow.
    engine::FrameLoop::Instance().StepFrames(20, 0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace loadertest

// The dynamic render scale and the frame-rate probe on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/platform/Device/DMProfiler.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/platform/Device/DynamicResolution.h"
#include "engine/core/GameObject.h"
#include "engine/core/Profiler.h"
#include "engine/core/Transform.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/RichLabel.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::QualitySettings;

class DynamicResolutionTest : public krel::test::EngineFixture {
protected:
    // The label and the component share one object, which is where the overlay test looks for its
    // text. The statics are cleared before the component is added, so its instance registration is
    // kept.
    void SetUp() override {
        EngineFixture::SetUp();
        QualitySettings::ResetForTests();
        DynamicResolution::ResetStaticsForTests();
        engine::Profiler::ResetForTests();
        go = engine::GameObject::Create("DynamicRoot");
        label = go->AddComponent<engine::RichLabel>();
        dr = go->AddComponent<DynamicResolution>();
    }
    void TearDown() override {
        DynamicResolution::ResetStaticsForTests();
        QualitySettings::ResetForTests();
        EngineFixture::TearDown();
    }
    // Started, re-based on scale 1 with the given ratio, running, right after a scene change.
    void Run(int invokeRecursively, bool onlyOnSceneChange = true, float ratio = 0.5f) {
        // The order matters. The ratio must be in place when SetRenderScale derives the lower
        // bound, 1 x 0.5 = 0.5, and ReStart must come before SceneChange, which does nothing while
        // stopped.
        dr->InvokeRecursively = invokeRecursively;
        dr->OnlyOnSceneChange = onlyOnSceneChange;
        Step(0.0);  // start
        DynamicResolution::ScaleRatio = ratio;
        DeviceTool::SetRenderScale(1.0f);
        dr->ReStart();
        dr->SceneChange();
    }
    // Turns seconds into whole frames: 2.05 s at 20 fps is 41 frames. Rounding keeps a product
    // just below a whole number from losing a frame.
    void Frames(double fps, double seconds) { Step(1.0 / fps, int(std::lround(fps * seconds))); }

    engine::GameObject* go = nullptr;
    engine::RichLabel* label = nullptr;
    DynamicResolution* dr = nullptr;
};

TEST_F(DynamicResolutionTest, ItIsTheKeptInstanceAndStartsStopped) {
    EXPECT_EQ(DynamicResolution::Inst(), dr);
    EXPECT_TRUE(dr->stopCompute);
    Step(0.05, 100);
    EXPECT_EQ(dr->fpsAccumulator, 0) << "nothing is measured while stopped";
    int raised = 0;
    dr->OnAdapterSafeAreaChange.Add([&] { ++raised; });
    // The event can be raised by hand and reaches its handler even though the component is still
    // stopped.
    dr->OnAdapterOffsetChangeEvent();
    EXPECT_EQ(raised, 1);
    dr->Destroy();
    // The instance is given up at once, while the object itself is looked up only after the next
    // step. The fixture's pointers must not be used from here on.
    EXPECT_EQ(DynamicResolution::Inst(), nullptr);
    Step(0.05);
    EXPECT_EQ(engine::GameObject::Find("DynamicRoot"), nullptr);
}

TEST_F(DynamicResolutionTest, SlowFramesStepDownAndApplyAtTheNextSceneChange) {
    Run(1);
    // The scale is re-evaluated every 2 s, so 2.05 s contains exactly one evaluation: 1 x 0.98 =
    // 0.98.
    Frames(20, 2.05);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, 0.98f);
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 1.0f) << "only at the next scene change";
    EXPECT_TRUE(DynamicResolution::resized);
    Frames(20, 10);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, 0.98f) << "one change ends the re-evaluations";
    // The waiting scale reaches the pipeline here, which is the only kind of moment this mode
    // allows.
    dr->SceneChange();
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.98f);
}

TEST_F(DynamicResolutionTest, EndlessEvaluationsStepEveryPeriodAndStopAtTheBound) {
    Run(-1, false);
    // Three periods of 2 s fit into 6.05 s, giving 0.98 x 0.98 x 0.98, about 0.941.
    Frames(20, 6.05);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, std::pow(0.98f, 3.0f));
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), DynamicResolution::currentScale) << "applied at once";
    // 0.98 falls below 0.5 after 35 steps. Another 80 s brings 40 evaluations, so the bound is
    // reached and has to hold.
    Frames(20, 80);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, 0.5f);
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.5f);

    // Fast frames step back up by dividing, never above the original scale.
    Frames(30, 2.0);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, 0.5f / 0.98f);
    // The way up takes about 35 steps as well, and the remaining evaluations must not push the
    // scale past 1.
    Frames(30, 80);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, 1.0f);
}

TEST_F(DynamicResolutionTest, FrameRatesBetweenTheLimitsChangeNothing) {
    Run(-1, false);
    // 25 fps lies between the rates that cause a step down or up, so five periods pass without a
    // change.
    Frames(25, 10);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, 1.0f);
    EXPECT_GE(dr->currentFps, 22);
    EXPECT_LT(dr->currentFps, 27);
}

TEST_F(DynamicResolutionTest, StopFreezesEverything) {
    Run(-1, false);
    // One second is shorter than the 2 s period, so an evaluation is still waiting when Stop is
    // called.
    Frames(20, 1.0);
    dr->Stop();
    // The values are saved after Stop, so the comparison shows that nothing moves during the next
    // 10 s or at a scene change.
    const int accumulated = dr->fpsAccumulator, fps = dr->currentFps;
    Frames(20, 10);
    EXPECT_EQ(dr->fpsAccumulator, accumulated);
    EXPECT_EQ(dr->currentFps, fps);
    EXPECT_FLOAT_EQ(DynamicResolution::currentScale, 1.0f) << "the pending re-evaluation was cancelled";
    dr->SceneChange();
    EXPECT_EQ(dr->currentFps, fps) << "a scene change does nothing while stopped";
}

TEST_F(DynamicResolutionTest, APauseDoesNotCountAsSceneTime) {
    Run(0);
    Frames(30, 1.0);
    Frames(20, 0.5);  // the rate dropped: the scene average may start
    EXPECT_TRUE(dr->startAvg);
    loop().ApplicationPause(true);
    // Ten minutes pass on the clock while no frame runs.
    clock->Advance(600);
    loop().ApplicationPause(false);
    Frames(20, 1.0);
    // Only played time may count: 1.0 + 0.5 + 1.0 = 2.5 s, still short of the start period. Had
    // the 600 s been included, the average would already be in use.
    EXPECT_LT(dr->timeSinceLevelLoad, dr->AvgFpsStartPeriod);
    EXPECT_EQ(DynamicResolution::lastSceneAvgFps, 0) << "the average is not trusted yet";
    EXPECT_EQ(dr->currentFps, 20) << "the measuring windows start again after the pause";
    // Two more seconds bring the scene to about 4.5 s, which passes the start period, and the
    // average is now filled in.
    Frames(20, 2.0);
    EXPECT_GT(dr->timeSinceLevelLoad, dr->AvgFpsStartPeriod);
    EXPECT_GT(DynamicResolution::lastSceneAvgFps, 0);
}

TEST_F(DynamicResolutionTest, TheOverlayShowsTheState) {
    dr->EnableText = true;
    Run(1);
    // Half a second is enough for the first rate to be measured and written to the label.
    Frames(20, 0.5);
    EXPECT_EQ(label->text(),
              "20 FPS - 20 Avg FPS\nRenderScale at next refresh: 1\nOriginal RenderScale: 1\n"
              "MinimalScale 0.5-StepScale 0.98\nMode: only at scene change 1 times\n      based on scene average");
    dr->OnlyOnSceneChange = false;
    dr->BasedOnSceneAvg = false;
    dr->InvokeRecursively = -1;
    // The new settings are taken up by a scene change. Only the tail from "Mode" is compared, so
    // the figures above it do not matter. With -1 the text shows a word in place of the number.
    dr->SceneChange();
    EXPECT_EQ(dr->OverlayText().substr(dr->OverlayText().find("\nMode")),
              "\nMode: can change during scene recursively times\n      ");
    dr->EnableText = false;
    // The text is checked after further frames, so the overlay must neither leave old text behind
    // nor write it again.
    Frames(20, 0.5);
    EXPECT_EQ(label->text(), "");
}

class DMProfilerTest : public krel::test::EngineFixture {};

TEST_F(DMProfilerTest, ReportsOncePerIntervalOrEveryFrame) {
    engine::Profiler::ResetForTests();
    auto* go = engine::GameObject::Create("Profiler");
    auto* p = go->AddComponent<DMProfiler>();
    // Adding the component is enough to switch the engine profiler on; disabling it at the end
    // switches it off again.
    EXPECT_TRUE(engine::Profiler::enabled());
    std::vector<float> reports;
    p->RefreshAction = [&] { reports.push_back(p->FPS()); };
    // 91 frames of 1/30 s make a little over 3 s, which gives three reports at the default
    // interval. The extra frame covers rounding at the last border.
    Step(1.0 / 30, 91);
    ASSERT_EQ(reports.size(), 3u);
    for (float fps : reports) EXPECT_NEAR(fps, 30.0f, 0.5f);

    reports.clear();
    p->RefreshInterval = 0;
    // With interval 0 each frame is its own measuring window: 1 / 0.02 = 50.
    Step(0.02, 5);
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_FLOAT_EQ(reports[0], 50.0f);
    reports.clear();
    // A frame of no length would mean dividing by zero, so no report may be made at all.
    Step(0.0, 5);
    EXPECT_TRUE(reports.empty()) << "frames of 0 s at interval 0 have no rate";

    engine::Profiler::SetTotalReservedMemory(64 * 1048576);
    // The counter is in bytes and the answer in megabytes: 64 x 1048576 gives 64.
    EXPECT_FLOAT_EQ(DMProfiler::TotalAllocMemory(), 64.0f);
    p->SetEnabled(false);
    EXPECT_FALSE(engine::Profiler::enabled());
    // This fixture adds no teardown of its own, so the profiler's shared state is put back here by
    // hand.
    engine::Profiler::ResetForTests();
}

}  // namespace

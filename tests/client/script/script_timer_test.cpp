// Script time points on both clocks, driven by the game manager's steps.
#include <gtest/gtest.h>

#include <utility>

#include "ScriptFixture.h"

namespace krel::test {
namespace {

// The game manager runs its logic in fixed steps of 1/60 second, and three steps make one logic
// frame. Each report is stored with its clock, so tests can compare both the order of the points
// and the timer they came from.
class ScriptTimerTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        gm = MakeGameManager();
        // Both timers are found by name in the manager, and a wrong name or type would leave a
        // null pointer that the tests use without checking.
        normal = dynamic_cast<NormalScriptTimer*>(gm->GetGameModule("NormalScriptTimer"));
        scalable = dynamic_cast<ScalableScriptTimer*>(gm->GetGameModule("ScalableScriptTimer"));
        // One callback serves both timers, and the flag tells them apart. The report is stored
        // before onReport runs, so a point stays in the list even when onReport throws.
        ScriptTimer::RegisterOnTimeCallback([this](double point, bool isScalable) {
            reports.emplace_back(point, isScalable);
            if (onReport) onReport(point, isScalable);
        });
    }
    // One fixed step per frame on the unscaled clock.
    void Steps(int n) { Step(1.0 / 60.0, n); }

    Tovrel::GameManager* gm = nullptr;
    NormalScriptTimer* normal = nullptr;
    ScalableScriptTimer* scalable = nullptr;
    std::vector<std::pair<double, bool>> reports;
    std::function<void(double, bool)> onReport;
};

TEST_F(ScriptTimerTest, LogicFrameEveryThreeStepsAndPointsAtTheirFrame) {
    Steps(2);
    EXPECT_EQ(gm->GetLogicFrame(), 0);
    Steps(1);
    EXPECT_EQ(gm->GetLogicFrame(), 1);
    EXPECT_EQ(gm->GetBattleLogicFrame(), 1);

    // A delay of 0 is reported at the next logic frame, not at once.
    normal->Register(uint64_t(gm->GetLogicFrame()) + 0);
    // At frame 1 this is point 4. It is reported when the third group of three steps below reaches
    // frame 4, while the middle group, frame 3, adds nothing.
    normal->Register(uint64_t(gm->GetLogicFrame()) + 3);
    normal->Register(uint64_t(gm->GetLogicFrame()) + 3);  // duplicates collapse
    EXPECT_TRUE(reports.empty());
    Steps(3);
    // The report carries the registered point, 1, although it is made at frame 2.
    EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{1.0, false}}));
    Steps(3);
    EXPECT_EQ(reports.size(), 1u);
    Steps(3);
    EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{1.0, false}, {4.0, false}}));
    EXPECT_TRUE(normal->TimePoints().empty());
}

TEST_F(ScriptTimerTest, ScalableTimerFollowsTimeScale) {
    gm->SetTimeScale(2.0f);
    // One second gives 60 steps and so 20 logic frames on the real clock. At scale 2 the scaled
    // clock covers two seconds, 120 steps, and reaches 40.
    Step(1.0 / 120.0, 120);  // one real second
    EXPECT_EQ(gm->GetLogicFrame(), 20);
    EXPECT_EQ(gm->GetBattleLogicFrame(), 40);

    gm->SetTimeScale(0.0f);
    scalable->Register(uint64_t(gm->GetBattleLogicFrame()) + 1);
    // With the scale at 0 this second advances only the real clock, from 20 to 40. The scaled one
    // stays at 40, so point 41 waits until the scale is back at 1 and three steps have passed.
    Steps(60);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(gm->GetBattleLogicFrame(), 40);
    EXPECT_EQ(gm->GetLogicFrame(), 40);
    gm->SetTimeScale(1.0f);
    Steps(3);
    EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{41.0, true}}));
}

TEST_F(ScriptTimerTest, CallbackMayAddDuePointsAndResetWhileItRuns) {
    Steps(3);
    normal->Register(2);
    normal->Register(5);
    onReport = [&](double point, bool) {
        if (point == 2.0) {
            normal->Register(2);                                  // itself: collapses, then removed
            normal->Register(1);                                  // already due: same pass
            normal->Register(uint64_t(gm->GetLogicFrame()) + 1);  // next frame
        }
    };
    // This reaches frame 2. Point 1, added during the pass, is reported after 2 in the same pass,
    // and point 3 waits for the next frame. Point 5 remains registered for the part below.
    Steps(3);
    EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{2.0, false}, {1.0, false}}));
    reports.clear();
    onReport = nullptr;
    Steps(3);
    EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{3.0, false}}));

    reports.clear();
    normal->Register(4);
    normal->Register(4 + 0);
    onReport = [&](double, bool) { normal->Reset(); };
    normal->Register(6);
    Steps(3);  // frame 4: reports 4, whose callback clears 5 and 6
    EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{4.0, false}}));
    // Three more frames, 5 to 7, go past the cleared points 5 and 6 without a report.
    Steps(9);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ScriptTimerTest, ResetForgetsPointsButKeepsCounters) {
    Steps(6);
    normal->Register(3);
    scalable->Register(3);
    normal->Reset();
    scalable->Reset();
    Steps(6);
    EXPECT_TRUE(reports.empty());
    // Six steps before the reset and six after make four frames; a counter that started again
    // would show 2.
    EXPECT_EQ(gm->GetLogicFrame(), 4);
}

TEST_F(ScriptTimerTest, DuePointsWithoutCallbackWaitAndWarnOnce) {
    ScriptTimer::RegisterOnTimeCallback(nullptr);
    normal->Register(1);
    normal->Register(2);
    // Twelve steps reach frame 4, so both points have been due for several frames, yet the warning
    // is logged once and the points are kept.
    Steps(12);
    EXPECT_EQ(log->CountPart("no callback is registered"), 1u);
    EXPECT_EQ(normal->TimePoints().size(), 2u);
    ScriptTimer::RegisterOnTimeCallback([this](double point, bool s) { reports.emplace_back(point, s); });
    // The next frame after a callback is registered delivers both late points, lowest first.
    Steps(3);
    EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{1.0, false}, {2.0, false}}));
}

TEST_F(ScriptTimerTest, FailingCallbackDropsItsPoint) {
    Steps(3);
    normal->Register(2);
    onReport = [](double, bool) { throw std::runtime_error("boom"); };
    Steps(3);
    EXPECT_TRUE(log->HasPart("boom"));
    EXPECT_TRUE(normal->TimePoints().empty());
    Steps(3);
    // The one report was stored before the throw. A second one would mean that the failed point
    // had been kept and tried again.
    EXPECT_EQ(reports.size(), 1u);
}

// A callback that throws is logged and loses its point; the rest of the
// frame (the other timer, the scaled steps, the per-frame pass, the SDK
// check) still runs.
TEST_F(ScriptTimerTest, AThrowingCallbackIsContainedAndTheFrameGoesOn) {
    normal->Register(1);
    normal->Register(2);
    scalable->Register(1);
    onReport = [](double point, bool isScalable) {
        if (!isScalable && point == 1.0) throw std::runtime_error("script error in a timer");
    };
    SDKManager::isSwitchAcc = true;
    const uint64_t scaledBefore = gm->CurScaledFrame();
    // The extra half step keeps rounding from turning six steps into five. Six steps are two logic
    // frames, so points 1 and 2 both fall due within this single call.
    Step(6.5 / 60.0, 1);  // six steps on both clocks
    EXPECT_EQ(gm->CurScaledFrame() - scaledBefore, 6u) << "no scaled step of the frame is lost";
    // Both real-time points come before the scaled one, even though the scaled point is 1: the
    // real clock catches up completely before the scaled clock starts.
    EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{1.0, false}, {2.0, false}, {1.0, true}}));
    EXPECT_TRUE(normal->TimePoints().empty()) << "the failed point is not reported again";
    EXPECT_TRUE(log->HasPart("script error in a timer"));
    EXPECT_FALSE(SDKManager::isSwitchAcc) << "the account-switch check ran after the ticks";
}

}  // namespace
}  // namespace krel::test

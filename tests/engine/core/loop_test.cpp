/*
 * Drives the frame loop through Step, StepUntil and Run and checks what the frames did to time,
 * fixed steps, hooks and quitting. Tests attach a behaviour or a hook, advance the virtual clock
 * by a chosen length and read back counts or the order of recorded names. Many lengths are binary
 * fractions such as 0.125 and 1/64, so that times can be compared exactly. Time, the hooks and the
 * current clock are shared engine state, so a test that swaps the clock has to put it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class LoopTest : public krel::test::EngineFixture {};

// Counts fixed steps and, if out is set, records callback names there. The vector belongs to the
// test; out may stay null where the count is enough.
struct Counter : Behaviour {
    std::vector<std::string>* out = nullptr;
    int fixed = 0;
    std::vector<float> fixedDeltas;
    void FixedUpdate() override {
        ++fixed;
        // Within a fixed step deltaTime is the fixed step and not the frame's length.
        fixedDeltas.push_back(Time::deltaTime());
        if (out) out->push_back("fixed");
    }
    void Update() override {
        if (out) out->push_back("update");
    }
};

TEST_F(LoopTest, FixedStepsComeFromScaledTimeBeforeUpdate) {
    Time::SetFixedDeltaTime(1.0f / 64);
    std::vector<std::string> order;
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    c->out = &order;
    struct Case {
        float scale;
        int steps;
    };
    // The default frame is 0.125 seconds, so scale 1 gives 0.125 * 64 = 8 steps, 0.5 gives 4, and
    // 0 gives none although Update still runs. No case leaves a remainder for the next one.
    for (Case k : {Case{1.0f, 8}, Case{0.5f, 4}, Case{0.0f, 0}, Case{2.0f, 16}}) {
        Time::SetTimeScale(k.scale);
        c->fixed = 0;
        order.clear();
        Step();
        EXPECT_EQ(c->fixed, k.steps) << "scale " << k.scale;
        // back() on an empty vector is undefined, so the test has to stop here if nothing was
        // recorded.
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.back(), "update");
        EXPECT_EQ(std::count(order.begin(), order.end(), "update"), 1);
    }
    for (float d : c->fixedDeltas) EXPECT_EQ(d, 1.0f / 64);
}

TEST_F(LoopTest, ShortFramesCarryFixedTimeOver) {
    Time::SetFixedDeltaTime(0.25f);
    Time::SetMaximumDeltaTime(1.0f);  // the long frame below is no stall here
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    Step(0.125);
    EXPECT_EQ(c->fixed, 0);
    Step(0.125);
    EXPECT_EQ(c->fixed, 1);
    // The frame holds 2.5 steps: two run, three in all, and 0.125 is carried on. Hence fixedTime
    // is 3 * 0.25 = 0.75 after 0.875 seconds.
    Step(0.625);
    EXPECT_EQ(c->fixed, 3);
    EXPECT_EQ(Time::fixedTime(), 0.75f);
}

TEST_F(LoopTest, TimeAdvancesWithFramesAndVirtualClock) {
    Time::SetTimeScale(0.5f);
    // Four frames make 4 * 0.125 = 0.5 unscaled seconds and half of that in scaled time.
    Step(0.125, 4);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_EQ(Time::unscaledTime(), 0.5f);
    EXPECT_EQ(Time::time(), 0.25f);
    EXPECT_EQ(Time::deltaTime(), 0.0625f);
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.125f);
    EXPECT_EQ(Time::realtimeSinceStartup(), 0.5f);
    EXPECT_EQ(clock->MonotonicSeconds(), 0.5);
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ScopedLogCapture cap;
    Time::SetFixedDeltaTime(0);
    EXPECT_EQ(cap->Count(LogType::Error), 1u);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(LoopTest, HooksRunInFrameOrder) {
    std::vector<std::string> order;
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    Time::SetFixedDeltaTime(1.0f);
    Step();
    c->out = &order;
    Step(1.0);
    order.clear();
    loop().onInput.Add([&] {
        order.push_back("input");
        // Work posted during input runs in the same frame, before its fixed step.
        MainThreadQueue::Instance().Post([&] { order.push_back("queue"); });
    });
    loop().onUpdate.Add([&] { order.push_back("onUpdate"); });
    loop().onLateUpdate.Add([&] { order.push_back("late"); });
    loop().onRender.Add([&] { order.push_back("render"); });
    loop().onEndOfFrame.Add([&] { order.push_back("end"); });
    Step(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "queue", "fixed", "update", "onUpdate", "late", "render",
                                               "end"}));
}

TEST_F(LoopTest, StepUntilWaitsForRealWorkWithoutMovingVirtualTime) {
    // Atomic because the worker writes it. The posted flag can be a plain bool, since the queue
    // runs its lambda on the thread that steps the loop.
    std::atomic<bool> done{false};
    bool posted = false;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        MainThreadQueue::Instance().Post([&] { posted = true; });
        done = true;
    });
    EXPECT_TRUE(loop().StepUntil([&] { return posted; }, 10.0));
    // The worker sets done after posting, so StepUntil may return before that; the join makes the
    // next check certain.
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_GT(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(clock->MonotonicSeconds(), 0.0);
    EXPECT_FALSE(loop().StepUntil([] { return false; }, 0.05));
}

TEST_F(LoopTest, RunFastCountsFramesAndEndsWithQuit) {
    struct Quitter : Behaviour {
        int quits = 0;
        void OnApplicationQuit() override { ++quits; }
    };
    auto* q = GameObject::Create("Q")->AddComponent<Quitter>();
    int hookQuits = 0;
    loop().onApplicationQuit.Add([&] { ++hookQuits; });
    RunOptions opts;
    opts.fast = true;
    opts.frames = 30;
    opts.targetFrameRate = 30;
    EXPECT_EQ(loop().Run(opts), 30);
    EXPECT_EQ(q->quits, 1);
    EXPECT_EQ(hookQuits, 1);
    EXPECT_EQ(clock->MonotonicSeconds(), 0.0);  // the run had its own clock
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4);

    opts.frames = 0;
    opts.seconds = 2.0;
    // With no frame count the length decides: 2 seconds at 30 frames each are 60 frames.
    EXPECT_EQ(loop().Run(opts), 60);

    struct Stopper : Behaviour {
        void Update() override {
            // Frame numbers go on across runs: 30 + 60 = 90 frames are behind, so 95 is the fifth
            // frame of the next run, and that frame is counted too.
            if (Time::frameCount() == 95) FrameLoop::Instance().RequestQuit();
        }
    };
    GameObject::Create("S")->AddComponent<Stopper>();
    opts.seconds = 0;
    EXPECT_EQ(loop().Run(opts), 5);
}

TEST_F(LoopTest, RunPacedInRealTime) {
    RunOptions opts;
    opts.frames = 3;
    opts.targetFrameRate = 100;
    Clock::Reset();  // the paced runner reads the system clock
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(loop().Run(opts), 3);
    // Three frames at 100 per second take about 30 ms; the bound leaves some slack.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
    Clock::SetCurrent(clock.shared());
}

TEST_F(LoopTest, PauseReachesActiveEnabledBehavioursOnly) {
    struct Pausable : Behaviour {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* on = GameObject::Create("On")->AddComponent<Pausable>();
    auto* off = GameObject::Create("Off")->AddComponent<Pausable>();
    auto* disabled = GameObject::Create("Disabled")->AddComponent<Pausable>();
    off->gameObject()->SetActive(false);
    disabled->SetEnabled(false);
    std::vector<bool> hook;
    loop().onApplicationPause.Add([&](bool p) { hook.push_back(p); });
    loop().ApplicationPause(true);
    loop().ApplicationPause(false);
    EXPECT_EQ(on->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->seen.empty());
    EXPECT_TRUE(disabled->seen.empty());
    EXPECT_EQ(hook, (std::vector<bool>{true, false}));
}

TEST_F(LoopTest, ResetClearsHooksAndBumpsGeneration) {
    int raised = 0;
    loop().onRender.Add([&] { ++raised; });
    // Read before Reset, as only the difference matters and not the starting value.
    auto gen = loop().resetGeneration();
    loop().Reset();
    EXPECT_EQ(loop().resetGeneration(), gen + 1);
    Step();
    EXPECT_EQ(raised, 0);
}

}  // namespace

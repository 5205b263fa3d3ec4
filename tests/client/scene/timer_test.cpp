#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/scene/Timer/TimerMgr.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using GameBase::Timer;
using GameBase::TimerMgr;

namespace {

// Records its hooks, in order.
class HookTimer : public Timer {
public:
    HookTimer(float trigger, float hold, float interval, std::vector<std::string>* out)
        : Timer(trigger, hold, interval), out_(out) {}
    void OnInit() override { out_->push_back("init"); }
    void OnEnd() override { out_->push_back("end"); }
    void OnUpdate(float dt) override { out_->push_back("update " + std::to_string(int(dt * 1000 + 0.5f))); }

private:
    std::vector<std::string>* out_;
};

}  // namespace

class TimerTest : public krel::test::EngineFixture {};

TEST_F(TimerTest, PassesOnWhichTheHandlerRuns) {
    struct Case {
        const char* name;
        float trigger, hold, interval, step;
        int passes;
        std::vector<int> runsPerPass;
    };
    const std::vector<Case> cases = {
        {"one-shot at once", 0, 0, -1, 0.5f, 3, {1, 0, 0}},
        {"trigger 1.0 with half-second steps: third pass", 1.0f, 0, -1, 0.5f, 4, {0, 0, 1, 0}},
        {"hold 2.0: five passes", 0, 2.0f, -1, 0.5f, 7, {1, 1, 1, 1, 1, 0, 0}},
        {"interval 0.5 with steps of 0.2", 0, -1, 0.5f, 0.2f, 6, {1, 0, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        TimerMgr mgr;
        int runs = 0;
        auto timer = mgr.Wait(c.trigger, c.hold, c.interval, [&] { ++runs; });
        std::vector<int> got;
        for (int i = 0; i < c.passes; ++i) {
            int before = runs;
            mgr.OnUpdate(c.step);
            got.push_back(runs - before);
        }
        EXPECT_EQ(got, c.runsPerPass) << c.name;
    }
}

TEST_F(TimerTest, OneShotRunsWithItsEndHookAndLeavesOnTheNextPass) {
    TimerMgr mgr;
    std::vector<std::string> hooks;
    auto timer = std::make_shared<HookTimer>(0.0f, 0.0f, -1.0f, &hooks);
    timer->EventInit.Add([&] { hooks.push_back("EventInit"); });
    timer->EventUpdate.Add([&] { hooks.push_back("EventUpdate"); });
    timer->EventEnd.Add([&] { hooks.push_back("EventEnd"); });
    mgr.AddTimer(timer);
    mgr.AddTimer(nullptr);  // ignored
    mgr.OnUpdate(0.25f);
    EXPECT_EQ(hooks, (std::vector<std::string>{"init", "EventInit", "update 250", "EventUpdate", "end", "EventEnd"}));
    EXPECT_TRUE(timer->IsFinish());
    EXPECT_EQ(mgr.Timers().size(), 1u);
    mgr.OnUpdate(0.25f);
    EXPECT_TRUE(mgr.Timers().empty());
    EXPECT_EQ(hooks.size(), 6u);
}

TEST_F(TimerTest, EndlessIntervalCatchesUpAfterALongStep) {
    TimerMgr mgr;
    std::vector<std::string> hooks;
    auto timer = std::make_shared<HookTimer>(0.0f, -1.0f, 0.5f, &hooks);
    mgr.AddTimer(timer);
    mgr.OnUpdate(0.1f);  // the first run falls on the trigger tick
    EXPECT_EQ(hooks, (std::vector<std::string>{"init", "update 500"}));
    hooks.clear();
    mgr.OnUpdate(1.6f);  // compares the 0.1 from before this tick: no run
    mgr.OnUpdate(0.0f);  // 1.7 accumulated: three runs of 0.5, 0.2 carried
    EXPECT_EQ(hooks, (std::vector<std::string>{"update 500", "update 500", "update 500"}));
    EXPECT_NEAR(timer->m_fCurIntervalTime, 0.2f, 1e-4);
    hooks.clear();
    for (int i = 0; i < 100; ++i) mgr.OnUpdate(0.5f);
    EXPECT_EQ(hooks.size(), 99u) << "endless: never expires";
    EXPECT_FALSE(timer->IsFinish());
}

TEST_F(TimerTest, LongStepAfterTheFirstRunCarriesTheRemainder) {
    TimerMgr mgr;
    int runs = 0;
    auto timer = mgr.Wait(0.0f, -1.0f, 0.5f, [&] { ++runs; });
    mgr.OnUpdate(1.6f);  // first run on the trigger tick; 1.6 accumulates
    EXPECT_EQ(runs, 1);
    mgr.OnUpdate(0.0f);
    EXPECT_EQ(runs, 4) << "three runs in a row";
    EXPECT_NEAR(timer->m_fCurIntervalTime, 0.1f, 1e-4);
}

TEST_F(TimerTest, StoppedFromOutsideNeverEnds) {
    TimerMgr mgr;
    std::vector<std::string> hooks;
    auto timer = std::make_shared<HookTimer>(0.0f, 5.0f, -1.0f, &hooks);
    mgr.AddTimer(timer);
    mgr.OnUpdate(0.5f);
    timer->Stop();
    mgr.OnUpdate(0.5f);
    mgr.OnUpdate(0.5f);
    EXPECT_EQ(hooks, (std::vector<std::string>{"init", "update 500"}));
    EXPECT_TRUE(mgr.Timers().empty());
}

TEST_F(TimerTest, TimerAddedByAHandlerRunsInTheSamePass) {
    TimerMgr mgr;
    std::vector<std::string> order;
    mgr.Wait(0.0f, [&] {
        order.push_back("first");
        mgr.Wait(0.0f, [&] { order.push_back("added"); });
    });
    mgr.Wait(0.0f, [&] { order.push_back("second"); });
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "added"}));
}

TEST_F(TimerTest, ClearFormsAndRestart) {
    TimerMgr mgr;
    int a = 0, b = 0, c = 0;
    auto ta = mgr.Wait(1.0f, [&] { ++a; });
    auto tb = mgr.Wait(3.0f, [&] { ++b; });
    auto tc = mgr.Wait(5.0f, [&] { ++c; });
    mgr.Clear(tb);
    mgr.Clear(tb);  // absent: nothing changes
    EXPECT_FALSE(tb->IsFinish()) << "removed, not stopped";
    mgr.Clear(4.0f);  // stops and removes what is at least 4 s away
    EXPECT_TRUE(tc->IsFinish());
    ASSERT_EQ(mgr.Timers().size(), 1u);
    EXPECT_EQ(mgr.Timers()[0], ta);
    for (int i = 0; i < 4; ++i) mgr.OnUpdate(0.5f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b + c, 0);
    mgr.Clear();
    EXPECT_TRUE(mgr.Timers().empty());

    // Restart keeps the handlers; the timer must be added again.
    ta->Restart(0.0f, 0.0f, -1.0f);
    mgr.AddTimer(ta);
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(a, 2);
    EXPECT_NEAR(ta->GetTriggerReleaseTime(), -0.1f, 1e-5);
}

TEST_F(TimerTest, ParaHandlersAndForceExecute) {
    TimerMgr mgr;
    engine::GameObject* go = engine::GameObject::Create("para");
    std::vector<engine::Object*> seen;
    mgr.Wait(10.0f, go, [&](engine::Object* o) { seen.push_back(o); });
    int counted = 0;
    mgr.Foreach([&](Timer&) { ++counted; });
    EXPECT_EQ(counted, 1);
    mgr.ForceExecuteNow();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], go);
    EXPECT_EQ(mgr.Timers().size(), 1u) << "nothing is removed";
}

TEST_F(TimerTest, NullEntryIsReportedOnEveryPass) {
    TimerMgr mgr;
    std::vector<TimerMgr::TimerPtr> list{nullptr, std::make_shared<Timer>(0.0f, 0.0f)};
    EXPECT_FALSE(mgr.UpdateTimer(0.1f, list));
    EXPECT_FALSE(mgr.UpdateTimer(0.1f, list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(log->CountPart("Update kTimer == null"), 2u);
}

TEST_F(TimerTest, AThrowingHandlerLeavesThePass) {
    TimerMgr mgr;
    int later = 0;
    mgr.Wait(0.0f, [] { throw std::runtime_error("boom"); });
    mgr.Wait(0.0f, [&] { ++later; });
    EXPECT_THROW(mgr.OnUpdate(0.1f), std::runtime_error);
    EXPECT_EQ(later, 0);
}

/*
 * Drives timers by hand with chosen time steps and checks on which pass their hooks and handlers
 * run, how elapsed time carries over, and what a handler may do to the timers while a pass is
 * under way. Results come back through HookTimer, which writes to a vector owned by the test, or
 * through lambdas that capture the test's locals by reference. A pass judges a timer by the time
 * gathered before it and adds its own step afterwards, which is why many expected counts look one
 * pass late. A finished timer stays in the manager's list until the next pass, while one cleared
 * by a handler is gone when the current pass ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/scene/Timer/LinearMoveTimer.h"
#include "client/scene/Timer/TimerMgr.h"
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using GameBase::Timer;
using GameBase::TimerMgr;

namespace {

// Records its hooks, in order.
class HookTimer : public Timer {
public:
    // The vector is borrowed, so it must still exist whenever a hook can run.
    HookTimer(float trigger, float hold, float interval, std::vector<std::string>* out)
        : Timer(trigger, hold, interval), out_(out) {}
    void OnInit() override { out_->push_back("init"); }
    void OnEnd() override { out_->push_back("end"); }
    // Adding 0.5 before the cast rounds to whole milliseconds, so float error cannot turn 0.5 s
    // into "update 499".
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
        // Holds the number of runs in each single pass, not a running total, and so needs exactly
        // as many entries as there are passes.
        std::vector<int> runsPerPass;
    };
    // In the second row the 1.0 s wait is used up by passes 1 and 2, and pass 3 is the first to
    // see it at zero. In the last row 0.2 s gathers per pass: pass 4 sees 0.6, runs and keeps 0.1,
    // pass 5 sees 0.3, and pass 6 sees 0.5 and runs again.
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
            // The difference from the count before the pass also catches a timer that runs twice
            // in one pass.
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
    // Each virtual hook comes before the event of the same stage, and a one-shot goes through all
    // three stages in a single pass.
    EXPECT_EQ(hooks, (std::vector<std::string>{"init", "EventInit", "update 250", "EventUpdate", "end", "EventEnd"}));
    EXPECT_TRUE(timer->IsFinish());
    // The finished timer is still listed here. The next pass drops it without calling anything, so
    // the hook count stays at six.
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
    // The hook receives the interval of 0.5, not the 0.1 of the tick, and the end hook is absent
    // because the hold is negative.
    EXPECT_EQ(hooks, (std::vector<std::string>{"init", "update 500"}));
    hooks.clear();
    mgr.OnUpdate(1.6f);  // compares the 0.1 from before this tick: no run
    mgr.OnUpdate(0.0f);  // 1.7 accumulated: three runs of 0.5, 0.2 carried
    EXPECT_EQ(hooks, (std::vector<std::string>{"update 500", "update 500", "update 500"}));
    EXPECT_NEAR(timer->m_fCurIntervalTime, 0.2f, 1e-4);
    hooks.clear();
    // Starts with 0.2 carried over: the first pass sees 0.2 and does not run, then each later pass
    // sees 0.7, runs once and keeps 0.2. That makes 99 runs in 100 passes.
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
    // The one run on the trigger tick plus three for the 1.6 s gathered there, since 3 * 0.5 = 1.5
    // fits and 0.1 is left.
    EXPECT_EQ(runs, 4) << "three runs in a row";
    EXPECT_NEAR(timer->m_fCurIntervalTime, 0.1f, 1e-4);
}

TEST_F(TimerTest, StoppedFromOutsideNeverEnds) {
    TimerMgr mgr;
    std::vector<std::string> hooks;
    auto timer = std::make_shared<HookTimer>(0.0f, 5.0f, -1.0f, &hooks);
    mgr.AddTimer(timer);
    mgr.OnUpdate(0.5f);
    // Stop marks the timer from outside a pass. The passes after it drop the timer without a
    // further update and without the end hook, unlike a timer whose hold runs out.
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
    // A timer added during a pass goes to the back of the list, and the pass goes on until it has
    // reached that entry too, so "added" comes after "second".
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "added"}));
}

TEST_F(TimerTest, ClearFormsAndRestart) {
    TimerMgr mgr;
    int a = 0, b = 0, c = 0;
    auto ta = mgr.Wait(1.0f, [&] { ++a; });
    auto tb = mgr.Wait(3.0f, [&] { ++b; });
    auto tc = mgr.Wait(5.0f, [&] { ++c; });
    // Clearing by pointer takes the timer out of the list but leaves its state alone, whereas
    // clearing by time also stops what it removes.
    mgr.Clear(tb);
    mgr.Clear(tb);  // absent: nothing changes
    EXPECT_FALSE(tb->IsFinish()) << "removed, not stopped";
    // At this point ta has 1.0 s to go and tc has 5.0 s, so the limit of 4.0 separates them.
    mgr.Clear(4.0f);  // stops and removes what is at least 4 s away
    EXPECT_TRUE(tc->IsFinish());
    ASSERT_EQ(mgr.Timers().size(), 1u);
    EXPECT_EQ(mgr.Timers()[0], ta);
    // Four half-second passes: the third runs the handler and the fourth drops the finished timer,
    // so the Clear below meets a list that is already empty.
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
    // The wait is counted down past zero: 0.0 minus the 0.1 step of the pass that ran it.
    EXPECT_NEAR(ta->GetTriggerReleaseTime(), -0.1f, 1e-5);
}

TEST_F(TimerTest, AHandlerRestartingItsOwnIntervalTimerRunsOncePerTick) {
    TimerMgr mgr;
    int runs = 0;
    // The handler needs the timer that Wait has yet to return, so it reads this pointer by
    // reference. It is set before the first OnUpdate, the earliest point at which the handler
    // runs.
    Timer* self = nullptr;
    auto timer = mgr.Wait(0.0f, -1.0f, 0.1f, [&] {
        ++runs;
        self->Restart(0.0f, -1.0f, 0.1f);
    });
    self = timer.get();
    mgr.OnUpdate(0.1f);  // must return: the restart would be due at once again
    EXPECT_EQ(runs, 1);
    // Ten intervals fit in this step, yet it gives one run, because the handler's restart resets
    // the interval clock.
    mgr.OnUpdate(1.0f);
    EXPECT_EQ(runs, 2) << "a restart drops the time owed before it";
    EXPECT_FALSE(timer->IsFinish());
}

TEST_F(TimerTest, ParaHandlersAndForceExecute) {
    TimerMgr mgr;
    engine::GameObject* go = engine::GameObject::Create("para");
    std::vector<engine::Object*> seen;
    mgr.Wait(10.0f, go, [&](engine::Object* o) { seen.push_back(o); });
    int counted = 0;
    mgr.Foreach([&](Timer&) { ++counted; });
    EXPECT_EQ(counted, 1);
    // Runs the handler although the 10 s wait has not begun to count down, as no OnUpdate was
    // called. The object given to Wait is what the handler receives.
    mgr.ForceExecuteNow();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], go);
    EXPECT_EQ(mgr.Timers().size(), 1u) << "nothing is removed";
}

TEST_F(TimerTest, NullEntryIsReportedOnEveryPass) {
    TimerMgr mgr;
    std::vector<TimerMgr::TimerPtr> list{nullptr, std::make_shared<Timer>(0.0f, 0.0f)};
    // Two passes are needed, because a null entry must survive the first one to be reported by the
    // second.
    EXPECT_FALSE(mgr.UpdateTimer(0.1f, list));
    EXPECT_FALSE(mgr.UpdateTimer(0.1f, list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(log->CountPart("Update kTimer == null"), 2u);
}

TEST_F(TimerTest, AThrowingHookOrHandlerIsLoggedAndThePassGoesOn) {
    TimerMgr mgr;
    std::vector<std::string> order;
    // An endless timer whose handler always throws must not stall the ones behind it.
    auto failing = mgr.Wait(0.0f, -1.0f, [&] {
        order.push_back("failing");
        throw std::runtime_error("boom");
    });
    // Added behind the throwing handler of the same timer, to show that an exception ends just the
    // handler that threw it.
    failing->EventUpdate.Add([&] { order.push_back("same timer, next handler"); });
    std::vector<std::string> hooks;
    struct Throwing : HookTimer {
        using HookTimer::HookTimer;
        // Replaces the recording override, so "update" is missing from hooks while "init" and
        // "end" are still written by the base class.
        void OnUpdate(float) override { throw std::runtime_error("hook"); }
    };
    auto hooked = std::make_shared<Throwing>(0.0f, 0.0f, -1.0f, &hooks);
    hooked->EventEnd.Add([&] { order.push_back("end handler"); });
    mgr.AddTimer(hooked);
    mgr.Wait(0.0f, [&] { order.push_back("later"); });
    mgr.OnUpdate(0.1f);
    mgr.OnUpdate(0.1f);
    // The second pass adds entries from the failing timer alone: the other two are one-shots that
    // finished in the first pass.
    EXPECT_EQ(order, (std::vector<std::string>{"failing", "same timer, next handler", "end handler", "later",
                                               "failing", "same timer, next handler"}));
    EXPECT_EQ(hooks, (std::vector<std::string>{"init", "end"})) << "the end hook still runs";
    EXPECT_EQ(log->CountPart("[GameBase::Timer]boom"), 2u);
    EXPECT_EQ(log->CountPart("Throwing]hook"), 1u) << "logged with the timer's own class";
}

TEST_F(TimerTest, ClearFromAHandlerSkipsNoOtherTimer) {
    struct Case {
        const char* name;
        int clearer;  // index of the timer whose handler clears
        int cleared;  // index of the timer it clears; -1: all
        std::vector<int> runs;
    };
    const std::vector<Case> cases = {
        {"an earlier timer", 2, 0, {1, 1, 1, 1}},
        {"itself", 1, 1, {1, 1, 1, 1}},
        {"a later timer", 0, 2, {1, 1, 0, 1}},
        {"everything", 1, -1, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        TimerMgr mgr;
        std::vector<int> runs(4, 0);
        std::vector<TimerMgr::TimerPtr> timers;
        for (int i = 0; i < 4; ++i) {
            // The index is captured by value because it changes with each turn of the loop. The
            // timers vector can be captured by reference, as it is complete before the first pass
            // runs a handler.
            timers.push_back(mgr.Wait(0.0f, -1.0f, [&, i] {
                ++runs[size_t(i)];
                // Clears on the first run only, so the second pass measures the survivors and
                // nothing else.
                if (i == c.clearer && runs[size_t(i)] == 1) {
                    if (c.cleared < 0) {
                        mgr.Clear();
                    } else {
                        mgr.Clear(timers[size_t(c.cleared)]);
                    }
                }
            }));
        }
        mgr.OnUpdate(0.1f);
        EXPECT_EQ(runs, c.runs) << c.name;
        EXPECT_EQ(mgr.Timers().size(), c.cleared < 0 ? 0u : 3u) << c.name << ": swept at the end of the pass";
        mgr.OnUpdate(0.1f);
        int total = 0;
        for (int r : runs) total += r;
        // Each of the three survivors runs once more. Clearing an earlier timer gives 4 + 3 = 7, a
        // later one 3 + 3 = 6, and clearing everything leaves the 2 runs made before the list was
        // emptied.
        EXPECT_EQ(total, c.cleared < 0 ? 2 : int(std::count(c.runs.begin(), c.runs.end(), 1)) + 3) << c.name;
    }
}

TEST_F(TimerTest, TimerAddedAfterAClearInThePassStillRuns) {
    TimerMgr mgr;
    int added = 0, other = 0;
    mgr.Wait(0.0f, [&] {
        // Clear affects what is listed at the time of the call: "other" is dropped before its
        // turn, but the timer added on the next line still gets its run in this pass.
        mgr.Clear();
        mgr.Wait(0.0f, [&] { ++added; });
    });
    mgr.Wait(0.0f, [&] { ++other; });
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(mgr.Timers().size(), 1u);
    mgr.OnUpdate(0.1f);
    EXPECT_TRUE(mgr.Timers().empty());
}

// Handlers run in place; one that changes its own list, or drops its timer,
// must still finish on live captures (the sanitizer build sees a stale one).
TEST_F(TimerTest, AHandlerMayChangeItsOwnListWhileItRuns) {
    struct Case {
        const char* name;
        std::function<void(Timer&)> change;
        std::vector<std::string> order;  // this pass
        size_t left;                     // handlers afterwards
    };
    const std::vector<Case> cases = {
        {"clears it", [](Timer& t) { t.EventUpdate.Clear(); }, {"a", "a done"}, 0},
        {"adds to it",
         [](Timer& t) {
             for (int i = 0; i < 8; ++i) t.EventUpdate.Add([] {});
         },
         {"a", "a done", "b"},
         10},
        {"clears then adds", [](Timer& t) {
             t.EventUpdate.Clear();
             t.EventUpdate.Add([] {});
         },
         {"a", "a done"}, 1},
        {"replaces the timer's lists with a copy's",
         [](Timer& t) {
             Timer other(0, 0);
             other.EventUpdate.Add([] {});
             // The source timer is destroyed when this function returns, so the assigned list has
             // to stand on its own.
             t.EventUpdate = other.EventUpdate;
         },
         {"a", "a done"}, 1},
    };
    for (const Case& c : cases) {
        TimerMgr mgr;
        std::vector<std::string> order;
        auto captured = std::make_shared<std::string>(" done");
        TimerMgr::TimerPtr timer = mgr.Wait(0.0f, -1.0f, [] {});
        // Wait puts its handler in EventUpdate. Removing it leaves just the two handlers added
        // below, which is where the count of 10 comes from: 2 + 8.
        timer->EventUpdate.Clear();
        Timer* raw = timer.get();
        timer->EventUpdate.Add([&, captured, raw] {
            order.push_back("a");
            c.change(*raw);
            // Reads a capture after the list was changed. If the change destroyed the running
            // handler at once, this pointer would be gone with it.
            order.push_back("a" + *captured);
        });
        timer->EventUpdate.Add([&] { order.push_back("b"); });
        mgr.OnUpdate(0.1f);
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(timer->EventUpdate.Count(), c.left) << c.name;
    }
}

TEST_F(TimerTest, AHandlerMayDropItsTimerAndACopyKeepsItsOwnList) {
    TimerMgr mgr;
    int runs = 0, after = 0;
    TimerMgr::TimerPtr self;
    auto captured = std::make_shared<int>(7);
    self = mgr.Wait(0.0f, -1.0f, 0.1f, [&, captured] {
        ++runs;
        mgr.Clear(self);
        self.reset();  // the manager's entry keeps it until the pass ends
        after += *captured;
    });
    mgr.Wait(0.0f, [&] { ++after; });
    // Leaves the handler's own copy as the last owner of the 7. Reading it after the timer was
    // dropped gives 7, and the next timer adds 1, hence 8.
    captured.reset();
    mgr.OnUpdate(0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(after, 8) << "the handler finished and the next timer ran";
    EXPECT_EQ(mgr.Timers().size(), 1u);

    Timer original(0, -1);
    int a = 0, b = 0;
    original.EventUpdate.Add([&] { ++a; });
    Timer copy = original;
    copy.EventUpdate.Add([&] { ++b; });
    original.Update(0.1f);
    // The copy starts with the original's handler and then gains its own, so "a" counts once for
    // each timer and "b" once for the copy.
    copy.Update(0.1f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(original.EventUpdate.Count(), 1u);
}

TEST_F(TimerTest, TimersOutliveTheirManager) {
    int runs = 0;
    TimerMgr::TimerPtr kept;
    std::vector<TimerMgr::TimerPtr> many;
    {
        TimerMgr mgr;
        kept = mgr.Wait(0.0f, -1.0f, [&] { ++runs; });
        for (int i = 0; i < 600; ++i) many.push_back(mgr.Wait(1.0f, [] {}));
        for (size_t i = 0; i < many.size(); i += 2) mgr.Clear(many[i]);
        // Copying the manager copies the list but shares the timers, so the passes made on the
        // copy advance the same "kept" timer, and its two runs come from there.
        TimerMgr copy = mgr;
        for (size_t i = 0; i < many.size(); i += 2) many[i].reset();  // their slots are reused
        copy.OnUpdate(0.1f);
        for (int i = 0; i < 300; ++i) copy.Wait(0.0f, [] {});
        copy.OnUpdate(0.1f);
    }
    EXPECT_EQ(runs, 2);
    // Both managers are gone by now. The timer still runs when updated directly, and can then be
    // handed to another manager.
    kept->Update(0.1f);
    EXPECT_EQ(runs, 3);
    TimerMgr other;
    other.AddTimer(kept);
    other.OnUpdate(0.1f);
    EXPECT_EQ(runs, 4);
    many.clear();
    kept.reset();
}

TEST_F(TimerTest, LinearMoveReachesItsEndInEqualStepsAndEnds) {
    engine::GameObject* mover = engine::GameObject::Create("mover");
    TimerMgr mgr;
    auto move = std::make_shared<GameBase::LinearMoveTimer>(0.0f, 1.0f, 1.0f, mover, nullptr,
                                                             engine::Vector3{10, 0, 0}, 0.0f, false, false);
    int ended = 0;
    move->EventEnd.Add([&] { ++ended; });
    mgr.AddTimer(move);
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        mgr.OnUpdate(0.25f);
        xs.push_back(mover->transform()->position().x);
    }
    // The first pass places the mover at the start because no time has gathered yet. Each 0.25 s
    // step then adds 2.5, pass 5 reaches 10 and ends the timer, and pass 6 just removes it.
    const std::vector<float> expected = {0, 2.5f, 5, 7.5f, 10, 10};
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-4) << "pass " << i;
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(mgr.Timers().empty());
}

TEST_F(TimerTest, LinearMoveTargetOffsetIsInWorldUnitsAndFollows) {
    engine::GameObject* target = engine::GameObject::Create("target");
    target->transform()->SetPosition({5, 0, 0});
    target->transform()->SetLocalScale({2, 2, 2});
    engine::GameObject* mover = engine::GameObject::Create("mover");
    GameBase::LinearMoveTimer local(0.0f, 1.0f, 1.0f, mover, target, {2, 0, 0}, 0.0f, false, true);
    // The target stands at x = 5 with a scale of 2, and the offset of 2 gives 5 + 2 = 7. Letting
    // the scale act on the offset would give 9.
    EXPECT_NEAR(local.GetEndPos().x, 7.0f, 1e-5) << "the scale is undone once";
    GameBase::LinearMoveTimer world(0.0f, 1.0f, 1.0f, mover, target, {2, 0, 0}, 0.0f, false, true, false);
    EXPECT_NEAR(world.GetEndPos().x, 7.0f, 1e-5);

    // Following: the end moves with the target.
    TimerMgr mgr;
    auto follow = std::make_shared<GameBase::LinearMoveTimer>(0.0f, 1.0f, 0.5f, mover, target,
                                                               engine::Vector3{0, 0, 0}, 2.0f, false, true, false);
    mgr.AddTimer(follow);
    mgr.OnUpdate(0.25f);
    // The target moves after the first pass, so an end position fixed at the start would bring the
    // mover to 5 instead of 20.
    target->transform()->SetPosition({20, 0, 0});
    for (int i = 0; i < 3; ++i) mgr.OnUpdate(0.25f);
    EXPECT_NEAR(mover->transform()->position().x, 20.0f, 1e-4);
}

/*
 * Checks the pooled wrapper that limits how often a Lua function may be called, and the small
 * cool-down timer next to it. The fixture takes a wrapper from the pool, clears its times and
 * points it at a Lua function that counts its calls. The tests then move the frame clock to chosen
 * offsets and compare the Lua counter with the times the wrapper recorded. Clicks and toggles go
 * through separate paths with separate times and different rules at the boundary. The wrapper must
 * go back to the pool before the Lua state is destroyed, since it holds a function of that state.
 */
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "client/script/Lua/CDUnit.h"
#include "client/script/Lua/DelayLuaFun.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaState.h"
#include "engine/pool/ObjectPool.h"

namespace krel::test {
namespace {

class DelayLuaFunTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        lua->DoString("calls = 0 function onClick(a) calls = calls + 1 last = a end");
        fun = DelayLuaFun::Get();
        // The pool is shared by the whole run and keeps a wrapper's times and interval.
        fun->Interval = 1;
        fun->Reset();
        fun->LastToggleTime = 0;
        fun->Func = lua->GetFunction("onClick");
        // Frame time starts past 0 so that a fresh wrapper's first call is clear of its zero times.
        Step(1.0);
        t0 = engine::Time::time();
    }
    void TearDown() override {
        // The null check serves the pool test, which gives its wrapper back itself and clears the
        // pointer. The stack is measured after the release and before the state goes, so every
        // test also checks that its calls left nothing behind.
        if (fun) fun->Release();
        EXPECT_EQ(lua->StackTop(), 0) << "the Lua stack is not balanced";
        lua.reset();
        ScriptFixture::TearDown();
    }
    int Calls() { return int(lua->GetValue("calls").ToNumber()); }
    // Advances the frame clock to t0 + s.
    void At(double s) { Step(t0 + s - engine::Time::time()); }
    // Click passes 1 and Toggle passes 2, so the Lua global last tells which path ran most
    // recently.
    void Click() { fun->Invoke(std::vector<engine::lua::LuaValue>{1}); }
    bool Toggle() { return fun->InvokeToggle(std::vector<engine::lua::LuaValue>{2}); }

    std::unique_ptr<engine::lua::LuaState> lua;
    DelayLuaFun* fun = nullptr;
    float t0 = 0;
};

TEST_F(DelayLuaFunTest, ClicksNeedAtLeastAnIntervalTogglesMoreThanOne) {
    Click();
    At(0.5);
    Click();
    EXPECT_EQ(Calls(), 1);
    // The refused click at 0.5 must not have moved the recorded time; if it had, only half an
    // interval would have passed here and this click would be refused too.
    At(1.0);
    Click();
    EXPECT_EQ(Calls(), 2) << "exactly one interval later the click passes";

    At(2.0);
    EXPECT_TRUE(Toggle());
    At(2.5);
    EXPECT_FALSE(Toggle());
    At(3.0);
    EXPECT_FALSE(Toggle()) << "exactly one interval later the toggle is still refused";
    EXPECT_EQ(Calls(), 3);
    // 3.25 is 1.25 after the toggle accepted at 2.0. Had the refusals at 2.5 or 3.0 been recorded,
    // this one would still be too early.
    At(3.25);
    EXPECT_TRUE(Toggle());
    EXPECT_EQ(Calls(), 4);
    EXPECT_EQ(lua->GetValue("last").ToNumber(), 2);
    EXPECT_FLOAT_EQ(fun->LastToggleTime, t0 + 3.25f);
    EXPECT_FLOAT_EQ(fun->LastTriggerTime(), t0 + 1.0f) << "the two paths keep separate times";
}

TEST_F(DelayLuaFunTest, WithoutThrottlingEveryCallRuns) {
    fun->EnableDelay = false;
    // The interval is far longer than the test and the clock stands still, so the six calls can
    // pass only because EnableDelay is off.
    fun->Interval = 100;
    for (int i = 0; i < 3; ++i) {
        Click();
        EXPECT_TRUE(Toggle());
    }
    EXPECT_EQ(Calls(), 6);
}

TEST_F(DelayLuaFunTest, ResetRefusesEverythingWithItsWarning) {
    for (bool delay : {true, false}) {
        fun->EnableDelay = delay;
        // The flag is static and has to be lowered again in each round, or it would stay up for
        // later tests. Both rounds expect a refusal, so the flag is obeyed whether throttling is
        // on or off.
        Tovrel::GameManager::SetOnClearCache(true);
        Click();
        EXPECT_FALSE(Toggle());
        Tovrel::GameManager::SetOnClearCache(false);
    }
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(log->CountPart("Current is logout invoking,forbid invoke click event"), 2u);
    EXPECT_EQ(log->CountPart("Current is logout invoking,forbid invoke click toggle event"), 2u);
}

TEST_F(DelayLuaFunTest, AScriptErrorLeavesAndRecordsNoTime) {
    lua->DoString("function onClick() error('click failed') end");
    // Redefining the global does not change the function the wrapper already holds, so it has to
    // be fetched again.
    fun->Func = lua->GetFunction("onClick");
    ASSERT_TRUE(fun->Func.IsAlive());
    EXPECT_THROW(Click(), engine::lua::LuaException);
    // The time is still 0 after the throw: it is stored only once the Lua call has returned, so a
    // failed click does not use up the interval.
    EXPECT_EQ(fun->LastTriggerTime(), 0);
    At(0.5);  // past the toggle's strict interval from 0
    EXPECT_THROW(Toggle(), engine::lua::LuaException);
    EXPECT_EQ(fun->LastToggleTime, 0);
}

TEST_F(DelayLuaFunTest, ThePoolDropsTheFunctionAndRefusesADoubleRelease) {
    // The copy adds no count of its own, which is why it goes dead as soon as the wrapper lets go
    // of the function.
    engine::lua::LuaFunction held = fun->Func;
    Click();
    float trigger = fun->LastTriggerTime();
    fun->EnableDelay = false;
    DelayLuaFun* released = fun;
    fun->Release();
    // Cleared so that TearDown does not release the wrapper a second time. The end of the test
    // puts the reused one back here for TearDown to return.
    fun = nullptr;
    EXPECT_FALSE(held.IsAlive()) << "the wrapper's count was the last one";
    EXPECT_THROW(released->Release(), engine::PoolReleaseError);

    DelayLuaFun* again = DelayLuaFun::Get();
    EXPECT_EQ(again, released) << "reused from the pool";
    EXPECT_FALSE(again->Func.IsAlive());
    EXPECT_TRUE(again->EnableDelay);
    EXPECT_EQ(again->LastTriggerTime(), trigger) << "times survive the trip through the pool";
    again->Invoke({});  // no function: only the time moves
    fun = again;
}

TEST_F(DelayLuaFunTest, CoolDownUnit) {
    CDUnit cd(0.5f);
    cd.Trigger();
    EXPECT_TRUE(cd.IsInCountDown());
    // Exactly one interval later the cool-down is over, so the end itself no longer counts as
    // cooling.
    Step(0.5);
    EXPECT_FALSE(cd.IsInCountDown());
    CDUnit tiny(0.001f);
    tiny.Trigger();
    EXPECT_TRUE(tiny.IsInCountDown()) << "right after a trigger, for any positive interval";
    cd.Reset();
    EXPECT_FALSE(cd.IsInCountDown()) << "the frame clock is past the interval";
    EXPECT_EQ(CDUnit().Interval, 1.0f);
}

}  // namespace
}  // namespace krel::test

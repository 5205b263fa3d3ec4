/*
 * Tests the black fade panel and the manager that holds requests until the panel has loaded from
 * the content bundles. The alpha of the black image is what is measured: FadeOut takes it from 1
 * to 0 and FadeIn from 0 to 1. Durations run in virtual time, which Advance() moves in frames of
 * 0.1 seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OverlayBundleFixture.h"
#include "client/ui/Other/UI_FadeInOut_Update.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Graphic.h"

using namespace overlaytest;

class FadeTest : public OverlayBundleFixture {
protected:
    // Uses EXPECT because a function that returns a value cannot use ASSERT; it may return null,
    // so callers check the result.
    UI_FadeInOut_Update* WaitForPanel() {
        EXPECT_TRUE(StepUntil([] { return UI_FadeInOut_Manager::IsExist() && UI_FadeInOut_Manager::GetInst()->Panel(); }));
        return UI_FadeInOut_Manager::IsExist() ? UI_FadeInOut_Manager::GetInst()->Panel() : nullptr;
    }
    static float Alpha(UI_FadeInOut_Update* p) { return p->m_Image_Black->color().a; }
    bool loader_busy() const { return loader->IsLoadingAB(); }
};

TEST_F(FadeTest, FadeOutAskedBeforeThePanelLoadedRunsWithItsOwnDuration) {
    std::vector<std::string> calls;
    UI_FadeInOut_Manager* m = UI_FadeInOut_Manager::GetInst();
    ASSERT_EQ(m->Panel(), nullptr) << "the panel loads from the content bundles";
    m->FadeOut(2.0f, nullptr, [&] { calls.push_back("out"); });
    // The duration is kept until the panel exists, so the load time does not eat into the fade.
    EXPECT_EQ(m->PendingFadeOut(), 2.0f);
    UI_FadeInOut_Update* panel = WaitForPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->m_Image_Black.Get(), nullptr);
    EXPECT_TRUE(panel->m_Image_Black->raycastTarget()) << "blocks input while it fades";
    Advance(1.0);
    // Halfway through 2 seconds the alpha is 1 - 1.0 / 2.0 = 0.5. One frame changes it by 0.1 / 2
    // = 0.05, so the tolerance allows for being a frame off.
    EXPECT_NEAR(Alpha(panel), 0.5f, 0.06f);
    EXPECT_TRUE(calls.empty());
    Advance(1.0);
    // Twenty steps of 0.1 may add up to slightly less than 2.0, so one more frame makes sure the
    // end is reached.
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"out"});
    EXPECT_NEAR(Alpha(panel), 0.0f, 1e-5);
    EXPECT_FALSE(panel->m_Image_Black->raycastTarget());
    Advance(3.0);
    EXPECT_EQ(calls.size(), 1u) << "one-shot";
}

TEST_F(FadeTest, OnlyTheLatestPendingCallbacksSurviveAndFadeInGoesFirst) {
    std::vector<std::string> calls;
    UI_FadeInOut_Manager* m = UI_FadeInOut_Manager::GetInst();
    m->FadeIn(1.0f, nullptr, [&] { calls.push_back("in"); });
    // Fade-in and fade-out keep separate durations but share the callbacks, so this call replaces
    // "in" while the pending fade-in stays.
    m->FadeOut(3.0f, nullptr, [&] { calls.push_back("out"); });
    UI_FadeInOut_Update* panel = WaitForPanel();
    ASSERT_NE(panel, nullptr);
    // -1 marks that no fade-in is pending; it was taken up when the panel arrived.
    EXPECT_EQ(m->PendingFadeIn(), -1.0f);
    // Long enough for the 1-second fade-in but not for the 3-second fade-out, so a finished fade
    // here can only be the fade-in.
    Advance(1.1);
    EXPECT_EQ(calls, std::vector<std::string>{"out"}) << "the fade-in ran, with the latest callbacks";
    EXPECT_NEAR(Alpha(panel), 1.0f, 1e-5);
}

TEST_F(FadeTest, LoadedPanelFadesInAndCallsTheLuaFunctionFirst) {
    engine::lua::LuaState lua;
    lua.DoString("order = {} function onFaded() order[#order + 1] = 'lua' end");
    UI_FadeInOut_Manager* m = UI_FadeInOut_Manager::GetInst();
    UI_FadeInOut_Update* panel = WaitForPanel();
    ASSERT_NE(panel, nullptr);
    // Both callbacks append to the same Lua table, which makes their order visible.
    m->FadeIn(0.5f, lua.GetFunction("onFaded"), [&] { lua.DoString("order[#order + 1] = 'native'"); });
    // The start value is set by the call itself, before a frame has passed.
    EXPECT_NEAR(Alpha(panel), 0.0f, 1e-5);
    Advance(0.6);
    auto r = lua.DoStringResults("return table.concat(order, ',')");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].ToStringRef(), "lua,native");
    EXPECT_NEAR(Alpha(panel), 1.0f, 1e-5);
}

TEST_F(FadeTest, CloseDropsPendingRequestsAndThePanel) {
    int calls = 0;
    UI_FadeInOut_Manager* m = UI_FadeInOut_Manager::GetInst();
    m->FadeIn(0.5f, nullptr, [&] { ++calls; });
    m->CloseUI();  // before the panel arrived
    // The manager is gone, so `m` must be fetched again before it is used below.
    EXPECT_FALSE(UI_FadeInOut_Manager::IsExist());
    Advance(0.5);
    // Waits out the load that was already running, so that a panel arriving after the close would
    // be noticed.
    EXPECT_TRUE(StepUntil([this] { return !loader_busy(); }));
    Advance(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine::GameObject::Find("UI_FadeInOut_Panel"), nullptr) << "a late panel is closed";

    // With the panel there: its timers are cleared, so nothing runs.
    m = UI_FadeInOut_Manager::GetInst();
    UI_FadeInOut_Update* panel = WaitForPanel();
    ASSERT_NE(panel, nullptr);
    m->FadeOut(1.0f, nullptr, [&] { ++calls; });
    // Stops midway: 0.5 of 1 second has run, and the full second after the close would have
    // reached the callback.
    Advance(0.5);
    m->CloseUI();
    Advance(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine::GameObject::Find("UI_FadeInOut_Panel"), nullptr);
}

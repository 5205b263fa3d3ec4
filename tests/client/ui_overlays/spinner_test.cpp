/*
 * Checks the spinner with its real panel loaded: how open waits are counted, when the visible part
 * follows the input block, and what silencing, closing or destroying the panel does. Ordinary and
 * reconnect waits have separate counts, which together decide whether it shows. Input is blocked
 * as soon as a wait opens, while the picture comes only after a delay on the virtual clock. A test
 * therefore loads the spinner first, sends requests, then advances time.
 */
#include <gtest/gtest.h>

#include "OverlayBundleFixture.h"

using namespace overlaytest;

class SpinnerTest : public OverlayBundleFixture {};

TEST_F(SpinnerTest, PreloadWiresThePanelHidden) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    // Fatal on purpose, since the next lines dereference the panel object.
    ASSERT_NE(s->UI_NetConnectingObject.Get(), nullptr);
    EXPECT_EQ(s->UI_NetConnectingObject->name(), "UI_NetConnecting_Panel");
    EXPECT_EQ(s->UI_NetConnectingObjectBG->name(), "Image_BG");
    EXPECT_EQ(s->UI_NetConnectingObjectButtonCover->name(), "Button_Recover");
    EXPECT_EQ(s->holdText->name(), "Text");
    EXPECT_FALSE(Active(s->UI_NetConnectingObject));
    EXPECT_FALSE(Active(s->holdText));
    EXPECT_FALSE(s->IsShowing());
}

TEST_F(SpinnerTest, CountsDecideWhetherItShows) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    // Two ordinary waits, one closed: still up; the second close hides it.
    s->ShowUI(FloatType::NORMALWAITTING);
    s->ShowUI(FloatType::NORMALWAITTING);
    s->HideUI(FloatType::NORMALWAITTING);
    EXPECT_TRUE(s->IsShowing());
    EXPECT_TRUE(Blocking(s)) << "input is blocked at once";
    s->HideUI(FloatType::NORMALWAITTING);
    EXPECT_FALSE(s->IsShowing());
    EXPECT_FALSE(Active(s->UI_NetConnectingObject));
    EXPECT_EQ(s->normal_count, 0);

    // With a reconnect open, two ordinary closes from 0 leave -2, so the next ordinary show stays hidden.
    s->ShowUI(FloatType::NETCONNECTING);
    // The count has no floor at zero, and the debt outlives the reconnect: 0, -1, -2 here, then -1
    // after the next ordinary show, which is still not enough to appear.
    s->HideUI(FloatType::NORMALWAITTING);
    s->HideUI(FloatType::NORMALWAITTING);
    EXPECT_EQ(s->normal_count, -2);
    s->HideUI(FloatType::NETCONNECTING);
    EXPECT_FALSE(s->IsShowing());
    s->ShowUI(FloatType::NORMALWAITTING);
    EXPECT_EQ(s->normal_count, -1);
    EXPECT_FALSE(s->IsShowing());
    EXPECT_FALSE(Active(s->UI_NetConnectingObject));
}

TEST_F(SpinnerTest, ReconnectEndingWithAnOrdinaryWaitOpenKeepsItUpWithoutText) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    s->ShowUI(FloatType::NORMALWAITTING);
    s->ShowUI(FloatType::NETCONNECTING);
    // Two seconds are enough for the default delay, which a later test places between 1.4 and 1.5
    // s.
    Advance(2.0);
    EXPECT_TRUE(Visible(s));
    EXPECT_TRUE(Active(s->holdText)) << "reconnecting shows its text";
    s->HideUI(FloatType::NETCONNECTING);
    EXPECT_EQ(s->reconnect_count, 0);
    EXPECT_TRUE(s->IsShowing());
    // More time passes so that a late hide or a late text change would be noticed.
    Advance(2.0);
    EXPECT_TRUE(Visible(s));
    EXPECT_FALSE(Active(s->holdText));
}

TEST_F(SpinnerTest, VisiblePartAppearsADelayAfterTheLastShow) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    s->ShowUI(FloatType::NORMALWAITTING, 1.5f);  // at 0 s
    Advance(1.0);
    // Each show restarts the delay: the first alone would appear at 1.5 s, this one moves it to 1
    // + 1.5 = 2.5 s.
    s->ShowUI(FloatType::NORMALWAITTING, 1.5f);  // at 1 s
    Advance(1.4);                                // 2.4 s
    EXPECT_FALSE(Active(s->UI_NetConnectingObjectBG));
    EXPECT_TRUE(Blocking(s));
    Advance(0.1);  // 2.5 s
    EXPECT_TRUE(Visible(s));
    EXPECT_FALSE(Active(s->holdText)) << "ordinary waits hide the text";
    Advance(1.0);
    // One shown event for two requests: the first request's timer raised none of its own.
    EXPECT_EQ(CountEvents(true), 1);
    EXPECT_EQ(CountEvents(false), 0);
}

TEST_F(SpinnerTest, HideBeforeTheDelayNeverShowsAndALaterShowStartsAfresh) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    s->ShowUI(FloatType::NORMALWAITTING);
    Advance(1.0);
    s->HideUI(FloatType::NORMALWAITTING);
    // The hide is reported even though the picture never appeared.
    EXPECT_EQ(CountEvents(false), 1);
    Advance(3.0);
    EXPECT_FALSE(Active(s->UI_NetConnectingObjectBG));
    EXPECT_EQ(CountEvents(true), 0);
    // The cancelled wait must leave nothing queued, or its timer could cut the next delay short.
    EXPECT_TRUE(s->delayQueue.empty());

    s->ShowUI(FloatType::NORMALWAITTING);
    Advance(1.4);
    EXPECT_FALSE(Active(s->UI_NetConnectingObjectBG)) << "a fresh delay";
    Advance(0.1);
    EXPECT_TRUE(Visible(s));
    EXPECT_EQ(CountEvents(true), 1);
}

TEST_F(SpinnerTest, SilentModes) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    s->ShowUI(FloatType::NORMALWAITTING);
    Advance(2.0);
    ASSERT_TRUE(Visible(s));
    s->SetForceSilentMode(true);
    EXPECT_FALSE(Active(s->UI_NetConnectingObject));
    // The panel stays inactive even though this request asks for it.
    s->ShowUI(FloatType::NORMALWAITTING);  // suppressed
    EXPECT_FALSE(Active(s->UI_NetConnectingObject));
    s->SetForceSilentMode(false);
    Advance(2.0);
    EXPECT_TRUE(Visible(s));
    // Only ordinary waits were opened, which normally hide the text; returning from the forced
    // silence is the exception.
    EXPECT_TRUE(Active(s->holdText)) << "back with the text visible";

    // The reconnect silent mode suppresses reconnect waits only.
    s->CheckAndHideFloatUI();
    EXPECT_EQ(s->normal_count + s->reconnect_count, 0);
    s->SetSilentMode(true);
    s->ShowUI(FloatType::NETCONNECTING);
    EXPECT_FALSE(s->IsShowing());
    // No new ShowUI follows, so the request made during the silence was kept and takes effect now.
    s->SetSilentMode(false);
    EXPECT_TRUE(s->IsShowing());
}

TEST_F(SpinnerTest, ClosedForGoodNeedsANewPreload) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    EXPECT_TRUE(s->ClosedUI());
    EXPECT_FALSE(UI_Waiting_Panel_Manager::IsExist());
    // Runs a frame before the lookup, so that the panel's destruction can take effect.
    Step();
    EXPECT_EQ(engine::GameObject::Find("UI_NetConnecting_Panel"), nullptr);
    UI_Waiting_Panel_Manager* again = UI_Waiting_Panel_Manager::GetInstance();
    EXPECT_FALSE(again->isLoadComplete);
    again->ShowUI(FloatType::NORMALWAITTING);
    EXPECT_EQ(again->normal_count, 0) << "ignored while not loaded";
    // With no panel loaded there is nothing to close, so the answer is false, unlike the first
    // call.
    EXPECT_FALSE(again->ClosedUI());
    again = LoadedSpinner();
    again->ShowUI(FloatType::NORMALWAITTING);
    EXPECT_EQ(again->normal_count, 1);
}

TEST_F(SpinnerTest, DestroyedPanelLeavesItUnloaded) {
    UI_Waiting_Panel_Manager* s = LoadedSpinner();
    s->ShowUI(FloatType::NORMALWAITTING);
    // Removes the panel but not the manager, so s stays usable below.
    Tovrel::PanelManager::Clear();  // a soft reset
    Step();
    EXPECT_FALSE(s->isLoadComplete);
    s->ShowUI(FloatType::NORMALWAITTING);
    s->HideUI(FloatType::NORMALWAITTING);
    Advance(2.0);
    // The 1 comes from the show made before the panel went: losing the panel does not reset the
    // count.
    EXPECT_EQ(s->normal_count, 1) << "requests are ignored until the next preload";
}

/*
 * Calls the pointer handlers of a LongPressEventTrigger directly and steps frames between them to
 * imitate a hold. Each listener appends a letter to seen (D down, L long press, P press, U up), so
 * one string checks both which events came and their order. Holding is measured in game time, so
 * the global time scale matters and is set to 1 before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/ui/BaseWidget/LongPressEventTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace krel::test;

namespace {

class LongPressTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Time::SetTimeScale(1);
        trigger = engine::GameObject::Create("hold")->AddComponent<LongPressEventTrigger>();
        trigger->OnDown.Add([this] { seen += "D"; });
        trigger->OnLongPress.Add([this] { seen += "L"; });
        trigger->OnPress.Add([this] { seen += "P"; });
        trigger->OnUp.Add([this] { seen += "U"; });
        Step(0.5);  // start, and game time well past zero
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        EngineFixture::TearDown();
    }
    LongPressEventTrigger* trigger = nullptr;
    engine::PointerEventData e;
    std::string seen;
};

TEST_F(LongPressTest, ShortPressAndTheUsualClickRaisePressOnce) {
    trigger->OnPointerDown(e);
    Step(0.1);
    trigger->OnPointerUp(e);
    // The release has already raised the press, which is why P stands before U; the click that
    // follows must not add another.
    trigger->OnPointerClick(e);
    EXPECT_EQ(seen, "DPU");
    // A click that came without this component's own up.
    seen.clear();
    trigger->OnPointerClick(e);
    EXPECT_EQ(seen, "P");
}

TEST_F(LongPressTest, HoldPastTheDelayRaisesOneLongPressAndNoPress) {
    trigger->OnPointerDown(e);
    // IsRepeat is left at its default, so even this long hold gives a single L, and after it the
    // release gives no P.
    Step(0.25, 12);  // 3 s
    trigger->OnPointerUp(e);
    EXPECT_EQ(seen, "DLU");
}

TEST_F(LongPressTest, RepeatFiresFirstAtOneSecondThenAboutEveryInterval) {
    trigger->IsRepeat = true;
    trigger->OnPointerDown(e);
    const double dt = 1.0 / 60;
    int frameOfFirst = -1, count = 0;
    for (int f = 1; f <= 120; ++f) {
        Step(dt);
        int now = int(std::count(seen.begin(), seen.end(), 'L'));
        // Remembers only the frame in which the first L came; count goes on as the running total.
        if (now > count && frameOfFirst < 0) frameOfFirst = f;
        count = now;
    }
    // 60 frames of 1/60 s make 1 s; one frame either way allows for rounding in the summed time.
    EXPECT_GE(frameOfFirst, 59);
    EXPECT_LE(frameOfFirst, 61) << "the first frame at or after 1 s of holding";
    // The second second: every interval of more than 0.1 s, so 9 or 10 more.
    EXPECT_GE(count, 9);
    EXPECT_LE(count, 11);
    seen.clear();
    trigger->OnPointerUp(e);
    EXPECT_EQ(seen, "U");
}

TEST_F(LongPressTest, LeavingDraggingAndAPausedGameCancel) {
    trigger->OnPointerDown(e);
    Step(0.5);
    trigger->OnPointerExit(e);
    // Two more seconds after the exit would be ample for a long press if the hold still counted.
    Step(0.25, 8);
    trigger->OnPointerUp(e);
    EXPECT_EQ(seen, "DU") << "exit cancels: no long press, the later up raises only up";

    seen.clear();
    trigger->OnPointerDown(e);
    e.dragging = true;
    trigger->OnPointerUp(e);
    // The event object is shared by all calls in the test, so the flag has to be put back before
    // the next part.
    e.dragging = false;
    EXPECT_EQ(seen, "DU") << "released while dragging";

    seen.clear();
    engine::Time::SetTimeScale(0);
    trigger->OnPointerDown(e);
    // Ten seconds of frames add no game time at scale 0, so the release counts as a short press.
    Step(0.25, 40);
    trigger->OnPointerUp(e);
    EXPECT_EQ(seen, "DPU") << "a paused game never reaches the long press";
}

}  // namespace

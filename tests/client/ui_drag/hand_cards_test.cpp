// Hand cards dragged out of a scrolling hand onto drop targets, and the card that lets clicks through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DragFixture.h"
#include "client/ui/BaseWidget/ClickHandCard.h"
#include "client/ui/BaseWidget/DragHandCard.h"
#include "client/ui/BaseWidget/DropHandCard.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using engine::lua::LuaValue;

namespace krel::test {
namespace {

// Drags cards out of a scrolling hand and checks who gets each movement: the scroll view until the
// card's axis test passes, then the card or a copy of it. Card i carries the numbers i and 10 + i,
// and these come back in the callbacks of the card and of the drop target. All callbacks append to
// one string, so a comparison checks the values and their order together, with Num writing "?" for
// a value that is no number. The last test sends a click through a card to what lies beneath it.
std::string Num(const LuaValue& v) { return v.IsNumber() ? std::to_string(int(v.ToNumber())) : "?"; }

// Records what the hand's scroll view is handed.
class HandProbe : public ScrollRect {
public:
    // The base class is not called, so the hand stays still while it records and CardAt keeps
    // giving the right places.
    void OnBeginDrag(PointerEventData&) override { log += "begin "; }
    void OnDrag(PointerEventData&) override { log += "drag "; }
    void OnEndDrag(PointerEventData&) override { log += "end "; }
    std::string log;
};

class HandCardsTest : public DragFixture {
protected:
    // Hand, viewport and content have no image, so a press lands on a card. The cards are 100 wide
    // and 150 apart, with centres from -450 to 450, which leaves gaps of 50 between them.
    void SetUp() override {
        DragFixture::SetUp();
        // A hand of seven cards in a scroll view three levels up.
        GameObject* hand = Rect("Hand", {0, -500}, {1000, 300}, nullptr, false);
        scroll = hand->AddComponent<HandProbe>();
        GameObject* content = Rect("Content", {0, 0}, {1000, 300}, Rect("Viewport", {0, 0}, {1000, 300}, hand, false), false);
        for (int i = 0; i < 7; ++i) {
            GameObject* go = Rect(("Card" + std::to_string(i)).c_str(), {-450.0f + 150 * i, 0}, {100, 150}, content);
            auto* card = go->AddComponent<DragHandCard>();
            card->hasScroll = true;
            card->isDragY = false;
            card->DragParam = i;
            card->DropParam = 10 + i;
            // This is the card's own setting and leaves the card where it is in the hand. It names
            // the object under which the dragged copy, or the card itself in a self drag, is
            // placed.
            card->SetParent(canvas->transform());
            card->DragBeginFun = [this](const LuaValue& a, const LuaValue& b, GameObject* dragged) {
                calls += "begin:" + Num(a) + "," + Num(b) + " ";
                lastDragged = dragged;
            };
            card->OnDragStay = [this](int32_t a, int32_t b) {
                // The stay callback can come again with each movement. The flag lets only the
                // first one of a drag into the string, and the end callback clears it for the next
                // drag.
                if (!staying) calls += "stay:" + std::to_string(a) + "," + std::to_string(b) + " ";
                staying = true;
            };
            card->DragEndFun = [this](const LuaValue& a, int32_t b) {
                calls += "end:" + Num(a) + "," + std::to_string(b) + " ";
                staying = false;
            };
            cards.push_back(card);
        }
        GameObject* t = Rect("Target", {0, 300}, {300, 300});
        glow = Rect("Glow", {0, 0}, {10, 10}, t, false);
        target = t->AddComponent<DropHandCard>();
        target->receivingObject = glow;
        // The component was added to an active object before it had its marker, so enabling is run
        // again by hand. This hides the marker before the first gesture.
        target->OnEnable();
        target->GetDropFun = [this](const LuaValue& a, const LuaValue& b) { calls += "drop:" + Num(a) + "," + Num(b) + " "; };
        target->OnPointerEnterFun = [this](const LuaValue& a, const LuaValue& b) { calls += "enter:" + Num(a) + "," + Num(b) + " "; };
        target->OnPointerExitFun = [this](const LuaValue& a, const LuaValue& b) { calls += "exit:" + Num(a) + "," + Num(b) + " "; };
    }
    // Repeats the layout from SetUp, so both must change together. Card 3 is at -450 + 450 = 0
    // across and -500 up, which is 540, 460 on the screen.
    static Vector2 CardAt(int i) { return Screen({-450.0f + 150 * i, -500}); }

    HandProbe* scroll = nullptr;
    std::vector<DragHandCard*> cards;
    DropHandCard* target = nullptr;
    GameObject* glow = nullptr;
    // Ref becomes empty when its object is destroyed, so a test can ask whether the copy is gone
    // without touching freed memory.
    Ref<GameObject> lastDragged;
    std::string calls;
    bool staying = false;
};

TEST_F(HandCardsTest, TheAxisTestDecidesWhenTheCardLeavesTheHand) {
    struct Case {
        bool x, y;
        float minOffset;
        std::vector<std::pair<Vector2, bool>> steps;  // offset from the drag's start, allowed after it
    };
    // With x only, 1 across is allowed at 1.5 up but not at 2.5 up, so some slope is accepted. The
    // least offset goes by size, not sign: 0.5 is too little and -1 is enough. With both axes on,
    // no movement is needed. With neither, 5, 5 is refused at an offset of 1, while an offset of 0
    // lets even a still finger through.
    const Case cases[] = {
        {true, false, 1, {{{0, 2}, false}, {{1, 2.5f}, false}, {{1, 1}, true}}},
        {true, false, 1, {{{1, 1.5f}, true}}},
        {true, false, 1, {{{0.5f, 0}, false}, {{-1, 0}, true}}},
        {false, true, 1, {{{2, 0}, false}, {{0, 1}, true}}},
        {true, true, 1, {{{0, 0}, true}}},
        {false, false, 1, {{{5, 5}, false}}},
        {false, false, 0, {{{0, 0}, true}}},
    };
    for (const Case& c : cases) {
        DragHandCard* card = cards[0];
        card->isDragX = c.x;
        card->isDragY = c.y;
        card->minDragOffset = c.minOffset;
        calls.clear();
        PointerEventData e;
        e.position = CardAt(0);
        card->OnBeginDrag(e);
        for (auto [offset, allowed] : c.steps) {
            e.position = CardAt(0) + offset;
            card->OnDrag(e);
            EXPECT_EQ(card->isCanDrag, allowed) << c.x << c.y << c.minOffset << " at " << offset.x << "," << offset.y;
            // The dragged object exists exactly while the card is allowed to move. A refused step
            // must not leave a copy behind.
            EXPECT_EQ(bool(card->m_DraggingIcon), allowed);
        }
        card->OnEndDrag(e);
        EXPECT_FALSE(card->isCanDrag);
        EXPECT_EQ(calls, c.steps.back().second ? "begin:0,10 stay:0,10 end:0,10 " : "");
        // The copy is destroyed at the end of a frame, so one frame has to pass before the same
        // card is used for the next case.
        Frame();
    }
}

TEST_F(HandCardsTest, ACopyFollowsTheFingerAndDropsOnTheTargetBeforeItGoes) {
    Down(CardAt(3));
    MoveTo(CardAt(3) + Vector2(12, 0));  // the drag begins; no movement since its start yet
    EXPECT_EQ(calls, "");
    // This is 2 to the right of where the drag began, which passes the axis test. The copy is made
    // now and not at the beginning of the drag.
    MoveTo(CardAt(3) + Vector2(14, 0));
    EXPECT_EQ(calls, "begin:3,13 stay:3,13 ");
    GameObject* copy = lastDragged.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, cards[3]->gameObject());
    EXPECT_EQ(copy->transform()->parent(), canvas->transform());
    // As the last child of the canvas the copy is drawn over everything else there.
    EXPECT_EQ(copy->transform()->GetSiblingIndex(), canvas->transform()->childCount() - 1);
    ASSERT_NE(copy->GetComponent<CanvasGroup>(), nullptr);
    // The copy is right under the finger. If it blocked raycasts it would hide the target, and
    // neither enter nor drop would arrive.
    EXPECT_FALSE(copy->GetComponent<CanvasGroup>()->blocksRaycasts());
    MoveTo(Screen({0, 300}));
    EXPECT_NEAR(copy->transform()->position().x, Screen({0, 300}).x, 1e-3f);
    EXPECT_NEAR(copy->transform()->position().y, Screen({0, 300}).y, 1e-3f);
    EXPECT_TRUE(glow->activeSelf()) << "a card over the target shows its marker";
    MoveTo(Screen({0, 320}));
    Up();
    // The drop comes before the end, so the target can still use the dragged object. The second
    // move over the target adds no second enter.
    EXPECT_EQ(calls, "begin:3,13 stay:3,13 enter:3,13 drop:3,13 end:3,13 ");
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(lastDragged) << "the copy is gone after the frame";
    EXPECT_EQ(scroll->log, "begin drag ") << "only the steps before the test passed scroll";
    // Leaving the target hides the marker again.
    calls.clear();
    // The target reaches from -150 to 150 across, so the last point at 400 is outside it. The
    // finger lifts there, giving an exit and no drop.
    Swipe(CardAt(3), {CardAt(3) + Vector2(12, 0), CardAt(3) + Vector2(14, 0), Screen({0, 300}), Screen({400, 300})});
    EXPECT_EQ(calls, "begin:3,13 stay:3,13 enter:3,13 exit:3,13 end:3,13 ");
    EXPECT_FALSE(glow->activeSelf());
}

TEST_F(HandCardsTest, WithoutTheDragTheHandScrollsAndTheTargetIgnoresTheCard) {
    // Straight up: the horizontal-only card never leaves the hand.
    Swipe(CardAt(2), {CardAt(2) + Vector2(0, 12), CardAt(2) + Vector2(0, 100), Screen({-150, 300}), Screen({-140, 300})});
    EXPECT_EQ(scroll->log, "begin drag drag drag drag end ");
    EXPECT_EQ(calls, "") << "no dragged object: neither enter nor drop counts";
    EXPECT_FALSE(glow->activeSelf());
}

TEST_F(HandCardsTest, ASelfDragMovesTheCardItselfAndWithoutAParentKeepsItInTheHand) {
    for (bool parent : {true, false}) {
        // Each pass takes another card, because the self drag destroys the one it used.
        DragHandCard* card = cards[parent ? 1 : 5];
        card->isSelf = true;
        Transform* home = card->transform()->parent();
        if (!parent) card->SetParent(nullptr);
        // After the release card points to a destroyed object, so the last check goes through this
        // reference.
        const Ref<GameObject> self(card->gameObject());
        const Vector2 at = CardAt(parent ? 1 : 5);
        Down(at);
        MoveTo(at + Vector2(12, 0));
        MoveTo(at + Vector2(14, 0));
        EXPECT_EQ(lastDragged.Get(), self.Get());
        EXPECT_EQ(card->transform()->parent(), parent ? canvas->transform() : home);
        EXPECT_FALSE(card->hasScroll);
        // The log is shared by both passes. The missing parent brings exactly one message, in the
        // second pass, and the drag still goes ahead inside the hand.
        EXPECT_EQ(log->CountPart("[DragHandCard]no parent set for a self drag: Card5"), parent ? 0 : 1);
        // The target covers 150 to 450 up, so the release at 0 is not a drop. The card is
        // destroyed all the same.
        MoveTo(Screen({0, 0}));
        Up();
        EXPECT_FALSE(self) << "a self drag ends with the card destroyed";
    }
}

class ClickHandCardTest : public DragFixture {};

TEST_F(ClickHandCardTest, AClickPassesSubmitThenClickToTheHitsBeneathAndThenCallsTheCard) {
    std::string calls;
    GameObject* parent = Rect("UnderParent", {0, 0}, {400, 400}, nullptr, false);
    // The parent has no image and is not hit itself. Its listener would run only if the click were
    // passed up from the child, which must not happen.
    parent->AddComponent<EventTrigger>()->Add(EventTriggerType::PointerClick).callback.AddListener(
        [&](PointerEventData&) { calls += "parent "; });
    GameObject* under = Rect("Under", {0, 0}, {300, 300}, parent);
    auto* trigger = under->AddComponent<EventTrigger>();
    trigger->Add(EventTriggerType::Submit).callback.AddListener([&](PointerEventData&) { calls += "submit "; });
    trigger->Add(EventTriggerType::PointerClick).callback.AddListener([&](PointerEventData&) { calls += "click "; });
    trigger->Add(EventTriggerType::PointerDown).callback.AddListener([&](PointerEventData&) { calls += "down "; });
    GameObject* go = Rect("Card", {0, 0}, {200, 200});
    GameObject* hover = Rect("Hover", {0, 0}, {10, 10}, go, false);
    // Inactive while it is set up, so that enabling finds the marker already assigned and hides
    // it.
    go->SetActive(false);
    auto* card = go->AddComponent<ClickHandCard>();
    card->receivingObject = hover;
    card->OnPointerClickParam1 = 4;
    card->OnPointerClickParam2 = 5;
    card->OnPointerEnterParam1 = 6;
    card->OnPointerClickFun = [&](const LuaValue& a, const LuaValue& b) { calls += "card:" + Num(a) + "," + Num(b) + " "; };
    card->OnPointerEnterFun = [&](const LuaValue& a, const LuaValue&) { calls += "enter:" + Num(a) + " "; };
    card->OnPointerExitFun = [&](const LuaValue&, const LuaValue&) { calls += "exit "; };
    go->SetActive(true);
    EXPECT_FALSE(hover->activeSelf());
    // A touch has no hover before it, so the enter comes with the press and the exit with the
    // release, after the click.
    Down(Screen({0, 0}));
    EXPECT_TRUE(hover->activeSelf());
    Up();
    // The object beneath also listens for the press, so the missing "down" shows that only submit
    // and click are passed on. The card's own callback runs after both.
    EXPECT_EQ(calls, "enter:6 submit click card:4,5 exit ") << "nothing below is pressed; parents get nothing";
    EXPECT_FALSE(hover->activeSelf());
}

}  // namespace
}  // namespace krel::test

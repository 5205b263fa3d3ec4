// The hand's row layout and the panel dragged around the screen with smoothing.
#include <gtest/gtest.h>

#include <vector>

#include "DragFixture.h"
#include "client/ui/BaseWidget/SmoothTranslateSortObj.h"
#include "client/ui/BaseWidget/UIScreenDragMover.h"

using namespace engine;

namespace krel::test {
namespace {

// A row of seven cards with the second and the fifth switched off, so the sorter has to close gaps
// in the middle and not just at an end.
class RowLayoutTest : public DragFixture {
protected:
    void SetUp() override {
        DragFixture::SetUp();
        row = Rect("Row", {0, 0}, {1000, 200}, nullptr, false);
        sorter = row->AddComponent<SmoothTranslateSortObj>();
        for (int i = 0; i < 7; ++i) cards.push_back(Rect("Card", {0, 0}, {100, 100}, row, false));
        cards[1]->SetActive(false);
        cards[4]->SetActive(false);
    }
    // Reads the cards in the order they were created and skips inactive ones, so the result lines
    // up with a list of slots.
    std::vector<float> ActiveX() {
        std::vector<float> xs;
        for (GameObject* c : cards)
            if (c->activeSelf()) xs.push_back(c->transform()->localPosition().x);
        return xs;
    }
    GameObject* row = nullptr;
    SmoothTranslateSortObj* sorter = nullptr;
    std::vector<GameObject*> cards;
};

TEST_F(RowLayoutTest, ActiveCardsTakeTheSlotsAtOnceOrByAShortMove) {
    // The slots start at -640 and lie 148 apart. The third card, for example, is the second active
    // one and gets -640 + 148 = -492.
    const std::vector<float> slots{-640, -492, -344, -196, -48};
    sorter->SmoothTranslateSort(true);
    EXPECT_EQ(ActiveX(), slots);
    EXPECT_EQ(cards[1]->transform()->localPosition(), Vector3::zero) << "an inactive card takes no slot";
    // Re-laid out with a card less: only the cards out of place move, over a tenth of a second.
    cards[0]->SetActive(false);
    sorter->SmoothTranslateSort(false);
    // Without the first card the other four active ones each stand one slot too far right, so each
    // needs its own move.
    EXPECT_EQ(Tweens::TotalPlaying(), 4);
    // Three frames are about half of the tenth of a second. The four after them carry the moves
    // past their end.
    Frame(3);
    EXPECT_NE(ActiveX(), (std::vector<float>{-640, -492, -344, -196}));
    Frame(4);
    EXPECT_EQ(ActiveX(), (std::vector<float>{-640, -492, -344, -196}));
    sorter->SmoothTranslateSort(false);
    EXPECT_EQ(Tweens::TotalPlaying(), 0) << "cards already placed are left alone";
}

class ScreenDragTest : public DragFixture {
protected:
    void SetUp() override {
        DragFixture::SetUp();
        Screen::SetNativeResolution(750, 1334);
        // The canvas must be laid out at the new resolution before the panel wakes and works out
        // its bounds.
        Canvas::ForceUpdateCanvases();
        GameObject* go = Rect("Panel", {0, 0}, {100, 100});
        go->SetActive(false);
        mover = go->AddComponent<UIScreenDragMover>();
        mover->isOn = true;
        mover->IsScreenBound = true;
        go->SetActive(true);
        Frame();
    }
    // Turns an offset from the screen's centre into a screen point, by adding half of 750 x 1334.
    static Vector2 At(Vector2 p) { return p + Vector2(375, 667); }
    float X() const { return RT(mover->gameObject())->anchoredPosition().x; }
    UIScreenDragMover* mover = nullptr;
};

TEST_F(ScreenDragTest, ThePanelStaysOnScreenAndMovesATwelfthOfTheWayEachFrame) {
    // Half the screen less half the panel: 375 - 50 = 325 and 667 - 50 = 617. The positive limit
    // is in the field named min, the negative one in max.
    EXPECT_EQ(mover->minAnchoredPosition, Vector2(325, 617));
    EXPECT_EQ(mover->maxAnchoredPosition, Vector2(-325, -617));
    Down(At({0, 0}));
    MoveTo(At({20, 0}));  // begins the drag where the finger grabbed it
    MoveTo(At({1000, 0}));
    EXPECT_EQ(mover->targetAnchoredPosition, Vector2(325, 0)) << "clamped to the screen";
    const float before = X();
    Frame();
    // Each frame covers a twelfth of what is left, so the steps shrink as the panel nears its
    // target. After 200 frames the rest is far below the tolerance.
    EXPECT_NEAR(X() - before, (325 - before) / 12, 1e-3f);
    Frame(200);
    EXPECT_NEAR(X(), 325, 0.01f);
    // The target jumps to the far left and the finger lifts straight away, so the panel is caught
    // on its way.
    MoveTo(At({-2000, 0}));
    Up();
    const float stopped = X();
    Frame(10);
    EXPECT_FLOAT_EQ(X(), stopped) << "the end stops it where it is";
    EXPECT_LT(stopped, 325);

    // Switched off, a drag moves nothing.
    mover->Switch(false);
    // The swipe starts on the panel where it stopped, so the press lands on it and only the switch
    // keeps it still.
    Swipe(At({stopped, 0}), {At({stopped + 20, 0}), At({stopped - 200, 0})});
    Frame(10);
    EXPECT_FLOAT_EQ(X(), stopped);
}

}  // namespace
}  // namespace krel::test

/*
 * Tests a scroll list that keeps cells only for the lines near its view, adding lines at one end
 * and removing them at the other. Make builds the view, a refill creates the first window, and
 * drags and frames then move it. The window is half open, from HeadIdx up to but not including
 * TailIdx, and the cells alive have to match it. Further cases cover the elastic and clamped
 * edges, speed, appending, scrollbars and the script binding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ListTwoFixture.h"
#include "client/ui/ScrollRect/Precision.h"
#include "client/ui/ScrollRect/UIScrollRect.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace krel::test {
namespace {

// Reaches the line steps directly.
class OpenScroll : public UIScrollRectWithBar {
public:
    using UIScrollRect::RemoveFirstLine;
    using UIScrollRect::RemoveLastLine;
};

// A 300 x 500 view centred on the screen whose content is a 3-column grid of
// 100 x 100 cells growing downward from the view's top edge.
class VirtualScrollTest : public ListTwoFixture {
public:
    // A positive columns gives a grid of that many cells per line; 0 gives a vertical list with
    // gaps of 10, so a line takes 110. The size fitter makes the content as high as its cells,
    // which is what the tests measure. Viewport, content and prefab are set before Activate.
    OpenScroll* Make(int columns = 3) {
        GameObject* view = MakeView("View", 300, 500);
        RectTransform* content = MakeContent(view, Vector2(300, 0));
        if (columns > 0) {
            auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
            grid->SetCellSize(Vector2(100, 100));
            grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
            grid->SetConstraintCount(columns);
        } else {
            content->gameObject()->AddComponent<VerticalLayoutGroup>()->SetSpacing(10);
        }
        content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        s = view->AddComponent<OpenScroll>();
        s->_viewport = RT(view);
        s->_content = content;
        GameObject* cell = MakeTemplate("Cell", Vector2(100, 100));
        cell->AddComponent<LayoutElement>()->SetPreferredHeight(100);
        s->Prefab = cell;
        s->FillCellAction = [this](GameObject*, int i) { filled.push_back(i); };
        Activate();
        Step(kFrame);
        return s;
    }
    // Grows as the list is scrolled toward its end; a negative value means the content is pulled
    // down past its top.
    float Y() const { return s->_content->anchoredPosition().y; }
    std::vector<int> Alive() const {
        std::vector<int> out;
        for (auto& [i, t] : s->activeCells()) out.push_back(i);
        return out;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i < to; ++i) out.push_back(i);
        return out;
    }

    OpenScroll* s = nullptr;
    std::vector<int> filled;
};

TEST_F(VirtualScrollTest, RefillShowsWholeLinesAndRemovingTheLastTakesItsCellsOnly) {
    Make();
    s->RefillCells(0, 0);
    EXPECT_EQ(s->HeadIdx(), 0);
    EXPECT_EQ(s->TailIdx(), 0);
    EXPECT_TRUE(Alive().empty());

    s->RefillCells(10, 0);
    EXPECT_EQ(Alive(), Range(0, 10)) << "lines of 3, 3, 3 and 1";
    EXPECT_EQ(filled, Range(0, 10));
    EXPECT_EQ(s->CellOf(0)->name(), "Cell1") << "tail cells are named one on";
    Step(kFrame);
    EXPECT_FLOAT_EQ(s->_content->sizeDelta().y, 400);
    EXPECT_EQ(Alive(), Range(0, 10)) << "the window is steady";

    // Ten cells in threes leave one in the last line, so only index 9 goes, yet the full line
    // height of 100 is returned. The next call takes a whole line of three.
    EXPECT_FLOAT_EQ(s->RemoveLastLine(), 100);
    EXPECT_EQ(Alive(), Range(0, 9)) << "the short line is one cell";
    s->RemoveLastLine();
    EXPECT_EQ(Alive(), Range(0, 6));
    EXPECT_EQ(s->TailIdx(), 6);
    s->RemoveFirstLine();
    EXPECT_EQ(Alive(), Range(3, 6));
    EXPECT_EQ(s->HeadIdx(), 3);

    // A larger count refreshes the cells alive and adds none.
    filled.clear();
    s->RefreshDataCount(20);
    EXPECT_EQ(s->DataCount, 20);
    EXPECT_EQ(Alive(), Range(3, 6));
    EXPECT_EQ(filled, Range(3, 6));

    s->ClearCells();
    EXPECT_TRUE(Alive().empty());
    EXPECT_EQ(s->DataCount, 0);
    EXPECT_EQ(s->HeadIdx(), 0);
}

TEST_F(VirtualScrollTest, AListAlignedToItsEndFillsFromTheEnd) {
    Make(0);
    s->_alignBottom = true;
    s->RefillCells(10, 0);  // from index 10 toward the head: six lines of 110 cover 600
    EXPECT_EQ(s->HeadIdx(), 4);
    EXPECT_EQ(s->TailIdx(), 10);
    EXPECT_EQ(Alive(), Range(4, 10));
    EXPECT_EQ(filled, (std::vector<int>{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(s->CellOf(9)->name(), "Cell9") << "head cells are named by their index";
    EXPECT_EQ(RT(s->CellOf(4))->GetSiblingIndex(), 0) << "the head goes first";
    // The second argument counts from the end here: the tail is 10 - 3 = 7, and six lines again
    // reach up to index 1.
    s->RefillCells(10, 3);
    EXPECT_EQ(s->TailIdx(), 7);
    EXPECT_EQ(s->HeadIdx(), 1);

    // From the end without the alignment: the head side fills and the view shows the end.
    s->_alignBottom = false;
    s->RefillCellsFromEnd(10, 0);
    EXPECT_EQ(s->TailIdx(), 10);
    EXPECT_EQ(s->HeadIdx(), 5) << "five lines of 110 cover the 500 of the view";
    EXPECT_NEAR(Y(), 550 - 500, 1e-3);
}

TEST_F(VirtualScrollTest, ALongListKeepsAWindowAndItsMarginGrows) {
    Make();
    s->RefillCells(300, 0);
    EXPECT_EQ(s->TailIdx(), 18) << "500 of view and 100 of margin: six lines";
    // Far smaller than a line of 100. A margin below the line height could let a line just removed
    // be wanted again in the next frame, so removing lines has to raise it.
    s->ResetThreshold(10);
    // Drag up by 450: lines leave at the top and come in at the bottom.
    DragBy(kCentre, Vector2(0, 450));
    Release();
    Step(kFrame, 300);  // until the coasting has ended
    EXPECT_FLOAT_EQ(s->threshold(), 100) << "raised to the largest line removed";
    std::vector<int> heads;
    for (int i = 0; i < 10; ++i) {
        Step(kFrame);
        heads.push_back(s->HeadIdx());
    }
    for (int h : heads) EXPECT_EQ(h, heads.front()) << "no line goes and comes back on alternate frames";
    EXPECT_GT(s->HeadIdx(), 0);
    EXPECT_LE(int(Alive().size()), 3 * 8);
    // The first and last cells alive must be the ends of the window, so that neither a lost nor a
    // leftover cell at the edges goes unseen.
    EXPECT_EQ(Alive().front(), s->HeadIdx());
    EXPECT_EQ(Alive().back(), s->TailIdx() - 1);
}

TEST_F(VirtualScrollTest, AnUnboundedListHasNoEnd) {
    Make(1);
    // A count of -1 means no end. Five drags of 400 pass about twenty lines of 100, so the tail
    // must rise by more than ten, while the cells alive stay few because the head lines are
    // removed.
    s->RefillCells(-1, 0);
    const int tail = s->TailIdx();
    EXPECT_GE(tail, 6);
    for (int i = 0; i < 5; ++i) {
        DragBy(kCentre, Vector2(0, 400));
        Release();
        Step(kFrame, 10);
    }
    EXPECT_GT(s->TailIdx(), tail + 10) << "no end limit";
    EXPECT_LT(int(Alive().size()), 20);
}

TEST_F(VirtualScrollTest, ElasticEdgesRubberBandAndReturn) {
    struct Case {
        float elasticity;
        float afterSixFrames;  // upper bound on how far back it still is
    };
    Make();
    s->RefillCells(30, 0);
    Step(kFrame);
    // Pulled down past the top by 100: the content moves by the rubber band only.
    DragBy(kCentre, Vector2(0, -100));
    const float pulled = Y();
    // The pull of 100 is damped against the view height: 100 x 0.55 / 500 = 0.11, and (1 - 1 /
    // 1.11) x 500 is about 49.5, roughly half the way of the pointer.
    const float rubber = (1 - 1 / (100 * 0.55f / 500 + 1)) * 500;
    EXPECT_NEAR(pulled, -rubber, 1e-2);
    EXPECT_GT(pulled, -100) << "less than the pointer";
    Release();
    std::vector<float> ys;
    for (int i = 0; i < 6; ++i) {
        Step(kFrame);
        ys.push_back(Y());
    }
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_GT(ys[i], ys[i - 1]);
    Step(kFrame, 60);
    EXPECT_NEAR(Y(), 0, 0.05);

    // A slower elasticity returns slower.
    s->_elasticity = 0.5f;
    DragBy(kCentre, Vector2(0, -100));
    Release();
    Step(kFrame, 5);
    EXPECT_LT(Y(), ys[5] - 1);
}

TEST_F(VirtualScrollTest, ClampedStopsDeadAndInertiaCoasts) {
    Make();
    s->_movementType = UIScrollRect::MovementType::Clamped;
    s->RefillCells(60, 0);
    Step(kFrame);
    DragBy(kCentre, Vector2(0, -100));
    EXPECT_FLOAT_EQ(Y(), 0) << "no pull past the edge";
    Release();
    DragBy(kCentre, Vector2(0, 200));
    DragBy(kCentre, Vector2(0, 60));
    // The touch is ended directly and one frame is run, so the position is read right after the
    // release and any later movement shows.
    Input::EndTouch(0);
    Step(kFrame);
    const float released = Y();
    Step(kFrame, 10);
    EXPECT_FLOAT_EQ(Y(), released);
    EXPECT_EQ(s->velocity(), Vector2::zero);

    s->_movementType = UIScrollRect::MovementType::Elastic;
    DragBy(kCentre, Vector2(0, 30));
    DragBy(kCentre, Vector2(0, 60));
    Input::EndTouch(0);
    Step(kFrame);
    const float coastFrom = Y();
    Step(kFrame, 5);
    EXPECT_GT(Y(), coastFrom) << "elastic views keep their speed after release";
}

TEST_F(VirtualScrollTest, AFrameOfNoTimeMeasuresNoSpeed) {
    Make();
    s->RefillCells(60, 0);
    Input::BeginTouch(0, kCentre);
    Step(kFrame);
    Input::MoveTouch(0, kCentre + Vector2(0, 50));
    // A frame with a time step of 0 while the pointer has moved 50: dividing the way by the time
    // would give an infinite speed that later frames carry on. The speed has to stay zero until a
    // frame with time in it.
    Step(0);
    EXPECT_TRUE(std::isfinite(s->velocity().y));
    EXPECT_EQ(s->velocity(), Vector2::zero);
    Input::MoveTouch(0, kCentre + Vector2(0, 80));
    Step(kFrame);
    EXPECT_TRUE(std::isfinite(s->velocity().y));
    EXPECT_GT(s->velocity().y, 0);
    Release();
}

TEST_F(VirtualScrollTest, AppendingScrollsByTheAppendedSizeOneFrameLater) {
    Make(0);  // one cell per line, 100 high, a gap of 10 after each
    s->ResetThreshold(10000);  // every line stays: the move alone shows
    s->RefillCells(30, 0);
    Step(kFrame);
    ASSERT_EQ(s->TailIdx(), 30);
    ASSERT_FLOAT_EQ(Y(), 0);
    // The argument is the new total and not the number of cells to add, so 30 changes nothing and
    // 32 adds two cells.
    s->AppendCells(30);  // not above the count: nothing
    EXPECT_EQ(s->TailIdx(), 30);
    s->AppendCells(32);
    EXPECT_EQ(s->TailIdx(), 32);
    EXPECT_FLOAT_EQ(Y(), 0) << "not yet";
    Step(kFrame);
    EXPECT_NEAR(Y(), 220, 1e-3) << "two lines of 100 and their gaps";

    // Near the end the move stops at the content's bottom edge.
    s->_content->SetAnchoredPosition(Vector2(0, 3100));
    Step(kFrame);
    s->AppendCells(34);
    Canvas::ForceUpdateCanvases();  // as at the end of the frame a script appends in
    Step(kFrame);
    EXPECT_GT(s->_content->sizeDelta().y, 3500);
    EXPECT_NEAR(Y(), s->_content->sizeDelta().y - 500, 1e-2);
}

TEST_F(VirtualScrollTest, BarsEstimateFromTheCellsAliveAndAutoHide) {
    Make();
    auto* h = Rect("HBar", Holder())->AddComponent<Scrollbar>();
    auto* v = Rect("VBar", Holder())->AddComponent<Scrollbar>();
    s->_horizontalScrollbar = h;
    s->_verticalScrollbar = v;
    s->_scrollbarVisibility = UIScrollRectWithBar::ScrollbarVisibility::AutoHide;
    s->RefillCells(60, 0);  // 18 cells of 60 alive, 600 high
    Step(kFrame, 2);
    EXPECT_FALSE(h->gameObject()->activeSelf()) << "the content is no wider than the view";
    EXPECT_TRUE(v->gameObject()->activeSelf()) << "but taller";
    // Size: 500 / 600 of the view, times 18 of 60 alive.
    EXPECT_NEAR(v->size(), (500.0f / 600) * 18 / 60, 1e-3);
    EXPECT_FLOAT_EQ(s->VerticalNormalizedPosition(), 0);
    EXPECT_FLOAT_EQ(s->HorizontalNormalizedPosition(), 0);

    s->_scrollbarVisibility = UIScrollRectWithBar::ScrollbarVisibility::ShowOnDragingOrMoving;
    Step(kFrame);
    EXPECT_FALSE(v->gameObject()->activeSelf()) << "at rest";
    Input::BeginTouch(0, kCentre);
    Step(kFrame);
    // The press alone is not yet a drag; the bar is checked after a move of 10.
    Input::MoveTouch(0, kCentre + Vector2(0, 10));
    Step(kFrame);
    EXPECT_TRUE(v->gameObject()->activeSelf());
    Release();
    // Nothing alive: no estimate.
    s->ClearCells();
    EXPECT_FLOAT_EQ(s->VerticalNormalizedPosition(), 0);
}

TEST_F(VirtualScrollTest, ScriptsFillCellsThroughTheirFunction) {
    Make();
    // The script is given the object as a UIScrollRect, since OpenScroll is a type of this test
    // alone. Indexes reach the function counted from 0, while the Lua table counts from 1.
    lua->Set("view", static_cast<UIScrollRect*>(s));
    lua->DoString(R"(
        got = {}
        view.FillCellAction = function(go, i) got[#got + 1] = i end
        view:RefillCells(4, 0))");
    EXPECT_TRUE(Eval("#got == 4 and got[1] == 0 and got[4] == 3"));
    EXPECT_TRUE(Eval("view.HeadIdx == 0 and view.TailIdx == 4 and view.DataCount == 4"));
    EXPECT_TRUE(Eval("KrelEngine.UI.UIScrollRect.MoveAxis.Both == 2"));
    EXPECT_TRUE(Eval("KrelEngine.UI.UIScrollRectWithBar.ScrollbarVisibility.AutoHide == 1"));
    // Drops the script function and the script's reference to the view before the fixture is torn
    // down.
    lua->DoString("view.FillCellAction = nil view = nil");
}

// The default tolerance lies between 0.009 and 0.02, as the first two checks show. For vectors a
// negative tolerance selects a default: 0.005 off in both parts passes and 0.02 in one part fails,
// until 0.05 is given.
TEST(PrecisionTest, ComparesWithinATolerance) {
    EXPECT_TRUE(Precision::Equal(1.0f, 1.009f));
    EXPECT_FALSE(Precision::Equal(1.0f, 1.02f));
    EXPECT_TRUE(Precision::Equal(1.0f, 1.5f, 0.6f));
    EXPECT_TRUE(Precision::Equal(Vector2(1, 1), Vector2(1.005f, 0.995f), -1));
    EXPECT_FALSE(Precision::Equal(Vector2(1, 1), Vector2(1.02f, 1), -1));
    EXPECT_TRUE(Precision::Equal(Vector2(1, 1), Vector2(1.02f, 1), 0.05f));
}

}  // namespace
}  // namespace krel::test

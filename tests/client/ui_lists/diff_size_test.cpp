/*
 * Tests the list whose records each have their own size, together with the scroll view that feeds
 * it drags. Make builds the view, the bar and the list while the holder is inactive, then
 * activates them; the tests add records and move the content by hand or by touch. Results are read
 * in three places: the records, which hold a pooled object only while shown, the content's height
 * and position, and the log of initialize calls. The history tests need simulated time to pass,
 * because loading and insertion are both timed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListTwoFixture.h"
#include "client/ui/ScrollRect/ReScrollRect.h"
#include "client/ui/ScrollRect/UIDiffSizeWarpContent.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace krel::test {
namespace {

// Clicks are reported through the hook a subclass fills in.
class ClickedList : public UIDiffSizeWarpContent {
public:
    // Indexes in the order of the clicks, so a test can compare a whole series at once.
    std::vector<int> clicked;
    std::vector<float> progress;
    void OnClick(int index) override { clicked.push_back(index); }
    void OnProgress(float p) override { progress.push_back(p); }
};

// A 600 x 600 list centred on the screen (top-left corner at (240, 1260)),
// a vertical bar, and 600 x 100 items.
class DiffSizeTest : public ListTwoFixture {
public:
    // L may be a subclass that records its hooks. Without a scroll view `scroll` and `bar` stay
    // null, so Content and Y must not be called then.
    template <class L = UIDiffSizeWarpContent>
    L* Make(Vector2 spacing = Vector2::zero, bool withScroll = true) {
        view = MakeView("List", 600, 600);
        if (withScroll) {
            scroll = view->AddComponent<ReScrollRect>();
            // The content starts with height 0; the list makes it grow as records come in.
            scroll->SetContent(MakeContent(view, Vector2(600, 0)));
            bar = Rect("Bar", Holder())->AddComponent<Scrollbar>();
            // With this direction value 1 is the top of the list, which the history test relies
            // on.
            bar->SetDirection(Scrollbar::Direction::BottomToTop);
            scroll->SetVerticalScrollbar(bar);
            // No edges and no coasting: the content stays where a drag leaves it.
            scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
            scroll->SetInertia(false);
        }
        L* list = view->AddComponent<L>();
        // The prefab, the spacing and the callback are set before activation, so the list never
        // runs without them.
        list->itemPrefab = MakeTemplate("Item", Vector2(600, 100));
        list->spacing = spacing;
        list->onInitializeItem = [this](GameObject*, int i) { calls.push_back(i); };
        this->list = list;
        Activate();
        // One more frame lets the view and the bar take their first positions before a test adds
        // records.
        Step(kFrame);
        return list;
    }
    RectTransform* Content() const { return scroll->content(); }
    float Y() const { return Content()->anchoredPosition().y; }
    // A record counts as shown while it holds a pooled object. The result is in record order,
    // whatever order the objects were taken in.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (size_t k = 0; k < list->lstData.size(); ++k)
            if (list->lstData[k].ItemPoolCtrl.Get()) out.push_back(int(k));
        return out;
    }
    // The stored indexes, not the positions in the list, so a test can see whether records were
    // renumbered after an insertion or a removal.
    std::vector<int> Indexes() const {
        std::vector<int> out;
        for (auto& r : list->lstData) out.push_back(r.index);
        return out;
    }
    void AddTen(float height = 100) {
        for (int i = 0; i < 10; ++i) list->AddItem(i, Vector2(600, height));
    }

    GameObject* view = nullptr;
    ReScrollRect* scroll = nullptr;
    Scrollbar* bar = nullptr;
    UIDiffSizeWarpContent* list = nullptr;
    std::vector<int> calls;
};

TEST_F(DiffSizeTest, DirectAddsFollowTheEndAndShowTheVisibleRecordsAnew) {
    Make();
    AddTen();
    // Ten records of 100 make 1000, and the view shows 600, so the end is reached at 1000 - 600 =
    // 400.
    EXPECT_FLOAT_EQ(Y(), 400) << "the view shows the end";
    EXPECT_FLOAT_EQ(Content()->sizeDelta().y, 1000);
    // Records 0 to 3 end at or above 400 and count as passed; with no gap the limit is the
    // record's own lower edge.
    EXPECT_EQ(list->StartIndex(), 4);
    EXPECT_EQ(Shown(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    // The last add's window update called every visible record back.
    EXPECT_EQ(std::vector<int>(calls.end() - 6, calls.end()), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    // Each record sits below the ones before it.
    auto* rt = dynamic_cast<RectTransform*>(list->lstData[6].ItemPoolCtrl->transform());
    // Six records of 100 lie above it, and positions below the content's top are negative.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -600);
    EXPECT_EQ(rt->gameObject()->name(), "Item6");

    // A record type 3 is appended without a window update; types 0 and 2 wait.
    calls.clear();
    // The four types go four ways: 3 joins the list, 0 waits in lstTopData, 2 waits in
    // lstBottomData and 7 is dropped. That leaves 11 records and a height of 1100, since waiting
    // records add nothing.
    list->AddItem(10, Vector2(600, 100), 3);
    list->AddItem(20, Vector2(600, 100), 0);
    list->AddItem(30, Vector2(600, 100), 2);
    list->AddItem(40, Vector2(600, 100), 7);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(list->lstData.size(), 11u);
    EXPECT_EQ(list->lstTopData.size(), 1u);
    EXPECT_EQ(list->lstBottomData.size(), 1u);
    EXPECT_FLOAT_EQ(Content()->sizeDelta().y, 1100);
}

TEST_F(DiffSizeTest, ARecordCountsAsPassedTwoGapsBeyondItsEdge) {
    Make(Vector2(0, 10));
    AddTen();
    struct Case {
        float y;
        int start;
    };
    // Record 0 ends at 100; with a gap of 10 the view's top must reach 120.
    for (Case k : {Case{0, 0}, Case{119, 0}, Case{120, 1}, Case{229, 1}, Case{230, 2}, Case{5000, 0}}) {
        Content()->SetAnchoredPosition(Vector2(0, k.y));
        EXPECT_EQ(list->StartIndex(), k.start) << k.y;
    }
}

TEST_F(DiffSizeTest, ADragEndingAtTheTopLoadsHistoryOncePerSecond) {
    Make();
    AddTen();
    int asked = 0;
    lua->DoString("asked = 0 function ask() asked = asked + 1 end");
    list->onLoadHistoryItemLua = lua->GetFunction("ask");
    // Starts from the top again each time, with a frame for the bar to follow. The drag is short
    // and downward; what counts is where the bar stands when it ends.
    auto dragToTop = [&] {
        Content()->SetAnchoredPosition(Vector2(0, 0));
        Step(kFrame);
        DragBy(kCentre, Vector2(0, -5));
        Release();
        asked = int(Num("asked"));
    };
    dragToTop();
    ASSERT_FLOAT_EQ(bar->value(), 1);
    EXPECT_EQ(asked, 1);
    // The first round and this one together take far less than a second of simulated time, so the
    // request is held back.
    dragToTop();  // within the second
    EXPECT_EQ(asked, 1);
    Step(1.0);
    // The extra frame puts the elapsed time clearly past the second, away from the exact limit.
    Step(kFrame);
    dragToTop();
    EXPECT_EQ(asked, 2);

    // Away from both ends nothing loads.
    lua->DoString("asked = 0 function more() asked = asked + 100 end");
    // This function adds 100 where the other adds 1, so the total tells which of them ran and how
    // often.
    list->onLoadNewItemLua = lua->GetFunction("more");
    Step(1.0);
    // With 400 to scroll, 200 is halfway, and neither end is touched.
    Content()->SetAnchoredPosition(Vector2(0, 200));
    Step(kFrame);
    DragBy(kCentre, Vector2(0, 5));
    Release();
    EXPECT_EQ(Num("asked"), 0);
    // At the bottom the new-records routine asks instead.
    Content()->SetAnchoredPosition(Vector2(0, 400));
    // 400 is the very end, 1000 - 600.
    Step(kFrame);
    DragBy(kCentre, Vector2(0, 5));
    Release();
    // Exactly 100 means one request for new records and none for history.
    EXPECT_EQ(Num("asked"), 100);
}

TEST_F(DiffSizeTest, HistoryIsInsertedAfterAFifthOfASecondAndKeepsTheViewSteady) {
    Make();
    for (int i = 0; i < 3; ++i) list->AddItem(i, Vector2(600, 100));
    lua->Set("list", list);
    lua->DoString(R"(
        added = 0
        function ask()
            list:AddItem(0, Vector2.New(600, 50), 0)
            list:AddItem(1, Vector2.New(600, 70), 0)
            list:SetDataNow(true)
        end
        function done() added = added + 1 end)");
    // The drag's end calls ask, which queues two records of type 0 and starts the insertion with
    // SetDataNow. The second function is called once the records are in.
    list->onLoadHistoryItemLua = lua->GetFunction("ask");
    list->onHistoryAddLua = lua->GetFunction("done");
    // A drag of 30 pixels down from the top, measured from where it began (1 below the press).
    Input::BeginTouch(0, kCentre);
    Step(kFrame);
    // This first pixel begins the drag, so the distance counts from here: 31 - 1 = 30.
    Input::MoveTouch(0, kCentre + Vector2(0, -1));
    Step(kFrame);
    Input::MoveTouch(0, kCentre + Vector2(0, -31));
    Step(kFrame);
    Release();
    EXPECT_EQ(list->lstTopData.size(), 0u) << "handed to the insertion";
    const float before = Y();
    EXPECT_EQ(Num("added"), 0);
    Step(0.1);
    // After 0.1 seconds the old records are still alone.
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2}));
    Step(0.11);
    // 0.1 + 0.11 = 0.21 seconds, just past the delay of 0.2.
    EXPECT_EQ(Num("added"), 1);
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The queued records keep their order, the 50 high one first, and all five are numbered from 0
    // again.
    EXPECT_FLOAT_EQ(list->lstData[0].itemSize.y, 50);
    // The new records add 50 + 70 = 120 above the old ones, so the content moves by as much to
    // keep them in place, less the 30 that the drag had pulled.
    EXPECT_NEAR(Y(), before + 120 - 30, 1e-3);
}

TEST_F(DiffSizeTest, DeleteLocateAndRefresh) {
    Make(Vector2(0, 10));
    AddTen();
    const float height = Content()->sizeDelta().y;
    list->DelItem(0);
    // The later records move up by one index, so no number is left out.
    EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(Content()->sizeDelta().y, height - 100) << "the height alone, not the gap";
    // Indexes on either side of the valid range 0 to 8 are ignored.
    list->DelItem(-1);
    list->DelItem(9);
    EXPECT_EQ(list->lstData.size(), 9u);

    // Visible: nothing happens, nothing is refilled.
    Content()->SetAnchoredPosition(Vector2(0, 0));
    list->Refresh();
    calls.clear();
    // Record 2 spans 220 to 320, well inside the 600 of the view.
    list->LocateTo(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(Y(), 0);
    // Below the view: brought to the bottom edge. Record 7 spans 770 .. 870.
    list->LocateTo(7);
    EXPECT_FLOAT_EQ(Y(), 870 - 600);
    EXPECT_FALSE(calls.empty());
    // Above: brought to the top edge.
    list->LocateTo(1);
    // Record 1 begins after one record and one gap, at 100 + 10.
    EXPECT_FLOAT_EQ(Y(), 110);
    // Past the end: logged, its size counts as 0.
    log->Clear();
    // An index out of range does not stop the call; the log line is what shows it.
    list->LocateTo(50);
    EXPECT_TRUE(log->HasPart("Current index is out of range:50"));
}

TEST_F(DiffSizeTest, TheScrollViewDropsMovesBelowOneHundredth) {
    Make();
    AddTen();
    Content()->SetAnchoredPosition(Vector2(0, 100));
    struct Case {
        Vector2 to;
        Vector2 expected;
    };
    // The two axes are judged separately, and each case starts from where the last one left the
    // content. In the third x is already at 0.02 and y asks for only 0.009 more, so nothing moves;
    // in the fourth y moves by 0.5.
    for (Case k : {Case{{0.005f, 100.005f}, {0, 100}}, Case{{0.02f, 100}, {0.02f, 100}},
                   Case{{0.02f, 100.009f}, {0.02f, 100}}, Case{{0.02f, 100.5f}, {0.02f, 100.5f}}}) {
        scroll->SetContentPosition(k.to);
        EXPECT_FLOAT_EQ(Content()->anchoredPosition().x, k.expected.x);
        EXPECT_FLOAT_EQ(Content()->anchoredPosition().y, k.expected.y);
    }
}

TEST_F(DiffSizeTest, TheScrollViewsDelegatesFireAtDragBeginAndEndNotAtPress) {
    Make();
    AddTen();
    int down = 0, up = 0, drag = 0, exits = 0;
    scroll->OnPointerDown = [&] { ++down; };
    scroll->OnPointerUp = [&] { ++up; };
    scroll->OnPointerDrag = [&] { ++drag; };
    scroll->OnExit = [&] { ++exits; };
    lua->Set("scroll", scroll);
    // The script's handler receives the event itself and stores its height, which shows that the
    // parameter arrives with usable fields.
    lua->DoString(R"(
        ups = {}
        scroll.OnPointerDragWithParam = function(e) ups[#ups + 1] = e.position.y end)");
    Input::BeginTouch(0, kCentre);
    Step(kFrame);
    EXPECT_EQ(down, 0) << "a press is not a drag";
    Input::MoveTouch(0, kCentre + Vector2(0, 20));
    Step(kFrame);
    // One move both begins the drag and counts as its first step, because the threshold is zero.
    EXPECT_EQ(down, 1);
    EXPECT_EQ(drag, 1);
    EXPECT_EQ(Num("#ups"), 1);
    // 960 + 20, the pointer's place after the move.
    EXPECT_EQ(Num("ups[1]"), 980);
    Input::EndTouch(0);
    Step(kFrame);
    EXPECT_EQ(up, 1);
    // Lifting the touch must not report a second begin.
    EXPECT_EQ(down, 1);
    // The list's own handlers took the drag's ends.
    EXPECT_FLOAT_EQ(list->dragBeginPos.y, 980);
    EXPECT_FLOAT_EQ(list->dragEndPos.y, 980);
    EXPECT_EQ(exits, 1) << "a lifted touch leaves the view";
    PointerEventData e;
    // A direct call with an empty event must reach the delegate too, without any touch behind it.
    scroll->OnPointerExit(e);
    EXPECT_EQ(exits, 2);
    lua->DoString("scroll.OnPointerDragWithParam = nil");
}

TEST_F(DiffSizeTest, AClickReachesTheRecordUnderThePointer) {
    auto* clicked = Make<ClickedList>();
    AddTen();  // the view at y 400: records 4 .. 9
    // The view's top edge is at 1260. A pointer at 1110 is 150 below it, and with 400 scrolled
    // that is 550 into the content, which is record 5. In the same way 1255 gives 405 and record
    // 4, and 665 gives 995 and record 9.
    for (float y : {1110.0f, 1255.0f, 665.0f}) {
        PointerEventData e;
        e.position = Vector2(300, y);
        clicked->OnPointerClick(e);
    }
    EXPECT_EQ(clicked->clicked, (std::vector<int>{5, 4, 9}));
    // Through the engine: a tap on the list.
    clicked->clicked.clear();
    // 1260 - 1010 + 400 = 650, inside record 6.
    Input::BeginTouch(0, Vector2(300, 1010));
    Step(kFrame);
    Input::EndTouch(0);
    Step(kFrame);
    EXPECT_EQ(clicked->clicked, (std::vector<int>{6}));
    // Progress: (start + 1) / (count + 2 - shown lines), at most 1.
    ASSERT_FALSE(clicked->progress.empty());
    EXPECT_FLOAT_EQ(clicked->progress.back(), 1.0f);
}

TEST_F(DiffSizeTest, WithoutItsScrollViewTheListLogsOnceAndDoesNothing) {
    Make(Vector2::zero, false);
    log->Clear();
    list->AddItem(0, Vector2(600, 100));
    list->ClearItems();
    list->LocateTo(0);
    list->Refresh();
    // Four calls meet the missing scroll view, yet the message appears once.
    EXPECT_EQ(log->CountPart("[UIDiffSizeWarpContent]no ReScrollRect on List"), 1u);
    EXPECT_TRUE(list->lstData.empty());
    EXPECT_FALSE(list->initialized);
}

// A weak table holds the self table and two callbacks without keeping them alive. When the chunk
// ends its locals are gone, so the component's references are all that keeps them.
TEST_F(DiffSizeTest, DestroyingReleasesTheScriptsReferences) {
    Make();
    lua->Set("list", list);
    lua->DoString(R"(
        weak = setmetatable({}, {__mode = "v"})
        local me = {}
        local f = function() end
        weak[1] = me weak[2] = f
        list:SetSelf(me)
        list.onInitializeItemLua = f
        list.onNewItemAddLua = function() end
        weak[3] = list.onNewItemAddLua)");
    AddTen();
    // Destruction has to release the references at once, since the collection follows directly.
    Object::DestroyImmediate(list);
    // The global is cleared first so the script does not hold the list. The second collection
    // takes what finalizers in the first may have let go.
    lua->DoString("list = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(Num("#weak"), 0);
}

}  // namespace
}  // namespace krel::test

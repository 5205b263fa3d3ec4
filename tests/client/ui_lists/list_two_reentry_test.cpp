// The grouped, variable-size, ring and virtual lists refreshed from inside
// their own item callbacks: grown, shrunk, cleared or filled anew, each ends
// in the state the innermost call asked for, with no call from the pass it replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListTwoFixture.h"
#include "client/ui/ScrollRect/ReScrollRect.h"
#include "client/ui/ScrollRect/UIDiffSizeWarpContent.h"
#include "client/ui/ScrollRect/UIGroupWarpContent.h"
#include "client/ui/ScrollRect/UIRingWrapContent.h"
#include "client/ui/ScrollRect/UIScrollRect.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace krel::test {
namespace {

// What a script does from the callback of item 2, the first time it is called.
struct Nested {
    // Label for SCOPED_TRACE, so a failed check names the table row it came from.
    const char* what;
    // Lua statements that Arm pastes into the callback body; they can use the global `list` and
    // the callback's own parameters.
    const char* script;
};

class ListTwoReentryTest : public ListTwoFixture {
protected:
    // A clean scene per case of a table.
    void Fresh() {
        // gtest runs SetUp and TearDown once around a whole TEST_F, so a loop over a table has to
        // run them by hand between its rows. The first row throws away the scene gtest has just
        // built, and gtest's own TearDown takes down the last one.
        TearDown();
        SetUp();
    }
    // Joins the Lua log in call order, so a single string compare catches missing, repeated and
    // reordered calls. An empty log gives "".
    std::string Calls() { return lua->DoStringResults("return table.concat(calls, ' ')")[0].ToString(); }
    // Defines the global Lua function `item`. `args` is its parameter list and must contain a
    // parameter named `i`, which the generated body tests; `call` is the Lua expression logged for
    // each call. The log entry is written before the script runs, so the outer call stands ahead
    // of the nested ones. `done` is set before the script too, because a nested pass that reaches
    // item 2 again would otherwise start the script once more.
    void Arm(const std::string& args, const std::string& call, const char* script) {
        lua->DoString("calls, done = {}, false\nfunction item(" + args + ")\n calls[#calls + 1] = " + call +
                      "\n if i == 2 and not done then done = true\n " + script + "\n end\nend");
    }
};

// Headers 40 high, items 100, a view range of 300: opening group 0 shows its items 0 .. 2.
TEST_F(ListTwoReentryTest, GroupedListRefreshedFromItsCallbackEndsAsTheInnerCallLeftIt) {
    struct Case {
        Nested nested;
        std::vector<int> counts;
        const char* calls;  // name initial and index
    };
    // Reading "H0 I0 I1 I2 H0 H1": the click calls header 0 and items 0 to 2, then Init({0, 0})
    // run from item 2 calls both headers. Growing group 0 from 3 to 5 adds no call, because item 3
    // would start at 40 + 3 * 100 = 340, beyond the range of 300.
    const std::vector<Case> cases = {
        {{"grow", "list:AddItem(0, 2)"}, {5, 3}, "H0 I0 I1 I2"},
        {{"shrink", "list:DelItem(0, 2)"}, {1, 3}, "H0 I0 I1 I2"},
        {{"clear", "list:Init({0, 0})"}, {0, 0}, "H0 I0 I1 I2 H0 H1"},
        {{"re-init", "list:Init({4})"}, {4}, "H0 I0 I1 I2 H0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nested.what);
        Fresh();
        GameObject* view = MakeView("List", 600, 200);
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(MakeContent(view, Vector2(600, 0)));
        scroll->SetHorizontal(false);
        scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
        auto* list = view->AddComponent<UIGroupWarpContent>();
        list->scrollRect = scroll;
        list->content = scroll->content();
        list->goItemPrefab = MakeTemplate("Item", Vector2(600, 100));
        list->goHeaderPrefab = MakeTemplate("Header", Vector2(600, 40));
        list->headerHeight = 40;
        list->cellHeight = 100;
        Activate();
        // The view object is only 200 high; the expected calls are worked out from this 300, set
        // after Activate.
        list->viewPixel = 300;
        // Filled before the callback is assigned, so these calls stay out of the log and its first
        // H0 belongs to the click.
        list->Init({3, 3});
        lua->Set("list", list);
        // Headers and items share this callback, hence the initial in the log. With two groups a
        // header index is at most 1, so `i == 2` can only be an item.
        Arm("go, name, i, open", "name:sub(1, 1) .. i", k.nested.script);
        lua->DoString("list.onInitializeItemLua = item list:ClickHeader(0)");
        EXPECT_EQ(Calls(), k.calls);
        std::vector<int> counts;
        for (size_t g = 0; g < list->groupList.size(); ++g) counts.push_back(list->GetGroupCount(int(g)));
        EXPECT_EQ(counts, k.counts);
        // Every object shown sits where one more pass would put it, and that pass shows nothing new.
        std::vector<float> ys;
        // A lambda cannot name itself, so it is passed in as `self` to walk the child lists.
        // Records without an object are skipped. The walk order is fixed, which lets two collected
        // lists be compared element by element.
        auto collect = [&](auto&& self, std::vector<UIGroupWarpContent::GroupWarpItemData>& rs) -> void {
            for (auto& r : rs) {
                if (auto* c = r.ItemPoolCtrl.Get()) ys.push_back(c->transform()->localPosition().y);
                if (r.ChildItemList) self(self, *r.ChildItemList);
            }
        };
        collect(collect, list->groupList);
        const std::vector<float> before = ys;
        // Only the log is reset. `done` stays true, so the extra pass cannot set off the nested
        // script again.
        lua->DoString("calls = {}");
        list->LayoutPass();
        EXPECT_EQ(Calls(), "");
        ys.clear();
        collect(collect, list->groupList);
        EXPECT_EQ(ys, before);
        // Lets go of the Lua function before the fixture is torn down for the next row.
        list->onInitializeItemLua = nullptr;
    }
}

// 600 high view, items 100 high: the window shows items 0 .. 7.
TEST_F(ListTwoReentryTest, VariableSizeListRefreshedFromItsCallbackEndsAsTheInnerCallLeftIt) {
    struct Case {
        Nested nested;
        int count;
        std::vector<int> shown;
        // Every row starts with "0 1 2", the outer pass up to the item that runs the script; what
        // follows comes from the nested call.
        const char* calls;
    };
    // Grow, worked through: 11 items of 100 make 1100, so the end of the list sits at offset 1100
    // - 600 = 500. Item 4 ends exactly there and is out, which leaves items 5 to 10.
    const std::vector<Case> cases = {
        // Adding at the end scrolls to it.
        {{"grow", "list:AddItem(10, Vector2.New(600, 100))"}, 11, {5, 6, 7, 8, 9, 10}, "0 1 2 5 6 7 8 9 10"},
        {{"shrink", "list:DelItem(0)"}, 9, {0, 1, 2, 3, 4, 5, 6, 7}, "0 1 2 0 1 2 3 4 5 6 7"},
        {{"clear", "list:ClearItems()"}, 0, {}, "0 1 2"},
        {{"re-init", "list:ClearItems() for k = 0, 2 do list:AddItem(k, Vector2.New(600, 100), 3) end list:Refresh()"},
         3, {0, 1, 2}, "0 1 2 0 1 2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nested.what);
        Fresh();
        GameObject* view = MakeView("List", 600, 600);
        auto* scroll = view->AddComponent<ReScrollRect>();
        scroll->SetContent(MakeContent(view, Vector2(600, 0)));
        scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
        scroll->SetInertia(false);
        auto* list = view->AddComponent<UIDiffSizeWarpContent>();
        list->itemPrefab = MakeTemplate("Item", Vector2(600, 100));
        Activate();
        Step(kFrame);
        // Added while no callback is set, so the log starts with the Refresh below.
        for (int i = 0; i < 10; ++i) list->AddItem(i, Vector2(600, 100), 3);
        lua->Set("list", list);
        Arm("go, i", "i", k.nested.script);
        lua->DoString("list.onInitializeItemLua = item list:Refresh()");
        EXPECT_EQ(Calls(), k.calls);
        EXPECT_EQ(int(list->lstData.size()), k.count);
        std::vector<int> shown;
        for (size_t r = 0; r < list->lstData.size(); ++r) {
            // Deleting item 0 shifts the rest, so each record must carry its new position as its
            // index.
            EXPECT_EQ(list->lstData[r].index, int(r));
            if (auto* c = list->lstData[r].ItemPoolCtrl.Get()) {
                shown.push_back(int(r));
                // Position and name are both derived from the record's index; an object still laid
                // out or named for its old index fails here.
                EXPECT_EQ(static_cast<RectTransform*>(c->transform())->anchoredPosition(), Vector2(0, -100.0f * float(r)));
                EXPECT_EQ(c->gameObject()->name(), "Item" + std::to_string(r));
            }
        }
        EXPECT_EQ(shown, k.shown);
        int active = 0;
        // Counts from the scene side. An object taken by the replaced pass but held by no record
        // would make this larger than the number shown.
        for (Transform* c : list->content->children()) active += c->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, int(k.shown.size())) << "no object is left out of the records";
        list->onInitializeItemLua = nullptr;
    }
}

// Four items in the view arc of a ring of 30-degree steps: items 0 .. 3 show.
TEST_F(ListTwoReentryTest, RingListRefreshedFromItsCallbackEndsAsTheInnerCallLeftIt) {
    struct Case {
        Nested nested;
        int count;
        std::vector<int> shown;
        const char* calls;
    };
    // Growing does not restart the pass: item 3 simply follows item 2. Shrinking, clearing and
    // filling anew do replace it, so nothing of the old pass comes after "0 1 2".
    const std::vector<Case> cases = {
        {{"grow", "list:AddItem()"}, 9, {0, 1, 2, 3}, "0 1 2 3"},
        // The records after the removed one are called back anew.
        {{"shrink", "list:DelItem(0)"}, 7, {0, 1, 2, 3}, "0 1 2 0 1 2 3"},
        {{"clear", "list:ClearItems()"}, 0, {}, "0 1 2"},
        {{"re-init", "list:InitItem(2)"}, 2, {0, 1}, "0 1 2 0 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nested.what);
        Fresh();
        GameObject* view = MakeView("Ring", 600, 600);
        auto* ring = view->AddComponent<UIRingWrapContent>();
        GameObject* content = Rect("Content", view);
        RT(content)->SetSizeDelta(Vector2(600, 600));
        ring->m_Content = RT(content);
        ring->m_ItemPrefab = MakeTemplate("Item", Vector2(50, 50));
        ring->m_StartAngle = 90;
        // Items 0 and 3 are 3 * 30 = 90 degrees apart on the ring.
        ring->m_OneItemAngle = 30;
        ring->m_Radius = 200;
        Activate();
        lua->Set("list", ring);
        // This callback passes one more argument ahead of the object, so the index is the third
        // parameter here.
        Arm("_, go, i", "i", k.nested.script);
        // The callback has to be set first, since InitItem itself makes the pass under test.
        lua->DoString("list.onInitializeItemLua = item list:InitItem(8)");
        EXPECT_EQ(Calls(), k.calls);
        EXPECT_EQ(int(ring->m_kItemList.size()), k.count);
        std::vector<int> shown;
        for (size_t r = 0; r < ring->m_kItemList.size(); ++r) {
            auto& rec = ring->m_kItemList[r];
            EXPECT_EQ(rec.Index, int(r));
            if (GameObject* go = rec.ItemObj.Get()) {
                shown.push_back(rec.Index);
                // The expected value comes from the ring's own ItemPosition, so this checks that
                // object and index agree, not the circle formula.
                EXPECT_EQ(go->transform()->localPosition(), ring->ItemPosition(rec.Index)) << rec.Index;
            }
        }
        EXPECT_EQ(shown, k.shown);
        ring->onInitializeItemLua = nullptr;
    }
}

// A 300 x 500 view over a 3-column grid of 100 x 100 cells: 18 cells fill it; the list starts with 10.
TEST_F(ListTwoReentryTest, VirtualGridRefilledFromItsCallbackEndsAsTheInnerCallLeftIt) {
    struct Case {
        const char* what;
        // A C++ function instead of a script, because the grid reports its cells through the
        // native FillCellAction.
        std::function<void(UIScrollRect*)> nested;
        int count;
        std::vector<int> alive;
        // Every index passed to the fill callback, in order and with repeats; `alive` holds only
        // the cells left at the end.
        std::vector<int> filled;
    };
    // Half-open: range(0, 3) is 0, 1, 2, and equal bounds give an empty list.
    auto range = [](int from, int to) {
        std::vector<int> out;
        for (int i = from; i < to; ++i) out.push_back(i);
        return out;
    };
    // Takes `a` by value and appends to the copy: then(range(0, 3), range(0, 4)) is 0 1 2 0 1 2 3.
    auto then = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // AppendCells takes the new total: DataCount ends at 40, not 10 + 40. All 40 cells are then
    // alive, more than the 18 that fill the view, while RefillCells(30, 0) stops at 18.
    const std::vector<Case> cases = {
        // Appended while the refill is at cell 2: the cells after it come once, from the append.
        {"grow", [](UIScrollRect* s) { s->AppendCells(40); }, 40, range(0, 40), range(0, 40)},
        {"shrink", [](UIScrollRect* s) { s->RefillCells(4, 0); }, 4, range(0, 4), then(range(0, 3), range(0, 4))},
        {"clear", [](UIScrollRect* s) { s->ClearCells(); }, 0, {}, range(0, 3)},
        {"re-init", [](UIScrollRect* s) { s->RefillCells(30, 0); }, 30, range(0, 18), then(range(0, 3), range(0, 18))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Fresh();
        GameObject* view = MakeView("View", 300, 500);
        RectTransform* content = MakeContent(view, Vector2(300, 0));
        auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
        grid->SetCellSize(Vector2(100, 100));
        grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetConstraintCount(3);
        content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        auto* s = view->AddComponent<UIScrollRectWithBar>();
        s->_viewport = RT(view);
        s->_content = content;
        s->Prefab = MakeTemplate("Cell", Vector2(100, 100));
        std::vector<int> filled;
        bool done = false;
        // Captures locals of this loop pass by reference, so the callback is reset at the end of
        // the pass, before they go out of scope.
        s->FillCellAction = [&](GameObject*, int i) {
            filled.push_back(i);
            if (i == 2 && !done) {
                // Set before the nested call, which may fill cell 2 again and would otherwise
                // recurse without end.
                done = true;
                k.nested(s);
            }
        };
        Activate();
        Step(kFrame);
        s->RefillCells(10, 0);
        std::vector<int> alive;
        for (auto& [i, t] : s->activeCells()) {
            // An ASSERT, because the next check dereferences the pointer.
            ASSERT_NE(t.Get(), nullptr);
            EXPECT_TRUE(t->gameObject()->activeSelf()) << i;
            alive.push_back(i);
        }
        EXPECT_EQ(s->DataCount, k.count);
        EXPECT_EQ(alive, k.alive);
        EXPECT_EQ(filled, k.filled);
        // front() and back() need a non-empty vector. The tail index is one past the last cell:
        // cells 0 to 17 give head 0 and tail 18.
        if (!alive.empty()) {
            EXPECT_EQ(s->HeadIdx(), alive.front());
            EXPECT_EQ(s->TailIdx(), alive.back() + 1);
        }
        int active = 0;
        for (Transform* c : content->children()) active += c->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, int(alive.size())) << "no cell is left out of the window";
        s->FillCellAction = nullptr;
    }
}

}  // namespace
}  // namespace krel::test

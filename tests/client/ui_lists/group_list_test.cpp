/*
 * Tests the list of collapsible groups, where a header is followed by its items while the group is
 * open. Init makes one group per count, all closed, and ClickHeader opens or closes them; each
 * layout pass then gives pooled objects to the records in range and takes them from the others.
 * The tests scroll by moving the content and running a pass directly, then compare positions,
 * shown records and the order of the initialize calls. Later tests cover the separate pools of two
 * lists, bad input, callbacks that change the list during a pass and the release of script
 * references.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ListTwoFixture.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "client/ui/ScrollRect/UIGroupWarpContent.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace krel::test {
namespace {

using Group = UIGroupWarpContent;

// Headers 40 high, items 100, no gap, a view range of 200 below the top edge.
class GroupListTest : public ListTwoFixture {
public:
    // One initialize call. The defaulted comparison lets a test check a whole series, order
    // included.
    struct Call {
        std::string name;
        int index;
        bool open;
        bool operator==(const Call&) const = default;
    };

    // Each call builds a new view under the shared holder; only Init stores its list in `list`.
    // Everything is assigned before Activate, which lays the canvas out.
    Group* Make(const char* name = "List") {
        GameObject* view = MakeView(name, 600, 200);
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(MakeContent(view, Vector2(600, 0)));
        scroll->SetHorizontal(false);
        scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
        Group* g = view->AddComponent<Group>();
        g->scrollRect = scroll;
        g->content = scroll->content();
        // The templates are made once and shared, so two lists in one test use the same prefabs.
        if (!item) item = MakeTemplate("Item", Vector2(600, 100));
        if (!header) header = MakeTemplate("Header", Vector2(600, 40));
        g->goItemPrefab = item;
        g->goHeaderPrefab = header;
        g->headerHeight = 40;
        g->cellHeight = 100;
        // `i` is the group number for a header, and for an item its running index across all
        // groups.
        g->onInitializeItem = [this](GameObject*, std::string n, int i, bool open) { calls.push_back({n, i, open}); };
        Activate();
        return g;
    }
    void Init(std::vector<int> counts) {
        // The first call builds the list and later ones set up the same list anew.
        list = list ? list : Make();
        list->Init(std::move(counts));
    }
    RectTransform* Content() const { return list->content.Get(); }
    void ScrollTo(float y) {
        Content()->SetAnchoredPosition(Vector2(0, y));
        // The pass is run by hand, so the result is there without waiting for a frame and the
        // view's own scroll event.
        list->LayoutPass();
    }
    // Needs a shown record, because the position is read from the pooled object.
    static float Y(const Group::GroupWarpItemData& r) { return r.ItemPoolCtrl->transform()->localPosition().y; }
    static bool Shown(const Group::GroupWarpItemData& r) { return r.ItemPoolCtrl.Get() != nullptr; }
    Group::GroupWarpItemData& Header(int g) { return list->groupList[size_t(g)]; }
    // `k` counts within the group, unlike the running index that the callbacks receive.
    Group::GroupWarpItemData& ItemOf(int g, int k) { return (*Header(g).ChildItemList)[size_t(k)]; }

    GameObject* item = nullptr;
    GameObject* header = nullptr;
    Group* list = nullptr;
    std::vector<Call> calls;
};

TEST_F(GroupListTest, ClosedGroupsThenOpeningTheFirst) {
    Init({2, 3});
    ASSERT_EQ(list->groupList.size(), 2u);
    EXPECT_FLOAT_EQ(Y(Header(0)), 0);
    EXPECT_FLOAT_EQ(Y(Header(1)), -40);
    // Two closed groups take only their headers, 2 x 40.
    EXPECT_FLOAT_EQ(Content()->sizeDelta().y, 80);
    EXPECT_EQ(calls, (std::vector<Call>{{"Header", 0, false}, {"Header", 1, false}}));
    EXPECT_FALSE(Shown(ItemOf(0, 0)));

    calls.clear();
    list->ClickHeader(0);
    EXPECT_TRUE(Header(0).IsOpen);
    // An open group takes its header and all its items: 40 + 2 x 100. The content grows to 280
    // with the second header.
    EXPECT_FLOAT_EQ(Header(0).BoundY(), 240);
    EXPECT_FLOAT_EQ(Content()->sizeDelta().y, 280);
    EXPECT_FLOAT_EQ(Y(ItemOf(0, 0)), -40);
    EXPECT_FLOAT_EQ(Y(ItemOf(0, 1)), -140);
    EXPECT_FALSE(Shown(Header(1))) << "240 below the top edge, past the range";
    // The header is refreshed with its new state before the items come.
    EXPECT_EQ(calls, (std::vector<Call>{{"Header", 0, true}, {"Item", 0, false}, {"Item", 1, false}}));
    // Items are drawn under the headers.
    EXPECT_LT(ItemOf(0, 0).ItemPoolCtrl->transform()->GetSiblingIndex(),
              Header(0).ItemPoolCtrl->transform()->GetSiblingIndex());

    // Closing gives the items back at once.
    list->ClickHeader(0);
    // The items lose their objects inside the click itself, with no layout call from the test.
    EXPECT_FALSE(Shown(ItemOf(0, 0)));
    EXPECT_FLOAT_EQ(Header(0).BoundY(), 40);
    EXPECT_FLOAT_EQ(Content()->sizeDelta().y, 80);
}

TEST_F(GroupListTest, RunningIndexesAndTheirMapping) {
    Init({2, 3});
    list->ClickHeader(0);
    list->ClickHeader(1);
    calls.clear();
    // Header 1 starts at 240 and its first item at 280, hence 40 and 80 after scrolling by 200.
    ScrollTo(200);  // header 1 at 40 below the top edge, item 2 at 80
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call{"Item", 2, false}), calls.end());
    struct Case {
        int total, group, inGroup;
    };
    // Group 0 holds the running indexes 0 and 1, group 1 holds 2 to 4. So 4 is the third item of
    // group 1, at 4 - 2 = 2. Past the end both lookups give -1, but below 0 only the index within
    // the group does, and the group stays 0.
    for (Case k : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{4, 1, 2}, Case{5, -1, -1}, Case{-1, 0, -1}}) {
        EXPECT_EQ(list->GetItemGroupId(k.total), k.group) << k.total;
        EXPECT_EQ(list->GetItemIndexInGroup(k.total), k.inGroup) << k.total;
    }
    EXPECT_EQ(list->GetGroupCount(1), 3);
    // A group number outside the list gives -1, which sets it apart from an empty group with 0.
    EXPECT_EQ(list->GetGroupCount(2), -1);
    EXPECT_EQ(list->GetGroupCount(-1), -1);
}

TEST_F(GroupListTest, TheStickyHeaderIsPinnedThenPushedOut) {
    Init({2, 3});
    list->ClickHeader(0);  // group 0 spans 0 .. 240
    struct Case {
        float scrolled;
        float headerY;
    };
    // The header follows the scroll until it meets its group's end. Group 0 ends at 240 and the
    // header is 40 high, so it stops at 200: at 220 it stays there and slides out of the view with
    // the group.
    for (Case k : {Case{0, 0}, Case{50, -50}, Case{200, -200}, Case{220, -200}, Case{235, -200}}) {
        ScrollTo(k.scrolled);
        ASSERT_TRUE(Shown(Header(0))) << k.scrolled;
        EXPECT_FLOAT_EQ(Y(Header(0)), k.headerY) << k.scrolled;
    }
    // One pixel past the group's end at 240.
    ScrollTo(241);
    EXPECT_FALSE(Shown(Header(0))) << "the whole group lies above the view";
    list->topHover = false;
    ScrollTo(50);
    EXPECT_FLOAT_EQ(Y(Header(0)), 0) << "without sticky headers it scrolls away";
}

TEST_F(GroupListTest, TheRangeEndsExactlyAtViewPixel) {
    Init({2, 3});
    list->ClickHeader(0);  // header 1 at offset 240
    // Header 1 lies 240 - 40 = 200 below the top edge, and the limit itself still counts as in
    // range.
    ScrollTo(40);
    EXPECT_TRUE(Shown(Header(1))) << "exactly 200 below the top edge";
    ScrollTo(39);
    EXPECT_FALSE(Shown(Header(1))) << "201 below";
    // A negative range switches the lower limit off, so the header at 240 is shown without any
    // scrolling.
    list->viewPixel = -1;
    ScrollTo(0);
    EXPECT_TRUE(Shown(Header(1))) << "no limit";
    // Scrolling through the view's own event lays out too.
    list->viewPixel = 200;
    Content()->SetAnchoredPosition(Vector2(0, 39));
    // No pass is called here; the frame makes the view report its new position, and the list
    // answers that.
    Step(kFrame);
    EXPECT_FALSE(Shown(Header(1)));
}

TEST_F(GroupListTest, RefreshAndCountChanges) {
    Init({2, 3});
    list->ClickHeader(0);  // shown: header 0, items 0 and 1
    calls.clear();
    list->RefreshAll();
    // The group's refresh covers its header and items, and then all shown headers are refreshed
    // once more, so header 0 appears twice.
    EXPECT_EQ(calls, (std::vector<Call>{{"Header", 0, true}, {"Item", 0, false}, {"Item", 1, false},
                                        {"Header", 0, true}}));
    calls.clear();
    list->RefreshGroup(1);  // nothing of group 1 is shown
    // A group number that does not exist is passed over without a call.
    list->RefreshHeader(7);
    EXPECT_TRUE(calls.empty());

    // One more item in group 0: the later items are renumbered, shown objects are not refilled.
    list->ClickHeader(1);
    ScrollTo(150);  // item 1 at -10 .. 90, header 1 at 90, item 2 at 130
    ASSERT_TRUE(Shown(ItemOf(1, 0)));
    calls.clear();
    // The new item takes place 2 in group 0, at offset 240, which is 90 below the top edge at this
    // scroll and so in range. Group 1 moves down by 100 and its first item goes from running index
    // 2 to 3.
    list->AddItem(0, 1);
    EXPECT_EQ(ItemOf(1, 0).Index, 3);
    EXPECT_EQ(list->GetGroupCount(0), 3);
    for (const Call& c : calls) EXPECT_EQ(c.index, 2) << "only the new record is filled";
    // Asking for more than the group's 3 items removes none, instead of emptying it.
    list->DelItem(0, 4);  // more than it holds: ignored
    list->DelItem(0, 0);
    list->AddItem(0, -1);
    EXPECT_EQ(list->GetGroupCount(0), 3);
    list->DelItem(0, 2);
    EXPECT_EQ(list->GetGroupCount(0), 1);
    // Two items fewer before it bring the running index from 3 down to 1.
    EXPECT_EQ(ItemOf(1, 0).Index, 1);
    list->AddHeader(2);
    EXPECT_EQ(list->groupList.size(), 3u);
    // A group added later starts open, unlike those made by Init.
    EXPECT_TRUE(Header(2).IsOpen);
    EXPECT_EQ(Header(2).Index, 2);
    // The first two groups now hold 1 + 3 = 4 items, so running index 4 is the first one of the
    // new group.
    EXPECT_EQ(list->GetItemGroupId(4), 2);
    // Setting the open flag alone changes no layout.
    const float height = Content()->sizeDelta().y;
    list->SetGroupOpen(2, false);
    EXPECT_FLOAT_EQ(Content()->sizeDelta().y, height);
}

TEST_F(GroupListTest, ContentPositionOfAGroupsItem) {
    // The list does not exist before the first Init, so the cell height is changed after it and a
    // second Init makes the records anew with that height.
    Init({3, 4});
    list->cellHeight = 100.6f;
    list->Init({3, 4});
    list->ClickHeader(0);
    list->ClickHeader(1);  // 7 x 100.6 + 80 = 784.2 high
    struct Case {
        int view, offset, group, index;
        float y;
    };
    // Group and index count from 1 here, not from 0 as elsewhere in the class. The target adds the
    // whole-number cell height of 100 for each item before the wanted one and a header for each
    // group up to and including its own, then takes off the offset.
    for (Case k : {Case{200, 0, 2, 1, 380},      // 3 x 100 + 0 + 2 x 40
                   Case{200, 30, 2, 2, 450},     // one item further, 30 less
                   Case{200, 0, 1, 1, 40},
                   Case{600, 0, 2, 1, 184}}) {   // capped at 784.2 - 600, whole
        list->SetContentPosition(k.view, k.offset, k.group, k.index);
        EXPECT_FLOAT_EQ(Content()->anchoredPosition().y, k.y) << k.view << " " << k.group << " " << k.index;
    }
    list->ResetPos();
    EXPECT_FLOAT_EQ(Content()->anchoredPosition().y, 0);
}

TEST_F(GroupListTest, TwoListsOfOneTemplateKeepTheirOwnPools) {
    // The module must exist before the lists are set up, because the test asks it about their
    // pools afterwards.
    KrelGame::Resource::ResourceModule::EnsurePoolModule();
    Group* a = Make("A");
    Group* b = Make("B");
    Activate();
    a->Init({2});
    b->Init({2});
    a->ClickHeader(0);
    b->ClickHeader(0);
    auto* module = KrelGame::Resource::ResourceModule::GetPoolModule();
    // Pool names join the template's name with the list's instance id. Under the bare name both
    // lists would share one pool, and destroying the first would take the second one's objects.
    EXPECT_TRUE(module->CheckPoolExist("Item" + std::to_string(a->GetInstanceID())));
    EXPECT_TRUE(module->CheckPoolExist("Header" + std::to_string(b->GetInstanceID())));
    EXPECT_FALSE(module->CheckPoolExist("Item"));
    // An object in use by the second list, remembered so that the test can tell it survives the
    // first list's end.
    GameObject* kept = (*b->groupList[0].ChildItemList)[0].ItemPoolCtrl->gameObject();
    const std::string aPool = "Item" + std::to_string(a->GetInstanceID());
    // The name of the first list's pool was built above, while the list could still give its id.
    Object::DestroyImmediate(a->gameObject());
    EXPECT_FALSE(module->CheckPoolExist(aPool)) << "the destroyed list's pool is cleared";
    EXPECT_TRUE(module->CheckPoolExist("Item" + std::to_string(b->GetInstanceID())));
    ASSERT_FALSE(kept->IsDestroyed());
    EXPECT_TRUE(kept->activeSelf());
    EXPECT_EQ((*b->groupList[0].ChildItemList)[0].ItemPoolCtrl->gameObject(), kept);
    // The map key and the callback's name stay the bare template name.
    EXPECT_EQ(b->ItemPool.count("Item"), 1u);
}

TEST_F(GroupListTest, BadCountsAndMissingParts) {
    Init({-2, 3});
    // A negative count becomes an empty group. It keeps its place, so the first running index
    // belongs to group 1.
    EXPECT_EQ(list->GetGroupCount(0), 0);
    EXPECT_EQ(list->GetItemGroupId(0), 1);
    list->AddHeader(-3);
    EXPECT_EQ(list->GetGroupCount(2), 0);
    // The groups hold 0 + 3 + 0 items, so 3 is already past the end.
    EXPECT_EQ(list->GetItemGroupId(3), -1);
    // Each of these four calls names a group that does not exist and must leave the list as it is.
    list->AddItem(9, 1);
    list->DelItem(-1, 1);
    list->ClickHeader(5);
    list->SetGroupOpen(-1, true);
    EXPECT_EQ(list->groupList.size(), 3u);

    // A nil array from a script is empty: the init stops before any record.
    Group* other = Make("Other");
    lua->Set("other", other);
    lua->DoString("other:Init(nil)");
    EXPECT_TRUE(other->groupList.empty());
    // The pools are not prepared either, so a later Init with real counts starts from nothing.
    EXPECT_TRUE(other->ItemPool.empty());

    // Missing templates: one error line, nothing set up.
    Group* broken = Make("Broken");
    broken->goHeaderPrefab = nullptr;
    log->Clear();
    // The parts are checked before anything is built, so one missing template leaves no half-made
    // groups.
    broken->Init({1});
    EXPECT_TRUE(log->HasPart("异常:请检测<Broken>对象上UIGroupWarpContent对应ScrollRect、Content、GoItemPrefab、GoHeaderPrefab 是否存在值...."));
    EXPECT_TRUE(broken->groupList.empty());
}

TEST_F(GroupListTest, FarGroupsAreLaidOutAsNearOnes) {
    Init(std::vector<int>(10, 5));
    for (int g = 0; g < 10; ++g) list->ClickHeader(g);  // each group spans 40 + 5 x 100 = 540
    // Jumps far down, back up and down again, so a pass cannot rely on being near the last one.
    // 3780 is 7 x 540: group 6 ends exactly at the top edge and still counts as in range.
    for (float y : {3780.0f, 100.0f, 5000.0f, 3780.0f}) {
        ScrollTo(y);
        for (int g = 0; g < 10; ++g) {
            const float header = 540.0f * float(g);
            const float ha = header - y;
            // Tests the group's whole span and not the header's own, since a pinned header stays
            // visible for as long as its group does.
            EXPECT_EQ(Shown(Header(g)), ha + 540 >= 0 && ha <= 200) << g << " at " << y;
            for (int k = 0; k < 5; ++k) {
                const float t = header + 40 + 100.0f * float(k);
                const bool inRange = t - y + 100 >= 0 && t - y <= 200;
                ASSERT_EQ(Shown(ItemOf(g, k)), inRange) << g << "/" << k << " at " << y;
                if (inRange) {
                    // Only items are compared with their plain offset; a header may have been
                    // moved by pinning.
                    EXPECT_FLOAT_EQ(Y(ItemOf(g, k)), -t);
                }
            }
        }
    }
}

TEST_F(GroupListTest, ACallbackThatChangesTheListEndsThePassSafely) {
    Init({3, 3});
    lua->Set("list", list);
    lua->DoString(R"(
        grown = 0
        list.onInitializeItemLua = function(go, name, index, open)
            if name == "Item" and grown < 3 then grown = grown + 1 list:AddItem(0, 5) end
        end)");
    list->ClickHeader(0);  // items 0 and 1 come into the range, each growing the group
    // Item 2 would start at 240, beyond the range of 200, so only two items are filled although
    // the script allows three.
    EXPECT_EQ(Num("grown"), 2);
    // 3 + 2 x 5. The growth happens while items are being placed, and those already due must still
    // end up shown and in position.
    EXPECT_EQ(list->GetGroupCount(0), 13);
    EXPECT_TRUE(Shown(ItemOf(0, 0)));
    EXPECT_FLOAT_EQ(Y(ItemOf(0, 1)), -140);
    // A refresh whose callback rebuilds the list stops there.
    lua->DoString("list.onInitializeItemLua = function(go, name) if name == 'Item' then list:Init({1}) end end");
    // The rebuilt group is closed and fills only a header, so the callback does not set off a
    // further rebuild.
    list->RefreshGroup(0);
    EXPECT_EQ(list->groupList.size(), 1u);
    list->Init({3, 3});
    list->ClickHeader(0);
    // The click has already let the callback rebuild the list, and the refresh must cope with that
    // smaller list.
    list->RefreshAll();
    EXPECT_EQ(list->groupList.size(), 1u);
    lua->DoString("list.onInitializeItemLua = nil");
}

TEST_F(GroupListTest, ScriptsGetTheirCallsAndDestroyingReleasesTheirReferences) {
    Init({1, 1});
    lua->Set("list", list);
    // The callbacks are set after Init, so `seen` holds only what the click causes. The table
    // given to AddInitFunction comes first in the initialize calls.
    lua->DoString(R"(
        seen = {}
        weak = setmetatable({}, {__mode = "v"})
        local me = {tag = "me"}
        list:AddInitFunction(me)
        list.onInitializeItemLua = function(self, go, name, index, open)
            seen[#seen + 1] = self.tag .. ":" .. name .. ":" .. index .. ":" .. tostring(open)
        end
        list.onBeginDragLua = function(...) began = select("#", ...) end
        list.onStopLua = function(...) stopped = select("#", ...) end
        weak[1] = me weak[2] = list.onInitializeItemLua weak[3] = list.onBeginDragLua)");
    list->ClickHeader(1);
    // The header reports its group number 1. The item also reports 1, its running index, because
    // group 0 holds one item.
    EXPECT_TRUE(Eval("seen[1] == 'me:Header:1:true' and seen[2] == 'me:Item:1:false'"));
    // Press and rest: called without any argument, the self table included.
    Input::BeginTouch(0, kCentre);
    Step(kFrame);
    Input::EndTouch(0);
    // A few frames without movement let the list notice that it has come to rest and call its stop
    // function.
    Step(kFrame, 3);
    EXPECT_TRUE(Eval("began == 0 and stopped == 0"));
    Object::DestroyImmediate(list);
    lua->DoString("list = nil collectgarbage() collectgarbage()");
    // Self table, initialize callback and drag callback must all be gone, the list having been
    // their last owner.
    EXPECT_EQ(Num("#weak"), 0);
}

}  // namespace
}  // namespace krel::test

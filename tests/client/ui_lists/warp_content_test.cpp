/*
 * Tests a list that has a record for each item but gives objects only to the lines in its window,
 * moving objects that scroll out to new indexes. A panel is loaded from a template, Init creates
 * the records and binds the first window, and scrolling, inserting or deleting then changes which
 * records hold an object. The fixture logs each callback with its index and object, and Bound
 * reads the records themselves, so tests can tell a kept object from a refilled one. Other cases
 * cover the shared pool, presses and snapping, aiming, and the release of script references.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/content/resource/Pool/KrelPrefabPool.h"
#include "client/ui/ScrollRect/ListSupport.h"
#include "client/ui/ScrollRect/UIWarpContent.h"
#include "engine/core/Transform.h"
#include "engine/ui/Input.h"

using namespace engine;

namespace krel::test {
namespace {

// A 1000 x 1000 scroll view whose content hangs from the viewport's top-left
// corner, with an inactive 200 x 200 item template "Cell" beside the viewport.
std::string WarpPanel(const std::string& warpFields, const std::string& scrollFields = R"("horizontal":false,"vertical":true)") {
    // The ids tie the parts together: 3 scroll view, 10 viewport, 11 content, 20 cell. The
    // content's anchor and pivot are both at the top left, so its anchored y is 0 at the start of
    // the list and equals the distance scrolled. Both field arguments are pasted in as they stand
    // and must be valid JSON members without a trailing comma.
    return Template(RectObject("List", 1, R"("sizeDelta":[1000,1000])",
        R"("components":[{"type":"Image"},
            {"type":"ScrollRect","id":3,"fields":{"content":{"ref":11},"viewport":{"ref":10},)" + scrollFields + R"(}},
            {"type":"UIWarpContent","fields":{"scrollRect":{"ref":3},"content":{"ref":11},"goItemPrefab":{"ref":20},)" +
            warpFields + R"(}}],
          "children":[)" +
            RectObject("Viewport", 10, R"("anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0])",
                R"("children":[)" + RectObject("Content", 11, R"("anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],"sizeDelta":[1000,0])") + "]") +
            R"(,{"name":"Cell","id":20,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[200,200]}}}])"));
}

// Five cells of 200 fill the 1000 of the viewport exactly. Tests append more fields to this text,
// so each addition begins with a comma.
const char* kVertical = R"("arrangement":1,"viewCount":5,"cellWidth":200,"cellHeight":200)";
const char* kFixedX = R"("horizontal":false,"vertical":true)";
// No edges: the content stays wherever a test puts it.
const char* kFree = R"("horizontal":false,"vertical":true,"movementType":0)";

class WarpContentTest : public ListFixture {
public:  // the cases' actions reach in through a reference
    // The callback is attached before Init, because Init calls it for the first window. The frame
    // lets the component start first.
    UIWarpContent* Make(const std::string& fields = kVertical, const std::string& scroll = kFixedX) {
        GameObject* panel = LoadPanel(WarpPanel(fields, scroll));
        list = panel->GetComponent<UIWarpContent>();
        list->onInitializeItem = [this](GameObject* go, int i) { calls.push_back({i, go}); };
        Step(kFrame);
        return list;
    }
    RectTransform* Content() const { return list->content.Get(); }
    // Index -> object for every record holding one.
    GameObject* ObjectOf(int index) const {
        if (index < 0 || index >= int(list->m_kItemList.size())) return nullptr;
        auto* ctrl = list->m_kItemList[size_t(index)].ItemPoolCtrl.Get();
        return ctrl ? ctrl->gameObject() : nullptr;
    }
    std::vector<int> Bound() const {
        std::vector<int> out;
        for (auto& r : list->m_kItemList)
            if (r.ItemPoolCtrl.Get()) out.push_back(r.Index);
        return out;
    }
    std::vector<int> CalledIndexes() const {
        std::vector<int> out;
        for (auto& c : calls) out.push_back(c.index);
        return out;
    }
    // The frame is needed: the scroll view raises its value-changed event there, and that event
    // moves the window.
    void ScrollTo(float y) {
        Content()->SetAnchoredPosition(Vector2(Content()->anchoredPosition().x, y));
        Step(kFrame);
    }

    struct Call {
        int index;
        GameObject* go;
    };
    std::vector<Call> calls;
    UIWarpContent* list = nullptr;
};

TEST_F(WarpContentTest, InitBindsTheWindowAndScrollingReusesTheParkedObjects) {
    Make();
    list->Init(10);
    EXPECT_EQ(Bound(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(CalledIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(Content()->sizeDelta().y, 2000);
    for (int i = 0; i < 5; ++i) {
        // The cell's pivot is its centre: y = 200 (0.5 - 1) - 200 i.
        EXPECT_NEAR(ObjectOf(i)->transform()->localPosition().y, 200 * (0.5f - 1) - 200 * i, 1e-3) << i;
        EXPECT_NEAR(ObjectOf(i)->transform()->localPosition().x, 100, 1e-3) << i;
        EXPECT_EQ(ObjectOf(i)->name(), "Cell" + std::to_string(i));
    }
    GameObject* first = ObjectOf(0);
    GameObject* second = ObjectOf(1);
    calls.clear();
    ScrollTo(450);
    EXPECT_EQ(list->GetCurrentScrollPerLineIndex(), 2);
    EXPECT_EQ(Bound(), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(CalledIndexes(), (std::vector<int>{5, 6}));
    EXPECT_EQ(ObjectOf(5), first) << "the first parked is the first reused";
    EXPECT_EQ(ObjectOf(6), second);

    // A move that keeps the first line changes nothing and calls nothing.
    calls.clear();
    ScrollTo(500);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Bound(), (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST_F(WarpContentTest, EdgeCasesOfInitInsertAndDelete) {
    struct Case {
        // Splitting the callbacks in two tells a fill made inside the call from a refill put off
        // to the next frame. An empty list still has its padding, 30 + 20 = 50, and
        // deleteLastSpace takes the gap of 10 off even then, leaving 40.
        const char* what;
        std::string fields;
        std::function<void(WarpContentTest&)> act;
        std::vector<int> bound;       // records holding an object afterwards
        std::vector<int> calledNow;   // callbacks made by the calls themselves
        std::vector<int> calledNext;  // callbacks of the next frame
        float contentHeight;
    };
    const std::string base = kVertical;
    const Case cases[] = {
        // The content's new size is a bound change: the view's event of the next frame yields line 0.
        {"Init(n, -1) shows nothing", base, [](WarpContentTest& t) { t.list->Init(10, -1); }, {}, {}, {0, 1, 2, 3, 4}, 2000},
        {"Init(0)", base + R"(,"padding":[0,0,30,20],"cellHeightSpace":10)", [](WarpContentTest& t) { t.list->Init(0); },
         {}, {}, {}, 50},
        {"Init(0) without the last gap", base + R"(,"padding":[0,0,30,20],"cellHeightSpace":10,"deleteLastSpace":true)",
         [](WarpContentTest& t) { t.list->Init(0); }, {}, {}, {}, 40},
        {"Init(3, 1) starts at line 1", base, [](WarpContentTest& t) { t.list->Init(3, 1); }, {1, 2}, {1, 2}, {}, 600},
        {"AddItem at the end fills at once", base,
         [](WarpContentTest& t) {
             t.list->Init(3);
             t.calls.clear();
             // The new record lies inside the window and shifts no other, so only index 3 is
             // called for.
             t.list->AddItem(3);
         },
         {0, 1, 2, 3}, {3}, {}, 800},
        {"AddItem at 0 refills every shown object next frame", base,
         [](WarpContentTest& t) {
             t.list->Init(3);
             t.calls.clear();
             // The list grows by a record at index 3, which gets an object at once. The objects at
             // 0 to 2 stay where they are but now stand for shifted data, so they are refilled one
             // frame later.
             t.list->AddItem(0);
         },
         {0, 1, 2, 3}, {3}, {0, 1, 2}, 800},
        {"AddItem out of range is ignored", base,
         [](WarpContentTest& t) {
             t.list->Init(3);
             t.calls.clear();
             t.list->AddItem(5);
             t.list->AddItem(-1);
         },
         {0, 1, 2}, {}, {}, 600},
        {"DelItem parks the last and refills from k", base,
         [](WarpContentTest& t) {
             t.list->Init(4);
             t.calls.clear();
             // Indexes 1 and 2 now stand for what were items 2 and 3 and are refilled, index 0 is
             // untouched, and the object of the old last record is parked.
             t.list->DelItem(1);
         },
         {0, 1, 2}, {}, {1, 2}, 600},
        {"UpdateItem of a shown index refills it, of a hidden one nothing", base,
         [](WarpContentTest& t) {
             t.list->Init(8);
             t.calls.clear();
             t.list->UpdateItem(2);
             t.list->UpdateItem(7);
         },
         {0, 1, 2, 3, 4}, {}, {2}, 1600},
        {"maxPerLine 0 counts as one per line", base + R"(,"maxPerLine":0)", [](WarpContentTest& t) { t.list->Init(3); },
         {0, 1, 2}, {0, 1, 2}, {}, 600},
    };
    for (const Case& k : cases) {
        calls.clear();
        Make(k.fields);
        // Drops whatever the set-up logged, so that the first comparison sees only the calls made
        // by the case.
        calls.clear();
        k.act(*this);
        EXPECT_EQ(Bound(), k.bound) << k.what;
        EXPECT_EQ(CalledIndexes(), k.calledNow) << k.what;
        calls.clear();
        Step(kFrame);
        EXPECT_EQ(CalledIndexes(), k.calledNext) << k.what;
        EXPECT_FLOAT_EQ(Content()->sizeDelta().y, k.contentHeight) << k.what;
        // Each case loads its own panel; removing the old one at once keeps its frames and
        // callbacks out of the next case.
        Object::DestroyImmediate(list->gameObject());
    }
}

TEST_F(WarpContentTest, FirstLineFromAValueChangedEventAfterInitMinusOne) {
    Make();
    list->Init(10, -1);
    EXPECT_TRUE(Bound().empty());
    ScrollTo(10);
    EXPECT_EQ(Bound(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(WarpContentTest, ParkedObjectsWaitOffScreenUnderTheContent) {
    Make(kVertical, kFree);
    list->Init(5);
    GameObject* first = ObjectOf(0);
    ScrollTo(250);  // the window 1 to 5 has no index 5: 0 stays parked
    ASSERT_EQ(ObjectOf(0), nullptr);
    EXPECT_EQ(first->name(), "Cell_Reuse");
    EXPECT_NEAR(first->transform()->localPosition().y, -10000, 1e-3);
    // A parked object stays active and is hidden by its place and its zero scale, so taking it up
    // again has to restore the scale as well as the name and position.
    EXPECT_EQ(first->transform()->localScale(), Vector3::zero);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform()->parent(), Content());
    ScrollTo(0);
    EXPECT_EQ(ObjectOf(0), first);
    EXPECT_EQ(first->transform()->localScale(), Vector3::one) << "its scale comes back";
    EXPECT_EQ(first->transform()->GetSiblingIndex(), 0);
}

TEST_F(WarpContentTest, ForcedClearGivesEveryObjectBackToASharedPool) {
    // The shared pool must exist before the list's first init uses it.
    GameObject* panel = LoadPanel(WarpPanel(kVertical, kFree));
    list = panel->GetComponent<UIWarpContent>();
    KrelGame::Resource::ResourceModule::EnsurePoolModule();
    KrelGame::Resource::GameObjectPool* pool =
        KrelGame::Resource::KrelPrefabPool::CreateSync("Cell", list->goItemPrefab.Get(), 0, 10, canvas->gameObject());
    ASSERT_NE(pool, nullptr);
    list->Init(10);
    ScrollTo(1400);  // the window 7 to 11 holds 7 to 9: two of the five objects stay parked
    ASSERT_EQ(Bound(), (std::vector<int>{7, 8, 9}));
    ASSERT_EQ(list->m_kItemReuseQueue.size(), 2u);
    std::vector<GameObject*> all;
    // The pointers are kept from before the clearing, so that each object can be examined after
    // the records have let go of it.
    all = pool->GetAllObjects();
    ASSERT_EQ(all.size(), 5u);

    // Both groups must go back, those held by records and those waiting in the reuse queue;
    // otherwise fewer than five would be available. Each has to return as it came, with the plain
    // name and full scale, because the pool can be used by others.
    list->ClearItems(true);
    EXPECT_TRUE(list->m_kItemList.empty());
    EXPECT_TRUE(list->m_kItemReuseQueue.empty());
    EXPECT_EQ(pool->GetAvailableCount(), 5) << "bound and parked objects are back in the pool";
    for (GameObject* go : all) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->name(), "Cell");
        EXPECT_EQ(go->transform()->localScale(), Vector3::one);
    }

    // Disabling with a named pool clears the same way; enabling shows nothing until Init.
    list->Init(3);
    // Three of the five objects are in use again, which leaves two.
    EXPECT_EQ(pool->GetAvailableCount(), 2);
    list->SetEnabled(false);
    EXPECT_EQ(pool->GetAvailableCount(), 5);
    list->SetEnabled(true);
    Step(kFrame);
    EXPECT_TRUE(Bound().empty());
}

TEST_F(WarpContentTest, PressRestAndSnapping) {
    Make(std::string(kVertical) + R"(,"lerpType":1)");
    list->Init(10);
    lua->Set("list", list);
    // The table given to AddInitFunction becomes the self argument of the callbacks, so the
    // counters live in it.
    lua->DoString(R"(
        t = {begin = 0, drag = 0, stop = 0}
        list.onBeginDragLua = function(self) self.begin = self.begin + 1 end
        list.onDragLua = function(self) self.drag = self.drag + 1 end
        list.onStopLua = function(self, v) self.stop = self.stop + 1 end
        list:AddInitFunction(t)
    )");
    // Two touches are no press.
    Input::BeginTouch(0, Vector2(10, 10));
    Input::BeginTouch(1, Vector2(20, 10));
    Step(kFrame, 3);
    EXPECT_TRUE(Eval("t.begin == 0 and t.drag == 0"));
    Input::EndTouch(1);
    Step(kFrame, 3);  // one finger left (after the frame the other ends in): a press, anywhere on the screen
    // Of the three frames the first still counts the ended touch. The press begins in the second,
    // and the drag callback runs in the second and third, hence one begin and two drags.
    EXPECT_TRUE(Eval("t.begin == 1 and t.drag == 2")) << Num("t.drag");
    Input::EndTouch(0);
    // Placed between two lines, where snapping would have something to pull, to show that the list
    // stays put with CanLerp off. The stop callback comes once, although the list rests for many
    // of the 20 frames.
    Content()->SetAnchoredPosition(Vector2(0, 130));
    Step(kFrame, 20);
    EXPECT_TRUE(Eval("t.stop == 1")) << "one rest per press";
    EXPECT_NEAR(Content()->anchoredPosition().y, 130, 1e-3) << "no snapping without CanLerp";

    // With snapping the nearest child's pivot is pulled onto the anchor, 3/6.8
    // of the rest left per step (a step every other frame: its own move counts
    // as speed in the next).
    list->CanLerp = true;
    Vector3 anchor = list->anchor;
    // Measured anew on each call, as the nearest child can change while the content moves; only
    // the y part matters for a vertical list.
    auto remaining = [&] {
        Vector3 offset;
        ListSupport::NearestChild(Content(), anchor, offset);
        return offset.y;
    };
    float before = remaining();
    // The comparison below is pointless if the list already rests on the anchor, so a distance
    // worth closing is required first.
    ASSERT_GT(std::abs(before), 1);
    Step(kFrame);
    // One step leaves 3 / 6.8 of the distance: 34 would become 15, then about 6.6.
    EXPECT_NEAR(remaining(), before * 3 / 6.8f, 1e-2);
    EXPECT_FALSE(list->scrollRect->inertia()) << "the view's own motion is off while snapping";
    // 200 frames are about 100 steps, enough for the distance to vanish; only then is the view's
    // inertia switched on again.
    Step(kFrame, 200);
    EXPECT_NEAR(remaining(), 0, 0.01);
    EXPECT_TRUE(list->scrollRect->inertia());
}

TEST_F(WarpContentTest, NearestChildTiesGoToTheEarlierSibling) {
    GameObject* root = Rect("Root", canvas->gameObject());
    struct Case {
        const char* what;
        std::vector<float> ys;
        float anchorY;
        int nearest;
    };
    // At -300 the children at -200 and -400 are both 100 away and the earlier one wins, so only a
    // strictly smaller distance may replace the best so far. Without children the result is -1.
    for (const Case& k : {Case{"nearest", {0, -200, -400}, -250, 1}, Case{"tie", {0, -200, -400}, -300, 1},
                          Case{"tie at the top", {0, -200}, -100, 0}, Case{"none", {}, 0, -1}}) {
        GameObject* content = Rect("Content", root);
        for (float y : k.ys) Rect("Item", content)->transform()->SetLocalPosition(Vector3(0, y, 0));
        Vector3 offset;
        Vector3 anchor = content->transform()->position() + Vector3(0, k.anchorY, 0);
        EXPECT_EQ(ListSupport::NearestChild(content->transform(), anchor, offset), k.nearest) << k.what;
        if (k.nearest >= 0) {
            // The offset runs from the child to the anchor: for -250 and the child at -200 it is
            // -50. With no child found there is no offset to compare.
            EXPECT_NEAR(offset.y, k.anchorY - k.ys[size_t(k.nearest)], 1e-3) << k.what;
        }
        Object::DestroyImmediate(content);
    }
}

TEST_F(WarpContentTest, AimingAndViewQueries) {
    Make(std::string(kVertical) + R"(,"visibleCount":5)");
    list->Init(20);
    struct Case {
        const char* what;
        std::function<void()> aim;
        float y;
        int firstLine;
    };
    // Item numbers count from 1. On top, item 4 needs (4 - 1) x 200 = 600; at the end, item 7
    // needs (7 - 5) x 200 = 400; centred, item 8 needs (8 - 3) x 200 = 1000. Item 20 would need
    // 3800 but stops at 20 x 200 - 1000 = 3000.
    const Case cases[] = {
        {"first item on top", [&] { list->AimAtFirstPos(1); }, 0, 0},
        {"item 4 on top", [&] { list->AimAtFirstPos(4); }, 600, 3},
        {"centred item 8: its top three lines below the edge", [&] { list->AimAtCenterPos(8); }, 1000, 5},
        {"end at item 7", [&] { list->AimAtEndPos(7); }, 400, 2},
        {"bounded by the end", [&] { list->AimAtFirstPos(20); }, 3000, 15},
        {"an index above the count does nothing", [&] { list->AimAtFirstPos(21); }, 3000, 15},
    };
    for (const Case& k : cases) {
        // The cases build on each other: the last one expects the position the one before it left.
        // No frame runs in between, so aiming has to update the window itself.
        k.aim();
        EXPECT_NEAR(Content()->anchoredPosition().y, k.y, 1e-3) << k.what;
        EXPECT_EQ(list->GetCurrentScrollPerLineIndex(), k.firstLine) << k.what;
    }
    // With five visible lines the end index is 3 + 5 = 8, and the view test counts that index as
    // inside.
    list->setUpdateRectItem(3);
    EXPECT_TRUE(list->IsItemInView(8)) << "the end is included";
    EXPECT_FALSE(list->IsItemInView(9));
    EXPECT_EQ(list->GetEndIndex(), 8);
    list->AddItem(20);
    // 18 + 5 is past the end and is cut to 20 - 1 = 19, although AddItem has just made index 20
    // exist.
    list->setUpdateRectItem(18);
    EXPECT_EQ(list->GetEndIndex(), 19) << "the count of the last Init";
    EXPECT_EQ(list->GetMaxGridViewCount(), 6);
}

TEST_F(WarpContentTest, SetItemInViewAndAimFromARememberedPosition) {
    // Six lines of 200 overhang the 1000-high view by 200.
    Make(R"("arrangement":1,"viewCount":6,"cellWidth":200,"cellHeight":200,"visibleCount":5)", kFree);
    list->Init(20);
    struct Case {
        const char* what;
        float startY;
        std::function<void()> act;
        float y;
    };
    // Item 8 ends at 8 x 200 = 1600, so its bottom meets the edge of the 1000-high view at 600.
    // From 700 it is fully visible already and nothing moves. AimAtLastPos adds the lines between
    // the two item numbers to the remembered offset: 600 + (5 - 4) x 200 = 800.
    const Case cases[] = {
        {"item 8 just fully visible at the bottom edge", 0, [&] { list->SetItemInView(8); }, 600},
        {"already past it: kept", 700, [&] { list->SetItemInView(8); }, 700},
        {"within the first view: nothing", 100, [&] { list->SetItemInView(3); }, 100},
        {"one item back from a remembered 600", 0, [&] { list->AimAtLastPos(5, 4, Vector2(600, 0)); }, 800},
    };
    for (const Case& k : cases) {
        Content()->SetAnchoredPosition(Vector2(0, k.startY));
        k.act();
        EXPECT_NEAR(Content()->anchoredPosition().y, k.y, 1e-3) << k.what;
        // Setting the start position runs no frame, so the window follows only where the call
        // itself moves the content. Cases that keep their position give no line to compare.
        if (k.y != k.startY) {
            EXPECT_EQ(list->GetCurrentScrollPerLineIndex(), int(k.y / 200)) << k.what << ": the window follows";
        }
    }
}

TEST_F(WarpContentTest, HorizontalAimWithNoRoomKeepsThePosition) {
    Make(R"("arrangement":0,"viewCount":5,"cellWidth":200,"cellHeight":200,"visibleCount":3)");
    list->scrollRect->SetHorizontal(true);
    list->scrollRect->SetVertical(false);
    list->Init(3);  // minX = 200 (3 - 3) - 0 = 0
    Content()->SetAnchoredPosition(Vector2(-30, 0));
    float before = list->scrollRect->horizontalNormalizedPosition();
    // The range that would turn the aim into a normalized position is 0 here. Dividing by it would
    // give a value that is not finite and could spread into the content's position, so the move is
    // left out.
    list->AimAtFirstPos(2);
    EXPECT_TRUE(std::isfinite(list->scrollRect->horizontalNormalizedPosition()));
    EXPECT_EQ(list->scrollRect->horizontalNormalizedPosition(), before);
    EXPECT_NEAR(Content()->anchoredPosition().x, -30, 1e-3);
    EXPECT_EQ(list->GetCurrentScrollPerLineIndex(), 0) << "the window is updated all the same";
    // An arrangement that is neither horizontal nor vertical has no axis to aim along; the call
    // reports that in the log.
    list->arrangement = UIWarpContent::Arrangement::Ignore;
    list->AimAtFirstPos(1);
    EXPECT_TRUE(log->HasPart("not support type"));
}

TEST_F(WarpContentTest, MissingPartsAreReportedAndNothingIsBound) {
    GameObject* panel = LoadPanel(WarpPanel(kVertical));
    list = panel->GetComponent<UIWarpContent>();
    // The template is taken away after loading and before Init, which has to report it with the
    // object's name and create no records.
    list->goItemPrefab = nullptr;
    list->Init(5);
    EXPECT_TRUE(log->HasPart("异常:请检测<List(Clone)>对象上UIWarpContent对应ScrollRect、Content、GoItemPrefab 是否存在值...."));
    EXPECT_TRUE(log->HasPart(" _Content_"));
    EXPECT_TRUE(list->m_kItemList.empty());
}

TEST_F(WarpContentTest, LuaCallbacksGetTheSelfTableAndDestroyReleasesEveryReference) {
    Make();
    lua->Set("list", list);
    // A table with weak keys does not keep its keys alive, so an entry lasts only while something
    // else refers to the function or table. The locals end with this chunk, which leaves the list
    // as the holder of the callbacks and of t; seen keeps only the inner table.
    lua->DoString(R"(
        weak = setmetatable({}, {__mode = "k"})
        local t = {seen = {}}
        weak[t] = true
        local function item(self, go, i) self.seen[#self.seen + 1] = go.name .. ":" .. i end
        local function other() end
        weak[item] = true
        weak[other] = true
        list.onInitializeItemLua = item
        list.onBeginDragLua = other
        list.onDragLua = other
        list.onStopLua = other
        list.onValueChangedLua = other
        list:AddInitFunction(t)
        list:Init(2)
        seen = t.seen
    )");
    EXPECT_TRUE(Eval("#seen == 2 and seen[1] == 'Cell0:0' and seen[2] == 'Cell1:1'"));
    // GetCurrentScrollPerLineIndex is read like a field by scripts, without a call, and assigning
    // to it raises an error.
    EXPECT_TRUE(Eval("list.GetCurrentScrollPerLineIndex == 0 and list.maxPerLine == 1 and list.content ~= nil"));
    EXPECT_TRUE(Eval("not pcall(function() list.GetCurrentScrollPerLineIndex = 3 end)")) << "read only";
    // Without a self table the function gets the event's arguments alone.
    lua->DoString(R"(
        plain = {}
        list.onInitializeItemLua = function(go, i) plain[#plain + 1] = i end
        list:AddInitFunction(nil)
        list:Refresh()
    )");
    EXPECT_TRUE(Eval("#plain == 2 and plain[1] == 0"));
    lua->DoString("list.onInitializeItemLua = nil list:Refresh()");
    EXPECT_TRUE(Eval("#plain == 2")) << "nil switches the callback off";

    // Gives the list a live item callback and a self table again, so that it still holds
    // references when it is destroyed and has to release them itself.
    lua->DoString(R"(
        local again = function() end
        weak[again] = true
        list.onInitializeItemLua = again
        list:AddInitFunction(seen)
    )");
    Object::DestroyImmediate(list->gameObject());
    // The globals go first, as they would keep the objects alive as well. The second collection
    // frees what the first could only finalize, after which the weak table must be empty.
    lua->DoString("list = nil seen = nil collectgarbage() collectgarbage()");
    EXPECT_TRUE(Eval("next(weak) == nil")) << "the registry still holds a reference of the destroyed list";
}

}  // namespace
}  // namespace krel::test

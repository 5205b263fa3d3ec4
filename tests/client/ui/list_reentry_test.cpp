// Lists refreshed from inside their own item callbacks: grown, shrunk,
// cleared or filled anew, each ends in the state the innermost call asked
// for. Also the numbers scripts and templates may hand a list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/ui/Other/UIPrefabHelper.h"
#include "client/ui/ScrollRect/UIWarpContent.h"
#include "client/ui/ScrollRect/UI_ScrollRectPileUp.h"
#include "client/ui/ScrollRect/UI_ScrollRectPileUpY.h"
#include "client/ui/ScrollRect/UI_ScrollRectSingleTab.h"
#include "engine/core/Log.h"
#include "tests/client/ui_lists/ListFixture.h"

using namespace engine;

namespace krel::test {
namespace {

// The id numbers tie the parts together: a "ref" names the object or component with that id. The
// view is 1000 high, the cells are 200 and viewCount is 5, so a list of 6 items has a record for
// index 5 but no object for it.
std::string WarpPanel() {
    return Template(RectObject("List", 1, R"("sizeDelta":[1000,1000])",
        R"("components":[{"type":"Image"},
            {"type":"ScrollRect","id":3,"fields":{"content":{"ref":11},"viewport":{"ref":10},"horizontal":false,"vertical":true}},
            {"type":"UIWarpContent","fields":{"scrollRect":{"ref":3},"content":{"ref":11},"goItemPrefab":{"ref":20},
              "arrangement":1,"viewCount":5,"cellWidth":200,"cellHeight":200}}],
          "children":[)" +
            RectObject("Viewport", 10, R"("anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0])",
                R"("children":[)" + RectObject("Content", 11, R"("anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],"sizeDelta":[1000,0])") + "]") +
            R"(,{"name":"Cell","id":20,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[200,200]}}}])"));
}

// The component type is spliced into the template, so both pile classes run on the same layout.
// With 3 items in the window and 3 in the pile, a list of 10 has items 1 to 6 in use.
std::string PilePanel(const std::string& type) {
    return Template(RectObject("Pile", 1, R"("sizeDelta":[300,300])",
        R"("components":[{"type":"ScrollRect","fields":{"content":{"ref":11},"viewport":{"ref":10}}},
            {"type":")" + type + R"(","fields":{"prefab":{"ref":20},"viewCount":3,"preViewCount":3,"preViewScale":0.1}}],
          "children":[)" +
            RectObject("Viewport", 10, R"("anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0],"pivot":[0,1])",
                R"("children":[)" + RectObject("Content", 11, R"("sizeDelta":[0,0])") + "," +
                RectObject("ContentPreView", 12, R"("anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1])") + "]") +
            R"(,{"name":"Item","id":20,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[100,100]}}}])"));
}

// Titles 100 high and sub-items 50 high in a 1000 high view: 10 titles show.
std::string TabPanel() {
    // Two open sub-items take 100 of height, as much as one title, so opening a title with two of
    // them leaves titles 1 to 9 in view.
    return Template(RectObject("Tab", 1, R"("sizeDelta":[400,1000])",
        R"("components":[{"type":"ScrollRect","fields":{"content":{"ref":11},"viewport":{"ref":10}}},
            {"type":"UI_ScrollRectSingleTab","fields":{"title_prefab":{"ref":20},"sub_title_prefab":{"ref":21},"space":[0,10]}}],
          "children":[)" +
            RectObject("Viewport", 10, R"("sizeDelta":[400,1000])",
                R"("children":[)" + RectObject("Content", 11, R"("sizeDelta":[400,0])") + "]") +
            R"(,{"name":"Title","id":20,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[400,100]}}})" +
            R"(,{"name":"Sub","id":21,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[400,50]}}}])"));
}

// What a script does from the callback of item 2, the first time it is called.
struct Nested {
    // Names the case in the failure trace; the script beside it is Lua that reaches the object
    // under test through a global set by the test.
    const char* what;
    const char* script;
};

// Adds a Lua callback that logs its calls and, once, calls back into the list that is just
// filling. The order in the log shows whether the outer fill stopped or went on after the inner
// call.
class ListReentryTest : public ListFixture {
protected:
    // Reads the Lua global that Arm creates, so Arm has to run first.
    std::string Calls() { return lua->DoStringResults("return table.concat(calls, ' ')")[0].ToString(); }
    // Arms the callback: `call` is the Lua expression recorded per call.
    void Arm(const std::string& args, const std::string& call, const char* script) {
        // The argument list must contain i, which the generated function tests. The call is logged
        // before the script runs, so the outer call stands ahead of the inner ones. Setting done
        // before the script matters as well: an inner fill reaches item 2 again and would
        // otherwise start the script anew without end.
        lua->DoString("calls, done = {}, false\nfunction item(" + args + ")\n calls[#calls + 1] = " + call +
                      "\n if i == 2 and not done then done = true\n " + script + "\n end\nend");
    }
};

TEST_F(ListReentryTest, RecyclingListRefreshedFromItsCallbackEndsAsTheInnerCallLeftIt) {
    struct Case {
        Nested nested;
        int count;                 // the list's count afterwards
        std::vector<int> bound;    // indexes holding an object
        const char* calls;         // item callbacks, in order, in the Init call
    };
    // Indexes count from 0 here. Adding an item lets the running fill finish, so 3 and 4 follow
    // without a restart. Deleting one ends it at index 3, and clearing ends it at once. An inner
    // Init(3) does its whole fill and the outer one stops. Refresh fills the three objects that
    // exist so far, then the outer fill goes on with 3 and 4.
    const std::vector<Case> cases = {
        {{"grow", "list:AddItem(0)"}, 6, {0, 1, 2, 3, 4}, "0 1 2 3 4"},
        {{"grow at the end", "list:AddItem(5)"}, 6, {0, 1, 2, 3, 4}, "0 1 2 3 4"},
        {{"shrink", "list:DelItem(4)"}, 4, {0, 1, 2, 3}, "0 1 2 3"},
        {{"clear", "list:ClearItems()"}, 0, {}, "0 1 2"},
        {{"re-init", "list:Init(3)"}, 3, {0, 1, 2}, "0 1 2 0 1 2"},
        {{"refresh, which lets the window go on", "list:Refresh()"}, 5, {0, 1, 2, 3, 4}, "0 1 2 0 1 2 3 4"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nested.what);
        // The fixture is rebuilt by hand for each row, since gtest sets it up once per test;
        // objects and Lua globals of one row cannot reach the next.
        TearDown();
        SetUp();
        auto* list = LoadPanel(WarpPanel())->GetComponent<UIWarpContent>();
        Step(kFrame);
        lua->Set("list", list);
        Arm("go, i", "i", k.nested.script);
        // The callback is set before Init because Init fills the window within the call: the log
        // is read right after it, with no frame in between.
        lua->DoString("list.onInitializeItemLua = item list:Init(5)");
        EXPECT_EQ(Calls(), k.calls);
        EXPECT_EQ(list->dataCount, k.count);
        EXPECT_EQ(int(list->m_kItemList.size()), k.count);
        std::vector<int> bound;
        for (size_t i = 0; i < list->m_kItemList.size(); ++i) {
            const auto& r = list->m_kItemList[i];
            // A record keeps its own index whether or not it holds an object. Where it does,
            // position, sibling order and name must all agree with that index, however the fills
            // were nested.
            EXPECT_EQ(r.Index, int(i));
            auto* ctrl = r.ItemPoolCtrl.Get();
            if (!ctrl) continue;
            bound.push_back(r.Index);
            Transform* t = ctrl->transform();
            EXPECT_EQ(t->localPosition(), list->getLocalPositionByIndex(r.Index)) << r.Index;
            EXPECT_EQ(t->GetSiblingIndex(), r.Index) << r.Index;
            EXPECT_EQ(ctrl->gameObject()->name(), "Cell" + std::to_string(r.Index));
        }
        EXPECT_EQ(bound, k.bound);
        // The next frame refills only what the inner call marked.
        lua->DoString("calls = {}");
        Step(kFrame);
        Step(kFrame);
    }
}

TEST_F(ListReentryTest, WindowPlacesEveryObjectByItsOwnIndexWhenARecordHasNone) {
    auto* list = LoadPanel(WarpPanel())->GetComponent<UIWarpContent>();
    Step(kFrame);
    list->Init(5);
    // Record 1 loses its object (destroyed by others); the window keeps the rest in place.
    GameObject* lost = list->m_kItemList[1].ItemPoolCtrl->gameObject();
    // Destroyed at once, so the record's reference is already null when the update runs in the
    // same frame.
    Object::DestroyImmediate(lost);
    list->ForceUpdateViewItems();
    // The gap at index 1 must not shift the others: object 2 still sits at sibling 2 and at the
    // position of index 2, which counting just the live objects would get wrong.
    for (int i : {0, 2, 3, 4}) {
        auto* ctrl = list->m_kItemList[size_t(i)].ItemPoolCtrl.Get();
        ASSERT_NE(ctrl, nullptr) << i;
        EXPECT_EQ(ctrl->transform()->GetSiblingIndex(), i);
        EXPECT_EQ(ctrl->transform()->localPosition(), list->getLocalPositionByIndex(i));
    }
}

// The parameter is not used in the body; it lets the typed suite run each test once per pile
// class, where the test sees it as TypeParam.
template <class L>
class PileReentryTest : public ListReentryTest {};
using PileTypes = ::testing::Types<UI_ScrollRectPileUp, UI_ScrollRectPileUpY>;
TYPED_TEST_SUITE(PileReentryTest, PileTypes);

TYPED_TEST(PileReentryTest, PileUpRefreshedFromItsCallbackEndsAsTheInnerCallLeftIt) {
    const bool vertical = std::is_same_v<TypeParam, UI_ScrollRectPileUpY>;
    struct Case {
        Nested nested;
        int count;
        std::set<int> shown;  // items in use, in the window or a pile
        const char* calls;
    };
    // Indexes count from 1, and a "p" marks a call for an item in the pile. In these rows the
    // outer fill does not resume after item 2: what follows is the inner call's own fill from 1.
    // With a count of 4, items 1 to 3 go to the window and 4 to the pile. Clearing empties the
    // view but leaves the count at 10.
    const std::vector<Case> cases = {
        {{"grow", "list:SetDataCount(20)"}, 20, {1, 2, 3, 4, 5, 6}, "1 2 1 2 3 4p 5p 6p"},
        {{"shrink", "list:SetDataCount(1)"}, 1, {1}, "1 2 1"},
        {{"clear", "list:ClearAllItem()"}, 10, {}, "1 2"},
        {{"re-init", "list:SetDataCount(4)"}, 4, {1, 2, 3, 4}, "1 2 1 2 3 4p"},
        {{"refresh", "list:RefreshView(true)"}, 10, {1, 2, 3, 4, 5, 6}, "1 2 1 2 3 4p 5p 6p"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nested.what);
        // Inherited members need this-> here, because the base class depends on the template
        // parameter.
        this->TearDown();
        this->SetUp();
        auto* list = this->LoadPanel(PilePanel(vertical ? "UI_ScrollRectPileUpY" : "UI_ScrollRectPileUp"))
                         ->template GetComponent<TypeParam>();
        this->lua->Set("list", list);
        this->Arm("go, i, p", "i .. (p and 'p' or '')", k.nested.script);
        this->lua->DoString("list:RegisterRenderItemCallBack(item) list:SetDataCount(10)");
        EXPECT_EQ(this->Calls(), k.calls);
        EXPECT_EQ(list->itemCount(), k.count);
        std::set<int> shown;
        // Looks one below the first index and one past the largest count, 20, so that a stray item
        // at either end would show up. Numbers without an item must give null.
        for (int i = 0; i <= 21; ++i)
            if (GameObject* go = list->ItemAt(i)) {
                shown.insert(i);
                EXPECT_TRUE(go->activeSelf()) << i;
            }
        EXPECT_EQ(shown, k.shown);
    }
}

TEST_F(ListReentryTest, SingleTabListRefreshedFromItsCallbackEndsAsTheInnerCallLeftIt) {
    struct Case {
        Nested nested;
        std::set<int> titles;
        const char* calls;
    };
    // Counts from 1 again, and "s" marks a sub-item. Growing to 20 still shows 10 titles, as the
    // view holds no more. After SetSubCount(1, 2) the nine titles are filled first and the two
    // sub-items last; the call for sub-item 2 also has i equal to 2, but done is set by then.
    const std::vector<Case> cases = {
        {{"shrink", "list:SetDataCount(1)"}, {1}, "1 2 1"},
        {{"grow", "list:SetDataCount(20)"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1 2 1 2 3 4 5 6 7 8 9 10"},
        {{"clear", "list:ClearAllItem()"}, {}, "1 2"},
        {{"open a title", "list:SetSubCount(1, 2)"}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "1 2 1 2 3 4 5 6 7 8 9 1s 2s"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nested.what);
        TearDown();
        SetUp();
        auto* list = LoadPanel(TabPanel())->GetComponent<UI_ScrollRectSingleTab>();
        lua->Set("list", list);
        Arm("go, i, sub", "i .. (sub and 's' or '')", k.nested.script);
        lua->DoString("list:RegisterRenderItemCallBack(item) list:SetDataCount(10)");
        EXPECT_EQ(Calls(), k.calls);
        std::set<int> titles;
        for (int i = 0; i <= 21; ++i)
            if (list->TitleAt(i)) titles.insert(i);
        EXPECT_EQ(titles, k.titles);
    }
}

TEST_F(ListReentryTest, TemplateHelperFilledAgainFromItsCallbackKeepsTheInnerFill) {
    struct Case {
        Nested nested;
        size_t items;
        const char* calls;
    };
    // Each call is logged as index:ext, and the outer fill passes 1 while the inner ones pass 7,
    // which tells them apart. A new InitByIndex or Clear ends the outer fill after index 2.
    // Refresh repeats indexes 0 to 2 with the old value 1, and the outer fill then adds 3 and 4.
    const std::vector<Case> cases = {
        {{"shrink", "helper:InitByIndex(0, 2, 7)"}, 2, "0:1 1:1 2:1 0:7 1:7"},
        {{"grow", "helper:InitByIndex(0, 7, 7)"}, 7, "0:1 1:1 2:1 0:7 1:7 2:7 3:7 4:7 5:7 6:7"},
        {{"other template", "helper:InitByIndex(1, 3, 7)"}, 3, "0:1 1:1 2:1 0:7 1:7 2:7"},
        {{"clear", "helper:Clear(false)"}, 0, "0:1 1:1 2:1"},
        {{"refresh, which lets the fill go on", "helper:Refresh()"}, 5, "0:1 1:1 2:1 0:1 1:1 2:1 3:1 4:1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nested.what);
        TearDown();
        SetUp();
        GameObject* content = Rect("Content", canvas->gameObject());
        auto* helper = Rect("Helper", canvas->gameObject())->AddComponent<UIPrefabHelper>();
        helper->m_content = content;
        GameObject* a = Rect("ItemA");
        GameObject* b = Rect("ItemB");
        // The first argument of InitByIndex picks from this list, so 0 is ItemA and 1 is ItemB.
        helper->m_itemPrefabs = {Ref<GameObject>(a), Ref<GameObject>(b)};
        lua->Set("helper", helper);
        Arm("go, i, ext", "i .. ':' .. ext", k.nested.script);
        lua->DoString("helper.onInitializeItemLua = item helper:InitByIndex(0, 5, 1)");
        EXPECT_EQ(Calls(), k.calls);
        EXPECT_EQ(helper->items().size(), k.items);
        int visible = 0;
        // Items no longer in use may stay under the content, told apart by the "_Reuse" ending of
        // their names; the children without it must match the helper's own list.
        for (Transform* c : content->transform()->children())
            if (!c->gameObject()->name().ends_with("_Reuse")) ++visible;
        EXPECT_EQ(visible, int(k.items)) << "every item beyond the inner fill is hidden";
        // Lets go of the Lua function before the next pass tears the fixture down.
        helper->onInitializeItemLua = nullptr;
    }
}

TEST_F(ListReentryTest, ListNumbersThatAreNotFiniteOrPerLineCountsBelowOneAreRefused) {
    auto* list = LoadPanel(WarpPanel())->GetComponent<UIWarpContent>();
    auto* pile = LoadPanel(PilePanel("UI_ScrollRectPileUp"))->GetComponent<UI_ScrollRectPileUp>();
    Step(kFrame);
    lua->Set("list", list);
    lua->Set("pile", pile);
    ScopedLogCapture capture;
    // Five of these assignments are refused, each with one logged error and no Lua error, so the
    // lines after them still run: the 4 is taken. A refused value leaves the old one in place,
    // which is why maxPerLine stays at 3.
    lua->DoString(R"(
        list.maxPerLine = 3
        list.cellWidth = 0/0
        list.cellHeight = math.huge
        list.cellWidthSpace = -math.huge
        list.cellHeightSpace = 4
        list.maxPerLine = 0
        pile.space = Vector2.New(0/0, 1)
    )");
    EXPECT_EQ(list->maxPerLine, 3);
    EXPECT_EQ(list->cellWidth, 200);
    EXPECT_EQ(list->cellHeight, 200);
    EXPECT_EQ(list->cellWidthSpace, 0);
    EXPECT_EQ(list->cellHeightSpace, 4);
    // The vector is refused as a whole: y was a finite 1, yet it is not taken either.
    EXPECT_EQ(pile->space, Vector2(0, 0));
    EXPECT_EQ(capture->Count(LogType::Error), 5u);
    EXPECT_TRUE(capture->Has(LogType::Error, "List cellWidth must be a finite number"));
    EXPECT_TRUE(capture->Has(LogType::Error, "List maxPerLine must be at least 1, not 0"));

    // The same from a template (whose numbers are always finite): the default stays.
    auto* bad = LoadPanel(Template(RectObject("Bad", 1, "", R"("components":[{"type":"UIWarpContent",
        "fields":{"maxPerLine":0}}])")))->GetComponent<UIWarpContent>();
    EXPECT_EQ(bad->maxPerLine, 1);
}

}  // namespace
}  // namespace krel::test

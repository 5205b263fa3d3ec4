/*
 * Checks a list of titles of which one can be open and show a block of sub-items beneath it.
 * Panels are loaded from a JSON template, the data count is set, and positions are then read back
 * from the title and sub-item objects. Titles and sub-items are numbered from 1, and y falls as
 * the list goes down. Later cases cover the view bounds, the native and script callbacks and
 * panels with a part missing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListFixture.h"
#include "client/ui/ScrollRect/UI_ScrollRectSingleTab.h"

using namespace engine;

namespace krel::test {
namespace {

// Titles 100 high, sub-items 50 high, gap 10, a 400 x 1000 viewport.
std::string TabPanel(const std::string& components = "") {
    // The ref numbers point at the ids given further down: 10 viewport, 11 content, 20 title, 21
    // sub-item. A non-empty components argument replaces both components, which is how a test
    // leaves one of them or a field out.
    std::string list =
        R"({"type":"UI_ScrollRectSingleTab","fields":{"title_prefab":{"ref":20},"sub_title_prefab":{"ref":21},"space":[0,10]}})";
    std::string scroll = R"({"type":"ScrollRect","fields":{"content":{"ref":11},"viewport":{"ref":10}}})";
    return Template(RectObject("Tab", 1, R"("sizeDelta":[400,1000])",
        R"("components":[)" + (components.empty() ? scroll + "," + list : components) + R"(],
          "children":[)" +
            RectObject("Viewport", 10, R"("sizeDelta":[400,1000])",
                R"("children":[)" + RectObject("Content", 11, R"("sizeDelta":[400,0])") + "]") +
            R"(,{"name":"Title","id":20,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[400,100]}}})" +
            R"(,{"name":"Sub","id":21,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[400,50]}}}])"));
}

class SingleTabTest : public ListFixture {
protected:
    UI_ScrollRectSingleTab* Make() {
        GameObject* panel = LoadPanel(TabPanel());
        list = panel->GetComponent<UI_ScrollRectSingleTab>();
        list->RegisterRenderItemCallBack(UI_ScrollRectSingleTab::RenderItemCallBack(
            [this](GameObject*, int i, bool sub) { calls.push_back({i, sub}); }));
        return list;
    }
    // Only for titles near the view: TitleAt gives null for one that is not drawn, and the result
    // is used unchecked.
    float TitleY(int k) const { return static_cast<RectTransform*>(list->TitleAt(k)->transform())->anchoredPosition().y; }
    UI_ScrollRectSingleTab* list = nullptr;
    std::vector<std::pair<int, bool>> calls;
};

TEST_F(SingleTabTest, OpeningATitleMovesTheLaterOnesDownByItsBlock) {
    Make();
    // Ten titles and the nine gaps between them: 10 x 100 + 9 x 10 = 1090.
    list->SetDataCount(10);
    EXPECT_EQ(list->titleCount(), 10u);
    EXPECT_FLOAT_EQ(list->contentSize().y, 1090);
    std::vector<float> before;
    for (int k = 1; k <= 10; ++k) before.push_back(list->GetVItemPosXByIndex(k));

    calls.clear();
    // Opens title 3 with four sub-items. Each takes its height and a gap, 4 x (50 + 10) = 240, and
    // titles 4 to 10 move down by that much.
    list->SetSubCount(3, 4);
    EXPECT_FLOAT_EQ(list->GetOffSetY(), 240);
    EXPECT_FLOAT_EQ(list->contentSize().y, 1090 + 240);
    for (int k = 1; k <= 10; ++k)
        EXPECT_FLOAT_EQ(list->GetVItemPosXByIndex(k), before[size_t(k - 1)] - (k > 3 ? 240 : 0)) << k;
    for (int k = 1; k <= 8; ++k) EXPECT_FLOAT_EQ(TitleY(k), list->GetVItemPosXByIndex(k)) << k;
    // Title 9 would start at -(8 x 110 + 240) = -1120. Title 8 starts at exactly -1010, and
    // because the bounds test is strict it is still drawn.
    EXPECT_EQ(list->TitleAt(9), nullptr) << "pushed more than 10 below the viewport";
    ASSERT_EQ(list->subItemCount(), 4u);
    // The first sub-item sits one gap below title 3 (whose bottom is at -320).
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(list->SubItemAt(1)->transform())->anchoredPosition().y, -330);
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(list->SubItemAt(4)->transform())->anchoredPosition().y, -510);
    EXPECT_TRUE(std::count(calls.begin(), calls.end(), std::make_pair(1, true)) == 1);

    list->ScrollToPos(5, 20);
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(list->transform()->Find("Viewport/Content"))->anchoredPosition().y,
                    110 * 4 + 240 - 20);

    // Closing: every sub-item goes back at once.
    list->SetSubCount(0, 5);
    EXPECT_EQ(list->subItemCount(), 0u);
    EXPECT_FLOAT_EQ(list->GetOffSetY(), 0);

    calls.clear();
    list->ClearAllItem();
    EXPECT_EQ(list->titleCount(), 0u);
    // The data count outlives ClearAllItem, so the refresh can draw the titles again without
    // another SetDataCount.
    list->RefreshView(true);
    EXPECT_FALSE(calls.empty()) << "everything near the view is drawn anew";
}

TEST_F(SingleTabTest, BoundsTestsAreStrict) {
    Make();
    // An item is out below when its top is under -(1000 + 10), and out above when its top is over
    // 120. Landing exactly on a limit keeps it in view.
    struct Case {
        float top;
        bool out;
    };
    // The viewport is 1000 high, an item 100 plus a gap of 10.
    for (Case k : {Case{-1010, false}, Case{-1010.5f, true}, Case{120, false}, Case{120.5f, true}, Case{0, false}})
        EXPECT_EQ(list->CheckIsOverViewBounds(Vector2(0, k.top), Vector2(400, 100), 10), k.out) << k.top;
}

TEST_F(SingleTabTest, NativeDelegateFirstThenTheScript) {
    Make();
    lua->Set("list", list);
    std::vector<std::string> order;
    list->RegisterRenderItemCallBack(UI_ScrollRectSingleTab::RenderItemCallBack(
        [&](GameObject*, int, bool) { order.push_back("native"); }));
    // The stored value is the index only if self is the registered table, and false otherwise, so
    // one comparison checks both arguments.
    lua->DoString(R"(
        order = {}
        me = {}
        list:SetLuaSelf(me)
        list:RegisterRenderItemCallBack(function(self, go, i, sub) order[#order + 1] = self == me and i end)
        list:RegisterScrollValueChaneCallBack(function(self, pos) scrolled = self == me end)
    )");
    list->SetDataCount(1);
    EXPECT_EQ(order, std::vector<std::string>{"native"});
    EXPECT_TRUE(Eval("#order == 1 and order[1] == 1"));
    // Nothing is dragged: the scroll view notices in its next frame that the content has moved and
    // raises the event.
    list->transform()->Find("Viewport/Content")->SetLocalPosition(Vector3(0, 30, 0));
    Step(kFrame);
    EXPECT_TRUE(Eval("scrolled == true"));
}

TEST_F(SingleTabTest, SetUpErrors) {
    struct Case {
        std::string components, text;
    };
    const Case cases[] = {
        {R"({"type":"UI_ScrollRectSingleTab","fields":{"title_prefab":{"ref":20},"sub_title_prefab":{"ref":21}}})",
         "【UI_ScrollRectSingleTab】未识别到ScrollRect组件"},
        {R"({"type":"ScrollRect"},{"type":"UI_ScrollRectSingleTab","fields":{"sub_title_prefab":{"ref":21}}})",
         "【UI_ScrollRectSingleTab】未设置Title Prefab"},
        {R"({"type":"ScrollRect"},{"type":"UI_ScrollRectSingleTab","fields":{"title_prefab":{"ref":20}}})",
         "【UI_ScrollRectSingleTab】未设置SubTitle Prefab"},
    };
    for (const Case& k : cases) {
        log->Clear();
        GameObject* panel = LoadPanel(TabPanel(k.components));
        EXPECT_TRUE(log->HasPart(k.text)) << k.text;
        auto* tab = panel->GetComponent<UI_ScrollRectSingleTab>();
        // After a failed set-up the component still exists, and a data count given to it must
        // create no titles.
        tab->SetDataCount(3);
        EXPECT_EQ(tab->titleCount(), 0u);
        Object::DestroyImmediate(panel);
    }
}

}  // namespace
}  // namespace krel::test

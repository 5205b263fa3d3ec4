/*
 * Puts the horizontal and the vertical pile-up list through the same checks: which items are in
 * the window, which lie in the piles before and after it, and which of them are called back. Each
 * test loads a panel from JSON text. Make finds the list on it and registers a callback that
 * records index and pile flag, and must run before the fixture's other helpers, which work on that
 * list. A test then changes the item count or moves the content, lets a frame pass, and compares
 * the recorded calls with the items the list reports. Item indices start at 1 throughout.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ListFixture.h"
#include "client/ui/ScrollRect/UI_ScrollRectPileUp.h"
#include "client/ui/ScrollRect/UI_ScrollRectPileUpY.h"

using namespace engine;

namespace krel::test {
namespace {

// A pile-up list of 100 x 100 items, 3 in the window and 3 per pile, each
// pile step 10 shrinking by 0.1.
std::string PilePanel(const std::string& type, const std::string& components = "") {
    // The numbers in `ref` are the ids given to objects further down: 20 is the item template, 11
    // the scrolled content and 10 the viewport.
    std::string list = R"({"type":")" + type +
                       R"(","fields":{"prefab":{"ref":20},"viewCount":3,"preViewCount":3,"preViewScale":0.1}})";
    std::string scroll = R"({"type":"ScrollRect","fields":{"content":{"ref":11},"viewport":{"ref":10}}})";
    // A non-empty `components` replaces both the ScrollRect and the list, which is how the set-up
    // error test leaves parts out. ContentPreView is a sibling of Content, not its child, so
    // moving the content does not carry the piles along. The item template is inactive and sits
    // outside the viewport.
    return Template(RectObject("Pile", 1, R"("sizeDelta":[300,300])",
        R"("components":[)" + (components.empty() ? scroll + "," + list : components) + R"(],
          "children":[)" +
            RectObject("Viewport", 10, R"("anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0],"pivot":[0,1])",
                R"("children":[)" + RectObject("Content", 11, R"("sizeDelta":[0,0])") + "," +
                RectObject("ContentPreView", 12, R"("anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1])") + "]") +
            R"(,{"name":"Item","id":20,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[100,100]}}}])"));
}

using Calls = std::vector<std::pair<int, bool>>;

// One fixture for both list types. The tests are written once and choose the axis and the expected
// vectors through kVertical.
template <class L>
class PileUpTest : public ListFixture {
protected:
    static constexpr bool kVertical = std::is_same_v<L, UI_ScrollRectPileUpY>;
    static const char* TypeName() { return kVertical ? "UI_ScrollRectPileUpY" : "UI_ScrollRectPileUp"; }
    // The callback captures `this` and writes to the fixture's `calls`, so the list must not call
    // it after the fixture is gone.
    L* Make() {
        GameObject* panel = LoadPanel(PilePanel(TypeName()));
        list = panel->template GetComponent<L>();
        list->RegisterRenderItemCallBack(typename L::RenderItemCallBack(
            [this](GameObject* go, int i, bool preview) { calls.push_back({i, preview}), objects.push_back(go); }));
        return list;
    }
    RectTransform* Content() const {
        return static_cast<RectTransform*>(list->transform()->Find("Viewport/Content"));
    }
    // Scrolls `d` units into the list (left for the horizontal one, up for the vertical one).
    void ScrollBy(float d) {
        // `d` is an offset from the start of the list, not a step from the current position:
        // ScrollBy(150) followed by ScrollBy(50) moves back by 100. The other axis keeps its
        // value.
        Vector2 p = Content()->anchoredPosition();
        Content()->SetAnchoredPosition(kVertical ? Vector2(p.x, d) : Vector2(-d, p.y));
        // Emptied before the frame runs, so `calls` then holds what this scroll caused and nothing
        // from earlier.
        calls.clear();
        Step(kFrame);
    }
    // Drops order and repeats, for checks where only the set of called items matters.
    std::set<std::pair<int, bool>> CallSet() const { return {calls.begin(), calls.end()}; }
    std::set<int> Shown() const {
        std::set<int> out;
        // Probes one index beyond each end, 0 and itemCount + 1, so an item wrongly kept outside 1
        // to n shows up.
        for (int i = 0; i <= list->itemCount() + 1; ++i)
            if (list->ItemAt(i)) out.insert(i);
        return out;
    }
    L* list = nullptr;
    Calls calls;
    std::vector<GameObject*> objects;
};

using ListTypes = ::testing::Types<UI_ScrollRectPileUp, UI_ScrollRectPileUpY>;
TYPED_TEST_SUITE(PileUpTest, ListTypes);

TYPED_TEST(PileUpTest, WindowAndPilesInBothDirections) {
    auto* list = this->Make();
    list->SetDataCount(0);
    EXPECT_TRUE(this->calls.empty());
    EXPECT_EQ(list->curStartIndex(), 0);
    EXPECT_EQ(list->curEndIndex(), 0);
    EXPECT_EQ(this->kVertical ? list->contentSize().y : list->contentSize().x, 0);

    // At the start nothing lies before the window, so there are 3 window calls and 3 pile calls,
    // six in all.
    list->SetDataCount(10);
    EXPECT_EQ(this->calls, (Calls{{1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {6, true}}))
        << "index 0 never reaches a callback";
    // 10 items of 100 along the scroll axis.
    EXPECT_EQ(this->kVertical ? list->contentSize().y : list->contentSize().x, 1000);
    for (int k = 1; k <= 3; ++k) {
        auto* rt = static_cast<RectTransform*>(list->ItemAt(k)->transform());
        EXPECT_EQ(rt->parent(), this->Content());
        // For k = 3 this is (200, 0) in the horizontal list and (0, -200) in the vertical one,
        // where y runs downwards as negative values.
        Vector2 want = this->kVertical ? Vector2(0, 100.0f * (1 - k)) : Vector2(100.0f * (k - 1), 0);
        EXPECT_EQ(rt->anchoredPosition(), want) << k;
    }
    // Piles: scales 1, 0.9, 0.8, the deeper ones drawn first.
    for (int d = 0; d < 3; ++d) {
        GameObject* go = list->ItemAt(4 + d);
        EXPECT_NEAR(go->transform()->localScale().x, 1 - 0.1f * d, 1e-5) << d;
        EXPECT_EQ(go->transform()->parent()->gameObject()->name(), "ContentPreView");
        EXPECT_EQ(go->transform()->GetSiblingIndex(), 2 - d);
        EXPECT_TRUE(list->CheckIsPreViewItemByIndex(4 + d));
        auto* rt = static_cast<RectTransform*>(go->transform());
        // The trailing pile starts at the window's far edge, 3 * 100 = 300, and each deeper item
        // lies 10 further on: 300, 310, 320.
        Vector2 want = this->kVertical ? Vector2(90, -300.0f - 10.0f * d) : Vector2(300.0f + 10.0f * d, -10);
        EXPECT_EQ(rt->anchoredPosition(), want) << d;
    }

    // Scrolling by one and a half items: 1 and 2 go to the leading pile, 3 stays untouched.
    GameObject* three = list->ItemAt(3);
    // Item 2 covers 100 to 200 and is still half in view at 150, yet it already counts as gone, so
    // the window is 3 to 5. The trailing pile becomes 6 to 8.
    this->ScrollBy(150);
    EXPECT_EQ(list->curStartIndex(), 3);
    EXPECT_EQ(list->curEndIndex(), 5);
    EXPECT_EQ(list->ItemAt(3), three);
    EXPECT_EQ(this->CallSet(), (std::set<std::pair<int, bool>>{{4, false}, {5, false}, {7, true}, {8, true},
                                                                {2, true}, {1, true}}))
        << "the window's item 3 and pile item 6 keep their content";
    EXPECT_EQ(this->Shown(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Back by one: 2 comes from its pile into the window, called back as a window item.
    GameObject* two = list->ItemAt(2);
    // At 50 only item 1 is partly scrolled out, so the window starts at 2. The object must be the
    // same one as in the pile, moved back under Content with its scale reset to one.
    this->ScrollBy(50);
    EXPECT_EQ(list->curStartIndex(), 2);
    EXPECT_EQ(list->ItemAt(2), two);
    EXPECT_EQ(two->transform()->parent(), this->Content());
    EXPECT_EQ(two->transform()->localScale(), Vector3::one);
    EXPECT_TRUE(this->CallSet().count({2, false}));
    EXPECT_FALSE(list->CheckIsPreViewItemByIndex(2));

    // At the end the trailing pile stops at n; lowering n gives back what lies above.
    this->ScrollBy(700);
    EXPECT_EQ(list->curEndIndex(), 10);
    for (int i : this->Shown()) EXPECT_LE(i, 10);
    // Lowered while still scrolled far beyond the 400 units that are left; only the bounds 1 to 4
    // are checked, not the exact window.
    list->SetDataCount(4);
    for (int i : this->Shown()) {
        EXPECT_GE(i, 1);
        EXPECT_LE(i, 4);
    }

    list->ClearAllItem();
    EXPECT_TRUE(this->Shown().empty());
    // Emptied so that the calls checked next can only come from RefreshView.
    this->calls.clear();
    list->RefreshView(false);
    EXPECT_FALSE(this->calls.empty()) << "after a clear every item is drawn anew";
}

TYPED_TEST(PileUpTest, ScriptCallbacksAndTheirSelfSlot) {
    auto* list = this->Make();
    // An empty delegate takes out the recorder that Make registered, leaving the script callbacks
    // alone under test.
    list->RegisterRenderItemCallBack(typename TypeParam::RenderItemCallBack());
    this->lua->Set("list", list);
    // Two items fit the window of three, so there are no pile items and each full refresh makes
    // exactly two calls. The counts below rest on that.
    this->lua->DoString(R"(
        items, scrolls = {}, {}
        list:RegisterRenderItemCallBack(function(go, i, preview) items[#items + 1] = {go, i, preview} end)
        list:RegisterScrollValueChaneCallBack(function(self, pos) scrolls[#scrolls + 1] = {self, pos} end)
        list:SetDataCount(2)
    )");
    EXPECT_TRUE(this->Eval("#items == 2 and items[1][2] == 1 and items[1][3] == false and items[1][1].name ~= nil"))
        << "without a self table the object comes first";
    this->ScrollBy(10);
    EXPECT_TRUE(this->Eval("#scrolls == 1 and scrolls[1][1] == nil and scrolls[1][2].x ~= nil"))
        << "the scroll callback always gets the self slot";
    this->lua->DoString(R"(
        me = {n = 0}
        list:SetLuaSelf(me)
        list:RegisterRenderItemCallBack(function(self, go, i, preview) self.n = self.n + 1 end)
        list:RefreshView(true)
    )");
    // One refresh of two items. The function reads its first argument as the self table, so it
    // would fail if the object still came first.
    EXPECT_TRUE(this->Eval("me.n == 2"));
    // A factory-made delegate lands in the native overload; nil switches both off.
    this->lua->DoString(R"(
        native = 0
        list:RegisterRenderItemCallBack()" + std::string(this->TypeName()) +
        R"(.RenderItemCallBack(function(go, i, p) native = native + 1 end))
        list:RefreshView(true)
    )");
    // Both counters grow by two in the same refresh: registering the native delegate leaves the
    // Lua function in place.
    EXPECT_TRUE(this->Eval("native == 2 and me.n == 4"));
    this->lua->DoString("list:RegisterRenderItemCallBack(nil) list:RefreshView(true)");
    // Unchanged counts after another refresh show that a single nil removed both callbacks.
    EXPECT_TRUE(this->Eval("native == 2 and me.n == 4"));
}

TYPED_TEST(PileUpTest, SetUpErrorsAreLoggedAndLaterCallsIgnored) {
    const std::string name = this->TypeName();
    struct Case {
        const char* what;
        // Component list in JSON that stands in for the default pair of ScrollRect and list.
        std::string components;
        std::string text;
    };
    const Case cases[] = {
        {"no scroll view", R"({"type":")" + name + R"(","fields":{"prefab":{"ref":20}}})", "未识别到ScrollRect组件"},
        {"no template", R"({"type":"ScrollRect"},{"type":")" + name + R"("})", "未设置Item Prefab"},
    };
    for (const Case& k : cases) {
        // Without this, a message logged for an earlier row could satisfy the check for this one.
        this->log->Clear();
        GameObject* panel = this->LoadPanel(PilePanel(name, k.components));
        // Both list types log under the same tag, so the vertical one is also looked up without
        // the Y.
        EXPECT_TRUE(this->log->HasPart("【UI_ScrollRectPileUp】" + k.text)) << k.what;
        auto* list = panel->template GetComponent<TypeParam>();
        list->SetDataCount(5);
        list->RefreshView(true);
        // SetDataCount(5) must leave the count at 0, which shows that the call was ignored and not
        // just drawn without items.
        EXPECT_EQ(list->itemCount(), 0) << k.what;
        Object::DestroyImmediate(panel);
    }
}

}  // namespace
}  // namespace krel::test

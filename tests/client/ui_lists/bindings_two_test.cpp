/*
 * Covers the script and template side of the grouped, ring, annular, variable-size and
 * bar-equipped lists. The tests go from names to instances to data: first the paths that scripts
 * may and may not reach, then the members of live components seen from Lua, and last the same
 * kinds of fields read from a JSON template. Values written in Lua are read back from the C++
 * objects, and a Lua function stored in a delegate is called from C++. Nothing here scrolls; the
 * lists' behaviour matters only as far as AddItem finding its scroll view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListTwoFixture.h"
#include "client/ui/ScrollRect/ReScrollRect.h"
#include "client/ui/ScrollRect/UIAnnular.h"
#include "client/ui/ScrollRect/UIDiffSizeWarpContent.h"
#include "client/ui/ScrollRect/UIGroupWarpContent.h"
#include "client/ui/ScrollRect/UIRingWrapContent.h"
#include "client/ui/ScrollRect/UIScrollRect.h"

using namespace engine;

namespace krel::test {
namespace {

class ListTwoBindingsTest : public ListTwoFixture {};

TEST_F(ListTwoBindingsTest, ClassesDelegatesAndEnumerationsAreReachable) {
    // The paths include nested enumeration values, such as UIRingWrapContent.ShowType.Loop,
    // because scripts use these by name.
    for (const char* path :
         {"UIGroupWarpContent", "UIGroupWarpContent.OnInitializeItem", "UIGroupWarpContent.OnStopFun",
          "UIGroupWarpContent.OnStartDragFun", "UIGroupWarpContent.LerpType.Grid", "UIRingWrapContent",
          "UIRingWrapContent.OnInitializeItem", "UIRingWrapContent.Direction.contraclockwise",
          "UIRingWrapContent.ShowType.Loop", "UIDiffSizeWarpContent", "UIDiffSizeWarpContent.OnInitializeItem",
          "UIDiffSizeWarpContent.OnLoadHistoryItem", "ReScrollRect", "ReScrollRect.OnScrollBeginDrag",
          "ReScrollRect.OnScrollBeginDragWithParam", "ReScrollRect.OnScrollEndDrag",
          "ReScrollRect.OnScrollEndDragWithParam", "ReScrollRect.OnScrollDrag", "ReScrollRect.OnScrollDragWithParam",
          "ReScrollRect.OnScrollExit", "ReScrollRect.OnScrollExitWithParam", "UIAnnular", "KrelEngine.UI.UIScrollRect",
          "KrelEngine.UI.UIScrollRect.MoveAxis.Y", "KrelEngine.UI.UIScrollRect.MovementType.Clamped",
          "KrelEngine.UI.UIScrollRectWithBar", "KrelEngine.UI.UIScrollRectWithBar.ScrollbarVisibility.Permanent"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    // These names must not appear as globals. UIScrollRect is reachable only with its namespace,
    // as KrelEngine.UI.UIScrollRect, so the bare name has to be nil.
    for (const char* hidden : {"AngleBounds", "Precision", "Layout", "Alignment", "UIScrollRect"})
        EXPECT_TRUE(lua->GetValue(hidden).IsNil()) << hidden;
}

TEST_F(ListTwoBindingsTest, InstancesOfferTheirMembers) {
    // Several components share one object, and the holder is never activated in this test, so
    // members are read from lists that have not been set up.
    GameObject* go = MakeView("Lists", 600, 600);
    lua->Set("group", go->AddComponent<UIGroupWarpContent>());
    lua->Set("ring", go->AddComponent<UIRingWrapContent>());
    lua->Set("annular", go->AddComponent<UIAnnular>());
    GameObject* other = MakeView("Chat", 600, 600);
    // The scroll view is added before the list that works with it, on the same object.
    lua->Set("scroll", other->AddComponent<ReScrollRect>());
    lua->Set("chat", other->AddComponent<UIDiffSizeWarpContent>());
    GameObject* virt = MakeView("Virtual", 600, 600);
    lua->Set("bars", virt->AddComponent<UIScrollRectWithBar>());
    // One row for each global set above: the Lua name, the members that must be functions and the
    // members that must hold a value.
    struct Case {
        const char* object;
        std::vector<const char*> methods;
        std::vector<const char*> values;  // readable members with a value by default
    };
    // Some entries look like methods but stand among the values, GetCurrentLerpIndex for one:
    // scripts read it without parentheses.
    const Case cases[] = {
        {"group",
         {"Init", "GetItemIndexInGroup", "GetItemGroupId", "AddInitFunction", "SetGroupOpen", "GetGroupCount",
          "AddHeader", "AddItem", "DelItem", "ResetPos", "ClickHeader", "RefreshHeader", "RefreshGroup", "RefreshAll",
          "SetContentPosition"},
         {"cellHeight", "headerHeight", "GetCurrentLerpIndex"}},
        {"ring",
         {"SetDirection", "SetShowType", "UpdateItemData", "InitItem", "ReCreateAll", "AddItem", "DelItem",
          "ClearItems", "RemoveItem", "UpdateItemPostion"},
         {"Radius", "ItemRadius", "StartAngle", "StartOffsetAngle", "EndOffsetAngle", "OneItemAngle",
          "ItemOffsetAngle", "ViewItemNum"}},
        {"annular", {"ChangeDataCount", "IsDragging"},
         {"Radius", "angle", "angle1", "image_angle", "data_count", "view_count", "rang", "child_root_name"}},
        {"chat",
         {"SetSelf", "DelItem", "AddItem", "UpdateItem", "Refresh", "SetDataNow", "ClearItems", "SetForceUpdate",
          "OnPointerClick", "OnClick", "OnProgress", "LocateTo"},
         {"layout", "spacing", "needMoveTop", "lstData", "lstTopData", "alignment"}},
        {"scroll", {"OnBeginDrag", "OnEndDrag", "OnDrag", "OnPointerExit", "StopMovement"}, {"vertical"}},
        {"bars",
         {"RefillCells", "RefillCellsFromEnd", "AppendCells", "RefreshCells", "RefreshDataCount", "ClearCells",
          "ResetThreshold", "ResetPos"},
         {"DataCount", "HeadIdx", "TailIdx", "HorizontalNormalizedPosition", "VerticalNormalizedPosition"}},
    };
    for (const Case& k : cases) {
        // Builds an expression such as type(group.Init) == 'function', so a method bound as a
        // plain value fails here.
        for (const char* m : k.methods)
            EXPECT_TRUE(Eval(std::string("type(") + k.object + "." + m + ") == 'function'")) << k.object << "." << m;
        // The comparison is with nil and not a truth test, so a member that is false or 0 by
        // default still passes.
        for (const char* v : k.values)
            EXPECT_TRUE(Eval(std::string(k.object) + "." + v + " ~= nil")) << k.object << "." << v;
    }
    // Read-only values read as values and refuse writes; the views' read-only members likewise.
    EXPECT_TRUE(Eval("bars.HeadIdx == -1 and group.GetCurrentLerpIndex == -1"));
    // pcall turns the error raised by the write into false, which Eval then returns. A write that
    // was silently accepted would give true.
    EXPECT_FALSE(Eval("pcall(function() bars.HeadIdx = 3 end)"));
    // Reading an unbound member gives nil and raises no error. The accessor exists in C++, where
    // the template test calls it.
    EXPECT_TRUE(Eval("chat._ScrollRect == nil"));
    // Fields round-trip.
    lua->DoString(R"(
        ring.Radius = 250 ring.ViewItemNum = 6 group.cellHeight = 80 chat.needMoveTop = false
        annular.angle = 30 annular.child_root_name = "Face" bars.DataCount = -1
        scroll.OnPointerUp = function() ups = (ups or 0) + 1 end)");
    // The Lua value is turned back into the component, so the checks below read the C++ fields
    // themselves and not a copy kept by the script.
    auto* ring = lua->GetValue("ring").ToObjectAs<UIRingWrapContent>();
    EXPECT_FLOAT_EQ(ring->m_Radius, 250);
    EXPECT_EQ(ring->m_ViewItemNum, 6);
    EXPECT_FLOAT_EQ(lua->GetValue("group").ToObjectAs<UIGroupWarpContent>()->cellHeight, 80);
    EXPECT_FALSE(lua->GetValue("chat").ToObjectAs<UIDiffSizeWarpContent>()->needMoveTop);
    EXPECT_EQ(lua->GetValue("annular").ToObjectAs<UIAnnular>()->child_root_name, "Face");
    // A negative count has to come through the binding with its sign.
    EXPECT_EQ(lua->GetValue("bars").ToObjectAs<UIScrollRectWithBar>()->DataCount, -1);
    auto* scroll = lua->GetValue("scroll").ToObjectAs<ReScrollRect>();
    // Assigning a Lua function must fill the C++ delegate. The test stops here if it is empty,
    // because the next line calls it.
    ASSERT_TRUE(bool(scroll->OnPointerUp));
    scroll->OnPointerUp();
    // The script's counter starts as nil, so 1 shows that the function ran once and in the same
    // Lua state.
    EXPECT_EQ(Num("ups"), 1);
    // Clears the delegate and the globals while the state still runs, so neither side keeps a
    // reference to the other.
    lua->DoString("scroll.OnPointerUp = nil group = nil ring = nil annular = nil chat = nil scroll = nil bars = nil");
}

// Each kind of field appears in the template: numbers, booleans, vectors, enumerations given as
// numbers and references by id. Reference 11 is the content's transform, while 20 is the inactive
// Item object, so ids of transforms and of whole objects both have to resolve, and to children
// that come later in the text.
TEST_F(ListTwoBindingsTest, TemplatesCarryTheNewComponentsFields) {
    GameObject* panel = LoadPanel(Template(RectObject("Chat", 1, R"("sizeDelta":[600,600])",
        R"("components":[{"type":"Image"},
            {"type":"ReScrollRect","id":3,"fields":{"content":{"ref":11},"vertical":true,"horizontal":false,"inertia":false}},
            {"type":"UIDiffSizeWarpContent","fields":{"spacing":[0,10],"needMoveTop":false,"itemPrefab":{"ref":20}}},
            {"type":"UIRingWrapContent","fields":{"m_Radius":150,"m_ViewItemNum":3,"m_ShowType":1}},
            {"type":"UIScrollRectWithBar","fields":{"DataCount":7,"_threshold":50,"_moveAxis":2,"_scrollbarVisibility":1}}],
          "children":[)" +
            RectObject("Content", 11, R"("sizeDelta":[600,0])") +
            R"(,{"name":"Item","id":20,"active":false,"transform":{"type":"RectTransform","fields":{"sizeDelta":[600,100]}}}])")));
    auto* scroll = panel->GetComponent<ReScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_NE(scroll->content(), nullptr);
    EXPECT_FALSE(scroll->inertia());
    auto* chat = panel->GetComponent<UIDiffSizeWarpContent>();
    EXPECT_FLOAT_EQ(chat->spacing.y, 10);
    EXPECT_FALSE(chat->needMoveTop);
    // An inactive child must still be found as a reference, since item templates are kept
    // inactive.
    ASSERT_NE(chat->itemPrefab.Get(), nullptr);
    EXPECT_EQ(chat->itemPrefab->name(), "Item");
    auto* ring = panel->GetComponent<UIRingWrapContent>();
    EXPECT_FLOAT_EQ(ring->m_Radius, 150);
    // The template holds the number 1, which has to arrive as Loop.
    EXPECT_EQ(ring->m_ShowType, UIRingWrapContent::ShowType::Loop);
    auto* bars = panel->GetComponent<UIScrollRectWithBar>();
    EXPECT_EQ(bars->DataCount, 7);
    EXPECT_FLOAT_EQ(bars->threshold(), 50);
    // The same number 1 means AutoHide in this enumeration.
    EXPECT_EQ(bars->_scrollbarVisibility, UIScrollRectWithBar::ScrollbarVisibility::AutoHide);
    // The list finds the scroll view on its own object.
    chat->AddItem(0, Vector2(600, 100));
    // The template gives the list no reference to the scroll view, so this match comes from the
    // lookup on the list's own object.
    EXPECT_EQ(chat->_ScrollRect(), scroll);
    // The record is counted in lstData at once, since AddItem without a type adds directly.
    EXPECT_EQ(chat->lstData.size(), 1u);
}

}  // namespace
}  // namespace krel::test

/*
 * Checks that scripts can reach the scroll lists and drive an engine scroll view through the
 * binding. The first test looks up dotted paths for classes, delegates and enumeration values. The
 * second hands a scroll view and a bar to Lua, changes them there and compares the content's
 * position in C++ with what the script's listener heard.
 */
#include <gtest/gtest.h>

#include "ListFixture.h"

using namespace engine;

namespace krel::test {
namespace {

class ListBindingsTest : public ListFixture {};

// GetValue follows the dots, so a path fails if any table along it is absent. The path is printed
// to tell which one.
TEST_F(ListBindingsTest, ModulesReachTheListsTheScrollViewAndTheirDelegates) {
    for (const char* path :
         {"UIWarpContent", "UIWarpContent.OnInitializeItem", "UIWarpContent.OnStopFun", "UIWarpContent.OnStartDragFun",
          "UIWarpContent.Arrangement.Vertical", "UIWarpContent.LerpType.Grid", "UI_ScrollRectPileUp",
          "UI_ScrollRectPileUp.RenderItemCallBack", "UI_ScrollRectPileUpY.RenderItemCallBack",
          "UI_ScrollRectSingleTab.RenderItemCallBack", "KrelEngine.UI.ScrollRect", "KrelEngine.UI.Scrollbar",
          "KrelEngine.UI.ScrollRect.ScrollRectEvent", "KrelEngine.UI.ScrollRect.MovementType.Clamped",
          "KrelEngine.UI.Scrollbar.ScrollEvent", "KrelEngine.UI.Scrollbar.Direction.BottomToTop"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
}

TEST_F(ListBindingsTest, ScriptsDriveTheScrollViewAndHearItsEvents) {
    GameObject* view = Rect("View", canvas->gameObject());
    RT(view)->SetSizeDelta(Vector2(1000, 1000));
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Rect("Content", view);
    RT(content)->SetAnchors(Vector2(0.5f, 1), Vector2(0.5f, 1));
    RT(content)->SetPivot(Vector2(0.5f, 1));
    RT(content)->SetSizeDelta(Vector2(1000, 2000));
    scroll->SetContent(RT(content));
    auto* bar = Rect("Bar", canvas->gameObject())->AddComponent<Scrollbar>();
    // One frame lets the view and its content settle before the script sets a position that
    // depends on their sizes.
    Step(kFrame);
    lua->Set("scroll", scroll);
    lua->Set("bar", bar);
    lua->DoString(R"(
        heard = {}
        scroll.verticalScrollbar = bar
        scroll.onValueChanged:AddListener(function(v) heard[#heard + 1] = v.y end)
        scroll.movementType = KrelEngine.UI.ScrollRect.MovementType.Clamped
        scroll.verticalNormalizedPosition = 0.25
    )");
    Step(kFrame);
    // The content is 2000 high in a view of 1000, which leaves 1000 to scroll. Position 0.25 is
    // measured from the bottom, so the top edge has moved by 0.75 x 1000 = 750.
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 750, 1e-3);
    // Exactly one event is expected, although the script also assigned a bar and a movement type.
    EXPECT_TRUE(Eval("#heard == 1 and math.abs(heard[1] - 0.25) < 1e-5"));
    // The bar's size is the visible share, 1000 / 2000 = 0.5.
    EXPECT_TRUE(Eval("math.abs(bar.size - 0.5) < 1e-5 and math.abs(bar.value - 0.25) < 1e-5"));
    EXPECT_TRUE(Eval("scroll.elasticity > 0.09 and scroll.inertia and math.abs(scroll.decelerationRate - 0.135) < 1e-6"));
    // Here the bar drives the view: value 0.5 of 1000 puts the content at 500 without another
    // frame.
    lua->DoString("bar.value = 0.5 scroll:StopMovement()");
    EXPECT_NEAR(RT(content)->anchoredPosition().y, 500, 1e-3);
    EXPECT_EQ(scroll->movementType(), ScrollRect::MovementType::Clamped);
}

}  // namespace
}  // namespace krel::test

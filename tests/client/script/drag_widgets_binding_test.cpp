// What the scripts see of the drag controls and hand cards: where the classes live, their members, and script
// callbacks that get untyped parameters as Lua values and may raise without stopping the drag.
#include <gtest/gtest.h>

#include <string>

#include "BoundLuaFixture.h"
#include "client/ui/BaseWidget/ClickHandCard.h"
#include "client/ui/BaseWidget/DragHandCard.h"
#include "client/ui/BaseWidget/DropHandCard.h"
#include "client/ui/BaseWidget/MyDragObject.h"
#include "client/ui/BaseWidget/SmoothTranslateSortObj.h"
#include "client/ui/BaseWidget/UIDragCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace krel::test {
namespace {

// All the widgets share one object with a RectTransform. A handler called on one of them can
// therefore move or clone the object that carries the others.
class DragWidgetsBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Widgets");
        ctrl = go->AddComponent<UIDragCtrl>();
        // The cast holds because the object was created with a RectTransform as its transform. The
        // control uses its own rectangle as the viewport.
        ctrl->Viewport = static_cast<engine::RectTransform*>(go->transform());
        lua->Set("ctrl", ctrl);
        lua->Set("drag", go->AddComponent<MyDragObject>());
        lua->Set("click", go->AddComponent<ClickHandCard>());
        lua->Set("card", card = go->AddComponent<DragHandCard>());
        lua->Set("drop", go->AddComponent<DropHandCard>());
        lua->Set("row", go->AddComponent<SmoothTranslateSortObj>());
    }
    UIDragCtrl* ctrl = nullptr;
    DragHandCard* card = nullptr;
};

TEST_F(DragWidgetsBindingTest, ClassesLiveWhereTheScriptsLookAndTheJoystickAndScreenMoverAreNotOffered) {
    for (const char* path : {"UIDragCtrl", "ClickHandCard", "DragHandCard", "DropHandCard", "SmoothTranslateSortObj",
                             "KrelUITween.MyDragObject", "KrelBase.Action_object", "KrelBase.Action_object_object",
                             "KrelBase.Action_int_int", "KrelBase.Action_Vector3"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    // MyDragObject is listed here without its prefix: it exists under KrelUITween, as checked
    // above, and must not appear as a plain global too.
    for (const char* path : {"UI_Joystick_Ctrl", "UIScreenDragMover", "JoystickModeEnum", "MyDragObject",
                             "UI_ScrollItemDragCtrl"})
        EXPECT_TRUE(lua->GetValue(path).IsNil()) << path;
}

TEST_F(DragWidgetsBindingTest, MembersOfTheTableAreReachableAndTheirPropertiesWritable) {
    // Each row names a Lua global and two lists of members, separated by spaces so that the table
    // stays short.
    struct Row {
        const char* object;
        const char* methods;
        const char* properties;  // written back with the value read
    };
    const Row rows[] = {
        {"ctrl", "OnBeginDrag OnDrag OnEndDrag", "SweepLayer Viewport FstParam isActive BeginPosition"},
        {"drag", "OnEnable OnBeginDrag OnDrag OnEndDrag OnPointerUp",
         "currPos DropGoBackTime StartFuncParam1 DestroyFuncParam1 DestroyFuncParam2 DistanceFuncParam1 "
         "DistanceFuncParam2 MouseUpParam isTrigger"},
        {"click", "OnEnable OnPointerEnter OnPointerDown OnPointerUp OnPointerClick OnPointerExit",
         "OnPointerClickParam1 OnPointerClickParam2 receivingObject OnPointerEnterParam1 OnPointerEnterParam2 "
         "OnPointerExitParam1 OnPointerExitParam2"},
        {"card", "OnEnable SetParent OnBeginDrag OnDrag OnEndDrag OnPointerDown OnPointerUp",
         "m_DraggingIcon hasScroll isDragX isDragY minDragOffset maxConstraintOffset isSelf timeDelay DragParam "
         "DropParam"},
        {"drop", "OnEnable OnDrop OnPointerEnter OnPointerExit",
         "receivingObject DropParam OnPointerEnterParam1 OnPointerEnterParam2 OnPointerExitParam1 OnPointerExitParam2"},
        {"row", "SmoothTranslateSort", ""},
    };
    // Splits at spaces and skips empty pieces. For "OnDrag OnEndDrag" the first space is at 6,
    // which gives characters 0 to 5; the second piece runs from 7 to the end at 16, and at becomes
    // 17, which ends the loop. An empty string gives no words, so the row without properties is
    // simply passed over.
    auto words = [](const std::string& s) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < s.size()) {
            size_t end = s.find(' ', at);
            if (end == std::string::npos) end = s.size();
            if (end > at) out.push_back(s.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    for (const Row& r : rows) {
        const std::string o = r.object;
        for (const std::string& m : words(r.methods))
            EXPECT_TRUE(Eval("type(" + o + "." + m + ") == 'function'")) << o << "." << m;
        // Writing back the value just read tests the getter and the setter without knowing the
        // property's type. If either raises, pcall gives false and the message names the member.
        for (const std::string& p : words(r.properties))
            EXPECT_TRUE(Eval("pcall(function() local v = " + o + "." + p + "; " + o + "." + p + " = v end)")) << o << "." << p;
    }
    // Callbacks take Lua functions; fields the Part keeps private are not offered.
    for (const char* fn : {"ctrl.OnSweepObject", "ctrl.OnDragEnd", "ctrl.OnDragging", "ctrl.OnDragBegin",
                           "drag.StartDragFunc", "drag.DestroyFunc", "drag.DistanceFunc", "drag.MouseUpFunc",
                           "drag.DragUpFunc", "click.OnPointerClickFun", "click.OnPointerEnterFun",
                           "click.OnPointerExitFun", "card.DragBeginFun", "card.DragEndFun", "card.OnDragStay",
                           "drop.GetDropFun", "drop.OnPointerEnterFun", "drop.OnPointerExitFun"})
        EXPECT_TRUE(Eval(std::string("pcall(function() ") + fn + " = function() end; " + fn + " = nil end)")) << fn;
    // A hidden field may either raise when read or come back as nil. The pcall stands first
    // because "or" then skips the second, unprotected read whenever the first one raised.
    for (const char* hidden : {"ctrl._sceneCam", "ctrl._prevTarget", "card.m_grandRect", "card.clickDownTime",
                               "drag.startPos"})
        EXPECT_TRUE(Eval(std::string("not pcall(function() return ") + hidden + " end) or " + hidden + " == nil"))
            << hidden;
}

TEST_F(DragWidgetsBindingTest, ScriptCallbacksGetNumbersAndTablesAndARaisingOneIsLoggedWhileTheDragGoesOn) {
    // DragParam and DropParam are plain numbers and FstParam is a table; all three pass through
    // C++ and must come back as usable Lua values. The begin callback of ctrl stores the name
    // before it raises, so the entry proves that it was called with the right table.
    lua->DoString(R"LUA(
        got = {}
        card.DragParam = 3
        card.DropParam = 4
        card.DragBeginFun = function(a, b, go) got.begin = type(a) .. ":" .. (a + b) .. ":" .. go.name end
        card.OnDragStay = function(a, b) got.stay = a * b end
        ctrl.FstParam = { name = "item" }
        ctrl.OnDragBegin = function(p) got.param = p.name; error("script broke") end
        ctrl.OnDragEnd = function(p) got.ended = p.name end
    )LUA");
    engine::PointerEventData e;
    e.position = engine::Vector2(0, 0);
    // The drag begins at (0, 0) and moves to (30, 40), so the widget is expected to have travelled
    // by just that amount. OnDragging has no function here, and the drag has to manage without
    // one.
    ctrl->OnBeginDrag(e);
    e.position = engine::Vector2(30, 40);
    ctrl->OnDrag(e);
    ctrl->OnEndDrag(e);
    // The end callback ran with the same table, so the error at the beginning of the drag did not
    // cut off the later calls.
    EXPECT_TRUE(Eval("got.param == 'item' and got.ended == 'item'"));
    EXPECT_GE(log->CountPart("script broke"), 1);
    EXPECT_EQ(ctrl->rectTransform()->anchoredPosition(), engine::Vector2(30, 40)) << "the drag went on";
    // The card's drag starts at the event's last position, (30, 40), since the event is used again
    // without a change.
    card->isDragY = true;
    card->OnBeginDrag(e);
    card->OnDrag(e);
    // 3 + 4 gives 7 and 3 * 4 gives 12, so both parameters arrived as numbers and in both
    // callbacks. The name ends in (Clone) because the begin callback is handed the dragged copy
    // and not the card itself.
    EXPECT_TRUE(Eval("got.begin == 'number:7:Widgets(Clone)' and got.stay == 12"));
    // No DragEndFun was set, so ending the drag also covers the case of an empty callback.
    card->OnEndDrag(e);
    // Script-driven steps take the event data or none.
    lua->DoString("row:SmoothTranslateSort(true) drag:OnBeginDrag(nil) drag:OnDrag(nil) drag:OnEndDrag(nil)");
}

}  // namespace
}  // namespace krel::test

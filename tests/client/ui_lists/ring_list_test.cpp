/*
 * Exercises a ring list whose records gain and lose objects as it turns, a circular menu turned by
 * touches, and a small angle range type. Ring tests build the view with Make, fill it with
 * InitItem and turn it, either at once through TurnTo or by simulated touches and frames. The
 * callback log in calls tells which items were handed out, while Shown tells which records hold an
 * object. The menu tests read the laid-out children and the clamped turn angle instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ListTwoFixture.h"
#include "client/ui/ScrollRect/AngleBounds.h"
#include "client/ui/ScrollRect/UIAnnular.h"
#include "client/ui/ScrollRect/UIRingWrapContent.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace krel::test {
namespace {

using Ring = UIRingWrapContent;

// A 600 x 600 ring view centred on the screen; item 0 at the top (90 degrees),
// 30 degrees per item, radius 200, four items in the view arc.
class RingListTest : public ListTwoFixture {
public:
    // The fields are set before Activate, so the component starts with its content and template in
    // place. InitItem is left to the tests, which lets one change m_ViewItemNum before any record
    // exists.
    Ring* Make() {
        GameObject* view = MakeView("Ring", 600, 600);
        ring = view->AddComponent<Ring>();
        GameObject* content = Rect("Content", view);
        RT(content)->SetSizeDelta(Vector2(600, 600));
        ring->m_Content = RT(content);
        ring->m_ItemPrefab = MakeTemplate("Item", Vector2(50, 50));
        ring->m_StartAngle = 90;
        ring->m_OneItemAngle = 30;
        ring->m_Radius = 200;
        ring->onInitializeItem = [this](GameObject*, int i) { calls.push_back(i); };
        Activate();
        return ring;
    }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (auto& r : ring->m_kItemList)
            if (r.ItemObj.Get()) out.push_back(r.Index);
        return out;
    }
    // Sets the current and the target angle together, so no easing is left to run, then updates
    // the window without a frame. Negative angles lead to higher indexes: -61 at 30 degrees per
    // item gives index 2.
    void TurnTo(float angle) {
        ring->m_fCurContentAngle = ring->m_fTarContentAngle = angle;
        ring->UpdateItemPostion();
    }

    Ring* ring = nullptr;
    std::vector<int> calls;
};

// Clockwise adds the step to the start angle and contraclockwise subtracts it. Item 1 sits at 90 +
// 30 = 120 degrees, which is (200 cos 120, 200 sin 120) = (-100, 173.205), or at 60 degrees, which
// is (100, 173.205).
TEST_F(RingListTest, ItemsSitOnTheCircleByDirection) {
    Make();
    ring->InitItem(6);
    struct Case {
        Ring::Direction dir;
        int index;
        float x, y;
    };
    for (Case k : {Case{Ring::Direction::clockwise, 0, 0, 200}, Case{Ring::Direction::clockwise, 1, -100, 173.205f},
                   Case{Ring::Direction::contraclockwise, 0, 0, 200},
                   Case{Ring::Direction::contraclockwise, 1, 100, 173.205f}}) {
        ring->m_Direction = k.dir;
        Vector3 p = ring->ItemPosition(k.index);
        EXPECT_NEAR(p.x, k.x, 1e-3) << int(k.dir) << " " << k.index;
        EXPECT_NEAR(p.y, k.y, 1e-3) << int(k.dir) << " " << k.index;
    }
    // The loop above left the direction at contraclockwise. 0 is clockwise, and the objects are
    // checked after ReCreateAll has built them again for it.
    ring->SetDirection(0);
    ring->ReCreateAll();
    GameObject* second = ring->m_kItemList[1].ItemObj.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Item1");
    EXPECT_TRUE(second->activeSelf());
    EXPECT_NEAR(second->transform()->localPosition().x, -100, 1e-3);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3})) << "index 0: records -1 .. 3";
}

TEST_F(RingListTest, TheWindowFollowsTheTurn) {
    Make();
    ring->InitItem(10);
    calls.clear();
    // 100 / 30 = 3.33 gives index 3, and the window runs from one record before it to three after
    // it. Records 2 and 3 keep their objects from InitItem, so the callback runs for 4, 5 and 6
    // alone.
    TurnTo(-100);
    EXPECT_EQ(ring->CurrentIndex(), 3);
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(calls, (std::vector<int>{4, 5, 6})) << "new objects only";
    EXPECT_NEAR(ring->m_Content->rotation().eulerAngles().z, 260, 1e-2);
    // The same turn again changes nothing.
    calls.clear();
    ring->UpdateItemPostion();
    EXPECT_TRUE(calls.empty());

    // Deleting while turned shows the window from index 0 until the turn changes.
    ring->DelItem(0);
    EXPECT_EQ(ring->m_iDataCount, 9);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    // Nine records are left, 0 to 8, so 9 is one past the end; it and -1 must leave the count
    // alone.
    ring->DelItem(9);
    ring->DelItem(-1);
    EXPECT_EQ(ring->m_iDataCount, 9);
    // 101 / 30 is still index 3, but the angle differs from the last one handled, and that is
    // enough to bring the window back.
    TurnTo(-101);
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4, 5, 6}));

    // No step: the ring never leaves index 0.
    ring->m_OneItemAngle = 0;
    ring->m_ItemOffsetAngle = 0;
    TurnTo(-500);
    EXPECT_EQ(ring->CurrentIndex(), 0);
}

TEST_F(RingListTest, NormalModeSpringsBackAndLoopStays) {
    Make();
    ring->InitItem(10);
    // Turned by a drag: from straight above the centre to its right is a quarter turn.
    const Vector2 above = kCentre + Vector2(0, 150);
    Input::BeginTouch(0, above);
    Step(kFrame);
    // One unit further out on the same line from the centre: the drag begins without adding any
    // angle.
    Input::MoveTouch(0, above + Vector2(0, 1));
    Step(kFrame);
    Input::MoveTouch(0, kCentre + Vector2(150, 0));
    Step(kFrame);
    EXPECT_TRUE(ring->m_Dragging);
    EXPECT_NEAR(ring->m_fTarContentAngle, 90, 0.5);
    Step(kFrame, 60);
    EXPECT_GT(ring->m_fCurContentAngle, 80) << "no spring-back while dragging";
    Input::EndTouch(0);
    Step(kFrame, 120);
    EXPECT_FALSE(ring->m_Dragging);
    EXPECT_FLOAT_EQ(ring->m_fCurContentAngle, 0);

    ring->SetShowType(1);
    TurnTo(40);
    Step(kFrame, 120);
    EXPECT_FLOAT_EQ(ring->m_fCurContentAngle, 40);

    // Turned past the end in normal mode, the last item is brought back into the view arc.
    ring->SetShowType(0);
    // Ten items span 300 degrees and the view arc 4 x 30 = 120, so the end position is -(300 -
    // 120) = -180.
    TurnTo(-250);
    Step(kFrame, 200);
    EXPECT_NEAR(ring->m_fCurContentAngle, -180, 0.2) << "10 items over 300 degrees, 120 in view";
    // The way back is the shorter one round the circle: from -400, 140 further on to -540.
    TurnTo(-400);
    Step(kFrame, 200);
    // -540 is the end position -180 less one full turn; going to -180 itself would take 220
    // degrees.
    EXPECT_NEAR(ring->m_fCurContentAngle, -540, 0.2);
}

TEST_F(RingListTest, UpdatingOneRecordAndRemovingWithoutDeleting) {
    Make();
    ring->InitItem(5);
    lua->Set("ring", ring);
    lua->DoString(R"(
        got = {}
        me = {tag = "me"}
        ring.onInitializeItemLuaSelf = me
        ring.onInitializeItemLua = function(self, go, i) got[#got + 1] = tostring(self and self.tag) .. ":" .. i end)");
    calls.clear();
    // The script side counts from 1, so item 1 reaches the callback as index 0. With nil as the
    // second argument the stored function is used; a function given there replaces it for that
    // call.
    lua->DoString("ring:UpdateItemData(1, nil)");
    EXPECT_TRUE(Eval("#got == 1 and got[1] == 'me:0'"));
    EXPECT_TRUE(calls.empty()) << "the native callback is not called";
    lua->DoString("ring:UpdateItemData(2, function(self, go, i) got[#got + 1] = 'fn:' .. i end)");
    lua->DoString("ring:UpdateItemData(9) ring:UpdateItemData(0)");
    EXPECT_TRUE(Eval("#got == 2 and got[2] == 'fn:1'"));
    // Without a self table the slot is still passed, as nil.
    lua->DoString("ring.onInitializeItemLuaSelf = nil ring:UpdateItemData(1)");
    EXPECT_TRUE(Eval("got[3] == 'nil:0'"));

    // A removal without a delete leaves fewer records than the count.
    ring->RemoveItem(1);
    EXPECT_EQ(ring->m_kItemList.size(), 4u);
    EXPECT_EQ(ring->m_iDataCount, 5);
    EXPECT_TRUE(ring->m_kItemList[1].DirtyFlag);
    EXPECT_EQ(ring->m_kItemList[3].Index, 3);
    calls.clear();
    TurnTo(-1);
    // 61 / 30 gives index 2 and asks for records 1 to 5, but the list ends at 3, so the window is
    // cut by the records and not by the count.
    TurnTo(-61);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3}));
    ring->AddItem();
    EXPECT_EQ(ring->m_kItemList.back().Index, 5) << "numbered by the count";
    ring->ClearItems();
    EXPECT_TRUE(ring->m_kItemList.empty());
    EXPECT_EQ(ring->m_iDataCount, 6);
    Step(kFrame);
    EXPECT_EQ(ring->m_Content->childCount(), 0) << "objects are destroyed, not pooled";
}

TEST_F(RingListTest, AnEmptyViewArcShowsNothing) {
    Make();
    // With no item in the arc no bound is set up, and the frames below must run with m_ViewBound
    // empty.
    ring->m_ViewItemNum = 0;
    ring->InitItem(5);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(ring->m_ViewBound.has_value());
    Step(kFrame, 5);
    EXPECT_TRUE(ring->IsActive());
}

TEST_F(RingListTest, ACallbackThatChangesTheRecordsIsSafe) {
    Make();
    int grown = 0;
    ring->onInitializeItem = [&](GameObject*, int) {
        if (grown++ < 20) ring->AddItem();  // may move every record
    };
    ring->InitItem(3);
    EXPECT_GT(ring->m_iDataCount, 3);
    ring->onInitializeItem = [&](GameObject*, int i) {
        if (i == 2) ring->DelItem(0);
    };
    // The count is one above the list from here on. DelItem in the callback lowers both together,
    // so the final check holds however often the callback ran.
    ring->RemoveItem(0);  // marks the later records dirty
    TurnTo(-31);
    TurnTo(-1);
    EXPECT_EQ(int(ring->m_kItemList.size()), ring->m_iDataCount - 1);
    ring->onInitializeItem = nullptr;
}

// SetMin and SetMax shift the whole range and keep its extents: 10 .. 70 becomes 0 .. 60, then 40
// .. 100. SetSize changes the extents alone, so size and ends agree again only after SetMinMax,
// which derives both from the ends: (0 + 30) / 2 = 15.
TEST(AngleBoundsTest, EndsFollowTheirSetters) {
    AngleBounds b(10, 70);
    EXPECT_FLOAT_EQ(b.extents(), 30);
    EXPECT_FLOAT_EQ(b.center(), 40);
    b.SetMin(0);
    EXPECT_FLOAT_EQ(b.max(), 60);
    b.SetMax(100);
    EXPECT_FLOAT_EQ(b.min(), 40);
    b.SetSize(20);
    EXPECT_FLOAT_EQ(b.extents(), 10);
    EXPECT_FLOAT_EQ(b.min(), 40) << "the ends stay";
    EXPECT_FLOAT_EQ(b.max(), 100);
    b.SetMinMax(0, 30);
    EXPECT_EQ(b.ToString(), "AngleBounds: center[15],extents[15],min[0],max[30]");
    AngleBounds none;
    EXPECT_FLOAT_EQ(none.size(), 0);
}

// A menu of 10 items, 45 degrees apart, 6 visible, turned by drags inside the band 50 .. 300.
class AnnularTest : public ListTwoFixture {
public:
    // The drag area is an object of its own beside the root that holds the items. The frame after
    // Activate belongs to the set-up, since tests read the children right away.
    UIAnnular* Make(float angle = 45) {
        GameObject* drag = MakeView("DragRoot", 800, 800);
        drag->AddComponent<EventTrigger>();
        GameObject* root = Rect("Root", Holder());
        GameObject* item = MakeTemplate("Item", Vector2(50, 50));
        Rect("Face", item);
        menu = Holder()->AddComponent<UIAnnular>();
        menu->dragRoot = drag;
        menu->rootGo = root;
        menu->itemGo = item;
        menu->Radius = 200;
        menu->angle = angle;
        menu->angle1 = 10;
        menu->data_count = 10;
        menu->view_count = 6;
        menu->rang = Vector2(50, 300);
        menu->child_root_name = "Face";
        Activate();
        Step(kFrame);
        return menu;
    }
    int ActiveItems() const {
        int n = 0;
        Transform* root = menu->rootGo->transform();
        for (int i = 0; i < root->childCount(); ++i) n += root->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    UIAnnular* menu = nullptr;
};

TEST_F(AnnularTest, LaysOutOneTurnAndStaysWithinItsBounds) {
    Make();
    EXPECT_EQ(menu->rootGo->transform()->childCount(), 8) << "C = 8 steps round the circle";
    EXPECT_EQ(ActiveItems(), 8);
    // Item 0 takes the last step: 45 x 7 + 10 degrees.
    auto* first = dynamic_cast<RectTransform*>(menu->rootGo->transform()->GetChild(0));
    const float phi = (45 * 7 + 10) * Mathf::Deg2Rad;
    EXPECT_NEAR(first->anchoredPosition().x, 200 * std::cos(phi), 1e-3);
    EXPECT_NEAR(first->anchoredPosition().y, 200 * std::sin(phi), 1e-3);
    EXPECT_NEAR(first->localRotation().eulerAngles().z, 45 * 7 - 90 + 10, 1e-2);
    EXPECT_NEAR(first->Find("Face")->rotation().eulerAngles().z, 0, 1e-2) << "the face stays upright";

    // A drag begun inside the band turns the menu, within angle1 .. angle1 + 180.
    const Vector2 inBand = kCentre + Vector2(100, 0);
    // The press lies 100 from the centre, between 50 and 300, so it counts. Moving down raises the
    // angle until it stops at 10 + 180 = 190; moving up stops it at 10.
    Input::BeginTouch(0, inBand);
    Step(kFrame);
    Input::MoveTouch(0, inBand + Vector2(0, -1));
    Step(kFrame);
    Input::MoveTouch(0, inBand + Vector2(0, -1000));
    Step(kFrame);
    EXPECT_TRUE(menu->IsDragging());
    EXPECT_FLOAT_EQ(menu->ChangeAngle(), 190);
    Input::MoveTouch(0, inBand + Vector2(0, 2000));
    Step(kFrame);
    EXPECT_FLOAT_EQ(menu->ChangeAngle(), 10);
    Input::EndTouch(0);
    Step(kFrame);
    EXPECT_FALSE(menu->IsDragging());

    // Begun outside the band (at the centre): nothing turns.
    Input::BeginTouch(0, kCentre);
    Step(kFrame);
    Input::MoveTouch(0, kCentre + Vector2(0, -1));
    Step(kFrame);
    Input::MoveTouch(0, kCentre + Vector2(0, -200));
    Step(kFrame);
    EXPECT_FALSE(menu->DragSucceeded());
    EXPECT_FLOAT_EQ(menu->ChangeAngle(), 10);
    Input::EndTouch(0);
    Step(kFrame);

    menu->ChangeDataCount(3);
    EXPECT_EQ(ActiveItems(), 3);
}

// A step of zero cannot divide the circle, and a negative one gives no number of places either, so
// the root must stay without children.
TEST_F(AnnularTest, NoStepLaysNothingOut) {
    Make(0);
    EXPECT_EQ(menu->rootGo->transform()->childCount(), 0);
    menu->angle = -30;
    menu->ChangeDataCount(4);
    EXPECT_EQ(menu->rootGo->transform()->childCount(), 0);
}

}  // namespace
}  // namespace krel::test

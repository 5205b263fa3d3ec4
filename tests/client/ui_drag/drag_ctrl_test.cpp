// Viewport drags that sweep the scene, list items that drag or scroll, and the return-to-start drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DragFixture.h"
#include "client/ui/BaseWidget/MyDragObject.h"
#include "client/ui/BaseWidget/UIDragCtrl.h"
#include "client/ui/BaseWidget/UI_ScrollItemDragCtrl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using engine::lua::LuaValue;

namespace krel::test {
namespace {

// Puts three drag components through finger gestures and hand-made pointer events, and checks
// which callbacks fire, in what order, and where the rectangle ends up. The viewport tests look
// down on boxes in a scene, so a finger position on the screen stands for a point on the ground
// that a ray can hit. The list tests put a recording scroll view behind the item, which shows who
// received each drag. The last group covers an object that reports its release and goes back to
// its start. The layer numbers here keep the boxes to be found apart from the one to be ignored.
constexpr int kSweep = 8, kOther = 9;

class ViewportDragTest : public DragFixture {
protected:
    // The camera sits 10 above the origin and looks straight down, so world x runs across the
    // screen and the origin falls on its centre, where the item lies. The item stays inactive
    // until its fields and callbacks are set, so the control first becomes active with its setup
    // complete.
    void SetUp() override {
        DragFixture::SetUp();
        LayerMask::SetLayerName(kSweep, "Sweep");
        auto* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        cam = camGo->AddComponent<Camera>();
        camGo->transform()->SetPosition(Vector3(0, 10, 0));
        camGo->transform()->SetRotation(Quaternion::Euler(Vector3(90, 0, 0)));
        a = Box("A", Vector3(2, 0, 0), kSweep);
        b = Box("B", Vector3(4, 0, 0), kSweep);
        // Above A, on a layer the sweep does not look at.
        Box("Other", Vector3(2, 1, 0), kOther);
        GameObject* item = Rect("Item", {0, 0}, {100, 100});
        item->SetActive(false);
        ctrl = item->AddComponent<UIDragCtrl>();
        // The mask has one bit per layer, here bit 8, or 256. The box on layer 9 is nearer the
        // camera than A and would be hit first if its bit were set too.
        ctrl->SweepLayer.value = 1 << kSweep;
        ctrl->Viewport = CanvasRect();
        ctrl->FstParam = LuaValue(7);
        ctrl->OnSweepObject = [this](const LuaValue& p, Transform* t) {
            EXPECT_EQ(p.ToNumber(), 7);
            swept.push_back(t ? t->gameObject()->name() : "nothing");
        };
        ctrl->OnDragBegin = [this](const LuaValue& p) { calls += "begin:" + std::to_string(int(p.ToNumber())) + " "; };
        ctrl->OnDragEnd = [this](const LuaValue& p) { calls += "end:" + std::to_string(int(p.ToNumber())) + " "; };
        item->SetActive(true);
    }
    // Each box is 1 wide, so A covers x from 1.5 to 2.5 and B from 3.5 to 4.5. Points at 0 and 6
    // hit neither.
    Transform* Box(const char* name, Vector3 at, int layer) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(1, 0.5f, 1));
        go->SetLayer(layer);
        return go->transform();
    }
    // Gives the screen point above ground position x, so gestures can be written in world units.
    // It uses cam directly and so still works after the camera object is made inactive.
    Vector2 Over(float x) const {
        const Vector3 s = cam->WorldToScreenPoint(Vector3(x, 0, 0));
        return Vector2(s.x, s.y);
    }
    Camera* cam = nullptr;
    Transform* a = nullptr;
    Transform* b = nullptr;
    UIDragCtrl* ctrl = nullptr;
    std::vector<std::string> swept;
    std::string calls;
};

TEST_F(ViewportDragTest, SweepingReportsEachNewObjectUnderTheFingerAndTheRectangleFollows) {
    EXPECT_EQ(ctrl->SceneCamera(), cam) << "no game manager: the main camera";
    Down(Over(0));
    MoveTo(Over(2));  // the drag begins here
    const Vector2 began = Over(2);
    // 2.2 is still over A, so this move must add no second report. Only a change of object is
    // reported, including the change to nothing at 6.
    MoveTo(Over(2.2f));
    MoveTo(Over(4));
    MoveTo(Over(6));
    const Vector2 last = Over(6);
    EXPECT_EQ(swept, (std::vector<std::string>{"A", "B", "nothing"}));
    // The canvas is as large as the screen in units, so the rectangle moves exactly as far as the
    // finger. The distance counts from where the drag began, not from where the finger went down.
    const Vector2 moved = RT(ctrl->gameObject())->anchoredPosition() - ctrl->BeginPosition;
    EXPECT_NEAR(moved.x, last.x - began.x, 1e-3f);
    EXPECT_NEAR(moved.y, last.y - began.y, 1e-3f);
    Up();
    EXPECT_EQ(calls, "begin:7 end:7 ");

    // A drag that ended over B forgets it: the next one reports B again.
    swept.clear();
    // The last drag carried the item away. Without putting it back, the press at the screen's
    // centre would miss it and no drag would begin.
    RT(ctrl->gameObject())->SetAnchoredPosition(Vector2::zero);
    Swipe(Over(0), {Over(4), Over(4.1f)});
    RT(ctrl->gameObject())->SetAnchoredPosition(Vector2::zero);
    Swipe(Over(0), {Over(4)});
    EXPECT_EQ(swept, (std::vector<std::string>{"B", "B"}));
}

TEST_F(ViewportDragTest, AnInactiveControlNeitherMovesNorReportsAndNoCameraOnlyStopsTheSweep) {
    ctrl->isActive = false;
    const Vector2 start = RT(ctrl->gameObject())->anchoredPosition();
    Swipe(Over(0), {Over(2), Over(4)});
    EXPECT_TRUE(swept.empty());
    EXPECT_EQ(calls, "");
    EXPECT_EQ(RT(ctrl->gameObject())->anchoredPosition(), start);

    ctrl->isActive = true;
    // The control keeps the camera it found, so the stored one is cleared as well as making the
    // camera object inactive. Otherwise the sweep would go on with it.
    ctrl->_sceneCam = nullptr;
    cam->gameObject()->SetActive(false);
    Swipe(Over(0), {Over(2), Over(4)});
    EXPECT_TRUE(swept.empty());
    EXPECT_NE(RT(ctrl->gameObject())->anchoredPosition(), start) << "the rectangle still follows";
    EXPECT_EQ(calls, "begin:7 end:7 ");
}

// Records what the list is handed.
class ListProbe : public ScrollRect {
public:
    // None of these overrides calls the base class, so the list never scrolls and any movement of
    // a cell comes from the cell's own control.
    void OnBeginDrag(PointerEventData&) override { log += "begin "; }
    void OnDrag(PointerEventData&) override { log += "drag "; }
    void OnEndDrag(PointerEventData&) override { log += "end "; }
    std::string log;
};

class ListItemDragTest : public DragFixture {};

TEST_F(ListItemDragTest, TheFirstMovementChoosesBetweenDraggingTheItemAndScrollingTheList) {
    struct Case {
        Vector2 first;
        bool item;
    };
    // A first movement that is mostly vertical takes the item, whatever its sign or size: 3 across
    // and 10 up does, and so do -3, -10 and 0.01, 0.04. With 10 across and 3 up the list scrolls,
    // and so it does when there is no movement at all.
    for (const Case& c : {Case{{3, 10}, true}, Case{{10, 3}, false}, Case{{0.01f, 0.04f}, true},
                          Case{{0, 0}, false}, Case{{-3, -10}, true}}) {
        GameObject* list = Rect("List", {0, 0}, {600, 600});
        auto* probe = list->AddComponent<ListProbe>();
        GameObject* go = Rect("Cell", {0, 0}, {100, 100}, list);
        auto* item = go->AddComponent<UI_ScrollItemDragCtrl>();
        item->Viewport = CanvasRect();
        item->scrollRect = probe;
        std::string calls;
        item->OnDragBegin = [&](const LuaValue&) { calls += "begin "; };
        item->OnDragging = [&](const LuaValue&) { calls += "dragging "; };
        item->OnDragEnd = [&](const LuaValue&) { calls += "end "; };
        PointerEventData e;
        e.position = Screen({0, 0});
        e.delta = c.first;
        // The handlers are called directly, so delta is exactly the value in the table and not one
        // worked out from touch positions.
        item->OnBeginDrag(e);
        EXPECT_EQ(item->isDragItem, c.item) << c.first.x << "," << c.first.y;
        e.position = Screen({0, 50});
        item->OnDrag(e);
        item->OnEndDrag(e);
        EXPECT_EQ(calls, c.item ? "begin dragging end " : "begin end ") << c.first.x << "," << c.first.y;
        // The list hears the beginning and the end either way. Only the drag between them depends
        // on the choice, so its begin and end stay paired.
        EXPECT_EQ(probe->log, c.item ? "begin end " : "begin drag end ");
        EXPECT_EQ(RT(go)->anchoredPosition(), c.item ? Vector2(0, 50) : Vector2(0, 0));
        // The callbacks hold references to this pass's calls, so the cell has to go before that
        // string does. It also clears the canvas for the next case.
        Object::DestroyImmediate(list);
    }
}

TEST_F(ListItemDragTest, DisablingMidDragEndsItWithTheStoredEvent) {
    GameObject* list = Rect("List", {0, 0}, {600, 600});
    auto* probe = list->AddComponent<ListProbe>();
    auto* item = Rect("Cell", {0, 0}, {100, 100}, list)->AddComponent<UI_ScrollItemDragCtrl>();
    item->Viewport = CanvasRect();
    item->scrollRect = probe;
    int ends = 0;
    item->OnDragEnd = [&](const LuaValue&) { ++ends; };
    Down(Screen({0, 0}));
    // 5 across and 20 up is mostly vertical, so the item is dragged. That is why the list's log
    // below has no drag in it.
    MoveTo(Screen({5, 20}));
    MoveTo(Screen({5, 40}));
    ASSERT_TRUE(item->_eventData.has_value());
    // Disabling has to finish the drag itself, for the item and the list, because the release no
    // longer reaches the control. Clearing the stored event keeps the end from being sent twice.
    item->SetEnabled(false);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(probe->log, "begin end ");
    EXPECT_FALSE(item->_eventData.has_value());
    Up();
    EXPECT_EQ(ends, 1) << "the release reaches no disabled control";
}

class MyDragObjectTest : public DragFixture {
protected:
    MyDragObject* Make() {
        GameObject* go = Rect("Drag", {0, 0}, {100, 100});
        // A press handler on the object makes it the press target, so it sees the pointer up.
        go->AddComponent<Button>();
        return go->AddComponent<MyDragObject>();
    }
};

TEST_F(MyDragObjectTest, AMouseUpCallbackKeepsTheDestroyCallbackFromFiringInTheSameGesture) {
    for (bool mouseUp : {true, false}) {
        MyDragObject* drag = Make();
        std::string calls;
        drag->DestroyFunc = [&](const LuaValue& a, const LuaValue& b) {
            calls += "destroy:" + std::to_string(int(a.ToNumber() + b.ToNumber())) + " ";
        };
        drag->DestroyFuncParam1 = LuaValue(1);
        drag->DestroyFuncParam2 = LuaValue(2);
        // Only the first pass sets this callback. With it the release reports "up", without it the
        // destroy callback runs and gets 1 and 2, written as their sum 3.
        if (mouseUp) drag->MouseUpFunc = [&](const LuaValue&) { calls += "up "; };
        // Nothing puts it back: each gesture starts over it again.
        auto gesture = [&] {
            // The press lands on the canvas centre, so an object left 40 to the right by the last
            // gesture might not be under it.
            drag->transform()->SetLocalPosition(Vector3::zero);
            Swipe(Screen({0, 0}), {Screen({20, 0}), Screen({40, 0})});
        };
        gesture();
        EXPECT_EQ(calls, mouseUp ? "up " : "destroy:3 ");
        gesture();
        EXPECT_EQ(calls, mouseUp ? "up " : "destroy:3 ") << "at most once until enabled again";
        // Switching off and on arms the callbacks again: the first gesture reports, the second
        // stays silent, and the third reports once more.
        drag->SetEnabled(false);
        drag->SetEnabled(true);
        gesture();
        EXPECT_EQ(calls, mouseUp ? "up up " : "destroy:3 destroy:3 ");
        Object::DestroyImmediate(drag->gameObject());
    }
}

TEST_F(MyDragObjectTest, TheObjectRisesWhileDraggedAndReturnsToItsStartAfterReportingWhereItWas) {
    MyDragObject* drag = Make();
    Transform* t = drag->transform();
    t->SetLocalPosition(Vector3(10, 5, 0));
    std::vector<Vector3> ups;
    drag->DragUpFunc = [&](Vector3 p) { ups.push_back(p); };
    int started = 0;
    drag->StartDragFunc = [&](const LuaValue&) { ++started; };
    Down(Screen({10, 5}));
    MoveTo(Screen({25, 5}));  // begins and moves 15 to the right (screen scales 0 count as 1)
    EXPECT_EQ(started, 1);
    EXPECT_EQ(t->localPosition(), Vector3(25, 60, 0));
    // currPos is taken before the lift: x has moved from 10 to 25 but y is still 5, while the
    // object already stands at 60. The next move adds 10 to x and finds the lifted y, which gives
    // 35, 60.
    EXPECT_EQ(drag->currPos, Vector3(25, 5, 0));
    MoveTo(Screen({35, 5}));
    EXPECT_EQ(drag->currPos, Vector3(35, 60, 0));
    Up();
    ASSERT_EQ(ups.size(), 1u);
    // The release hands over the last dragged position, not the start the object returns to. A
    // handler that read the object's position afterwards would get 10, 5.
    EXPECT_EQ(ups[0], Vector3(35, 60, 0));
    EXPECT_EQ(t->localPosition(), Vector3(10, 5, 0));
    EXPECT_EQ(drag->startPos, Vector3(10, 5, 0));
}

}  // namespace
}  // namespace krel::test

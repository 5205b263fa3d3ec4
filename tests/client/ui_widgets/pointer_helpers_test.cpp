// Pointer helpers on injected pointers and the virtual clock: forwarding, passing through, the enter/exit/up
// reporter, hit-area filters, the one-action reporter and the invisible block.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/scene/Gestry/GYLongPressRecognizer.h"
#include "client/scene/Gestry/Gestry.h"
#include "client/ui/BaseWidget/EventForward.h"
#include "client/ui/BaseWidget/EventPass.h"
#include "client/ui/BaseWidget/IrregularButton.h"
#include "client/ui/BaseWidget/LongPressEventTrigger.h"
#include "client/ui/BaseWidget/NoDrawBlock.h"
#include "client/ui/BaseWidget/TouchActionCtrl.h"
#include "client/ui/BaseWidget/UIEvent.h"
#include "client/ui/UITools.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/VertexHelper.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Counts clicks, noting whether each came as a passed event.
class Clicks : public Behaviour, public IPointerClickHandler {
public:
    int n = 0;
    int passed = 0;
    void OnPointerClick(PointerEventData&) override {
        ++n;
        // The flag is read inside the handler because it is set only while the passed click runs.
        // The bool adds 0 or 1, so passed never exceeds n.
        passed += UITools::IsPassedEvent;
    }
};

class PointerHelpersTest : public krel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The flag is static and outlives a test, so it is cleared both before and after; a
        // leftover true would make an ordinary click count as passed.
        UITools::IsPassedEvent = false;
    }
    void TearDown() override {
        UITools::IsPassedEvent = false;
        UiFixture::TearDown();
    }
    // Press and release get a frame each, so the event system sees a finger go down and then come
    // up at the same point.
    void TapAt(Vector2 p) {
        Input::BeginTouch(0, p);
        Step();
        Input::EndTouch(0);
        Step();
    }
    static PointerEventData At(Vector2 p) {
        PointerEventData d;
        d.position = p;
        return d;
    }
};

}  // namespace

TEST_F(PointerHelpersTest, ForwardedLongPressNeedsItsPressTime) {
    struct Case {
        double hold;
        bool always;
        bool succeeds;
    };
    // 0.35 s is the shortest hold that succeeds and 0.34 s just fails. The third case repeats the
    // success with the forwarder set to stay armed.
    for (const Case& c : {Case{0.34, false, false}, Case{0.35, false, true}, Case{0.35, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.hold << (c.always ? " always" : ""));
        auto* target = GameObject::Create("Target");
        auto* trigger = target->AddComponent<LongPressEventTrigger>();
        int downs = 0, ups = 0, presses = 0, successes = 0;
        trigger->OnDown.Add([&] { ++downs; });
        trigger->OnUp.Add([&] { ++ups; });
        trigger->OnPress.Add([&] { ++presses; });
        auto* fwd = GameObject::Create("Guide")->AddComponent<EventForward>();
        fwd->EventType = EventForward::ForwardType::LongPress;
        fwd->AlwaydForward = c.always;
        fwd->Target = target;
        fwd->SuccessAction = [&] { ++successes; };
        // Moves the clock on before the press. Time counted from the trigger's creation would make
        // the short case 0.125 + 0.34 = 0.465 s, long enough to succeed by mistake.
        Step(0.125);
        PointerEventData e;
        fwd->OnPointerDown(e);
        EXPECT_EQ(downs, 1);
        EXPECT_TRUE(trigger->isPointDown);
        Step(c.hold);
        fwd->OnPointerUp(e);
        EXPECT_EQ(successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(ups, c.succeeds ? 1 : 0) << "a short hold cancels the press silently";
        EXPECT_FALSE(trigger->isPointDown);
        // A one-time forwarder lets go of its target and action on success. After a failure it
        // keeps both, so the user can try again, and with AlwaydForward it keeps them in either
        // case.
        EXPECT_EQ(fwd->Target.Get() != nullptr, !c.succeeds || c.always);
        EXPECT_EQ(bool(fwd->SuccessAction), !c.succeeds || c.always);
        // The actions capture this round's counters by reference, so the objects holding them are
        // destroyed before those counters go out of scope.
        Object::DestroyImmediate(fwd->gameObject());
        Object::DestroyImmediate(target);
    }
}

TEST_F(PointerHelpersTest, ForwardedClickSucceedsOnlyWhereTheTargetHandlesIt) {
    auto* fwd = GameObject::Create("Guide")->AddComponent<EventForward>();
    int successes = 0;
    auto* plain = GameObject::Create("Plain");
    auto* parent = GameObject::Create("Parent");
    auto* parentClicks = parent->AddComponent<Clicks>();
    // The handler sits on the parent, so a forwarder that let the event bubble up would count a
    // click there.
    plain->transform()->SetParent(parent->transform(), false);
    fwd->Target = plain;
    fwd->SuccessAction = [&] { ++successes; };
    PointerEventData e;
    fwd->OnPointerClick(e);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(parentClicks->n, 0) << "forwarded to the target itself, not its parents";
    // Nothing handled the click, so the forwarder stays armed and its success action is still
    // there for the next target.
    EXPECT_EQ(fwd->Target.Get(), plain);

    auto* button = GameObject::Create("Button");
    auto* clicks = button->AddComponent<Clicks>();
    fwd->Target = button;
    fwd->OnPointerClick(e);
    EXPECT_EQ(clicks->n, 1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(fwd->Target.Get(), nullptr);
    fwd->OnPointerClick(e);  // disarmed
    EXPECT_EQ(clicks->n, 1);

    // A trigger target takes the click as its press; a success action may arm the forwarder again.
    auto* held = GameObject::Create("Held");
    int presses = 0;
    held->AddComponent<LongPressEventTrigger>()->OnPress.Add([&] { ++presses; });
    fwd->EventType = EventForward::ForwardType::LongClick;
    fwd->Target = held;
    // Assigned again because the success above cleared it. The forwarder has to disarm before it
    // calls the action: clearing Target afterwards would wipe the one set in here.
    fwd->SuccessAction = [&] {
        ++successes;
        fwd->Target = held;
    };
    fwd->OnPointerClick(e);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(fwd->Target.Get(), held) << "re-armed from inside its own success";
}

TEST_F(PointerHelpersTest, PassGivesTheButtonUnderneathOneClickAndStopsThere) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* c = MakeCanvas("Canvas");
    // Three images share one centre, each smaller and added later than the one before, so the
    // order from the top is Over, Button, Below. The tap at (540, 960) is that centre and lies on
    // all three.
    Image* below = MakeImage("Below", c->gameObject(), Vector2(0, 0), Vector2(300, 300));
    auto* belowClicks = below->gameObject()->AddComponent<Clicks>();
    Image* button = MakeImage("Button", c->gameObject(), Vector2(0, 0), Vector2(200, 200));
    auto* buttonClicks = button->gameObject()->AddComponent<Clicks>();
    Image* over = MakeImage("Over", c->gameObject(), Vector2(0, 0), Vector2(100, 100));
    auto* pass = over->gameObject()->AddComponent<EventPass>();
    Canvas::ForceUpdateCanvases();
    TapAt(Vector2(540, 960));
    EXPECT_EQ(buttonClicks->n, 1);
    EXPECT_EQ(buttonClicks->passed, 1) << "IsPassedEvent is set while the passed click runs";
    // The pass ends at the first graphic that takes rays, so one tap cannot press two stacked
    // buttons.
    EXPECT_EQ(belowClicks->n, 0);
    EXPECT_FALSE(UITools::IsPassedEvent);

    // A hit without a ray-taking graphic (a scene object from a physics cast) does not stop the pass.
    auto* scene = GameObject::Create("SceneThing");
    auto* sceneClicks = scene->AddComponent<Clicks>();
    // A list made by hand in hit order replaces a raycast, which makes it possible to put a scene
    // object between two images.
    std::vector<RaycastResult> hits(4);
    hits[0].gameObject = over->gameObject();
    hits[1].gameObject = scene;
    hits[2].gameObject = button->gameObject();
    hits[3].gameObject = below->gameObject();
    PointerEventData e = At(Vector2(540, 960));
    // The scene object gets the click and the pass goes on to the button, where it stops before
    // Below.
    pass->Pass<IPointerClickHandler>(e, &IPointerClickHandler::OnPointerClick, &hits);
    EXPECT_EQ(sceneClicks->n, 1);
    EXPECT_EQ(buttonClicks->n, 2);
    EXPECT_EQ(belowClicks->n, 0);
    // Entries before its own are not passed to.
    std::rotate(hits.begin(), hits.begin() + 2, hits.end());  // button, below, over, scene
    pass->Pass<IPointerClickHandler>(e, &IPointerClickHandler::OnPointerClick, &hits);
    // Over now comes third, so just the scene object is left behind it; the button and Below stand
    // before it and get nothing.
    EXPECT_EQ(buttonClicks->n, 2);
    EXPECT_EQ(sceneClicks->n, 2);

    // During a drag the click is off; the end of the drag turns it back on.
    pass->enableBeginDrag = pass->enableEndDrag = true;
    pass->OnBeginDrag(e);
    EXPECT_FALSE(pass->enablePointerClick);
    pass->OnPointerClick(e);
    EXPECT_EQ(buttonClicks->n, 2);
    pass->OnEndDrag(e);
    EXPECT_TRUE(pass->enablePointerClick);
}

TEST_F(PointerHelpersTest, PrintPathLogsTheObjectsPathFromItsRoot) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    auto* cc = GameObject::Create("C");
    b->transform()->SetParent(a->transform(), false);
    cc->transform()->SetParent(b->transform(), false);
    EventPass::PrintPath(cc);
    // A null object has to be tolerated and must not disturb the path already logged.
    EventPass::PrintPath(nullptr);
    EXPECT_TRUE(log->Has("===> path A/B/C"));
}

TEST_F(PointerHelpersTest, CircleAndPolygonHitAreas) {
    Canvas* c = MakeCanvas("Canvas");
    auto* go = Rect("Round", c->gameObject());
    RT(go)->SetSizeDelta(Vector2(200, 200));
    auto* round = go->AddComponent<IrregularButton>();
    round->Shape = IrregularButton::IrregularType::Circle;
    round->radius = 50;
    // The circle's centre is at (540, 960) on screen, so 590 is exactly 50 away and still counts,
    // while 590.1 is just outside. The third point lies 50 below the centre.
    EXPECT_TRUE(round->IsRaycastLocationValid(Vector2(590, 960), nullptr));
    EXPECT_FALSE(round->IsRaycastLocationValid(Vector2(590.1f, 960), nullptr));
    EXPECT_TRUE(round->IsRaycastLocationValid(Vector2(540, 910), nullptr));

    auto* polyGo = Rect("Poly", c->gameObject());
    RT(polyGo)->SetSizeDelta(Vector2(200, 200));
    auto* poly = polyGo->AddComponent<IrregularButton>();
    EXPECT_FALSE(poly->IsRaycastLocationValid(Vector2(540, 960), nullptr)) << "no collider: nothing hits";
    auto* bare = Rect("Bare", c->gameObject())->AddComponent<IrregularButton>();
    auto* collider = bare->gameObject()->AddComponent<PolygonCollider2D>();
    // The points are relative to the object's centre at (540, 960), so the square covers 520 to
    // 560 across and 940 to 980 up. (545, 965) is inside it and (600, 960) is not.
    collider->SetPoints({{-20, -20}, {-20, 20}, {20, 20}, {20, -20}});
    EXPECT_TRUE(bare->IsRaycastLocationValid(Vector2(545, 965), nullptr));
    EXPECT_FALSE(bare->IsRaycastLocationValid(Vector2(600, 960), nullptr));

    // As a filter of the raycaster: the image's corner outside the circle is not hit.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    // The raycaster finds graphics, so the object needs one before its hit area can act as a
    // filter.
    go->AddComponent<Image>();
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> hits;
    // 90 right and 90 up of the centre is still inside the 200 by 200 image, whose half size is
    // 100, but about 127 from the centre and so outside the circle of 50.
    EventSystem::current()->RaycastAll(At(Vector2(630, 1050)), hits);
    EXPECT_TRUE(std::none_of(hits.begin(), hits.end(), [&](auto& h) { return h.gameObject.Get() == go; }));
    hits.clear();
    EventSystem::current()->RaycastAll(At(Vector2(550, 960)), hits);
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](auto& h) { return h.gameObject.Get() == go; }));
}

TEST_F(PointerHelpersTest, TouchReporterSkipsMultiTouchAndDoubleTapsAndHoldsItsRecognizerWhileEnabled) {
    auto* ctl = GameObject::Create("Touch")->AddComponent<TouchActionCtrl>();
    int enter = 0, exit = 0, up = 0;
    ctl->OnTouchEnter = [&] { ++enter; };
    ctl->OnTouchExit = [&] { ++exit; };
    ctl->OnTouchUp = [&] { ++up; };
    PointerEventData e;
    ctl->OnPointerEnter(e);
    ctl->OnPointerExit(e);
    e.clickCount = 1;
    ctl->OnPointerUp(e);
    EXPECT_EQ(enter + exit + up, 3);
    // From the second click on, the up event is dropped, so a double tap reports one up.
    e.clickCount = 2;
    ctl->OnPointerUp(e);
    EXPECT_EQ(up, 1) << "a double tap's second up is not reported";
    Input::BeginTouch(0, Vector2(10, 10));
    // With two fingers down, enter and exit must be ignored and the counts stay at 1. The step
    // lets the input register both touches before the handlers run.
    Input::BeginTouch(1, Vector2(20, 20));
    Step();
    ctl->OnPointerEnter(e);
    ctl->OnPointerExit(e);
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(exit, 1);

    // Looks the recognizer up afresh on each call, so it reflects the shared Gestry list after
    // each enable and disable.
    auto registered = [&] {
        const auto& list = Gestry::instance()->gestureRecognizers();
        return std::find(list.begin(), list.end(), ctl->_pressRecognizer) != list.end();
    };
    ASSERT_NE(ctl->_pressRecognizer, nullptr);
    EXPECT_FLOAT_EQ(ctl->_pressRecognizer->minimumPressDuration, 1.0f);
    EXPECT_TRUE(registered());
    // Gestry is shared, so a recognizer left in its list would go on reporting for a disabled
    // component. The same recognizer is put back on enable.
    ctl->SetEnabled(false);
    EXPECT_FALSE(registered());
    ctl->SetEnabled(true);
    EXPECT_TRUE(registered());
    // Valid only for a gesture that began over an element named like this object.
    GYLongPressRecognizer r;
    r.isOnQUIX = true;
    // A different object that merely has the same name, which shows that the comparison is by name
    // and not by identity.
    r.isOnQUIX_Obj = GameObject::Create("Touch");
    EXPECT_TRUE(ctl->IsTouchValid(r));
    r.isOnQUIX_Obj = GameObject::Create("Other");
    EXPECT_FALSE(ctl->IsTouchValid(r));
}

TEST_F(PointerHelpersTest, OneActionReporterFiresForItsTypeOnly) {
    auto* ev = GameObject::Create("Ev")->AddComponent<UIEvent>();
    int fired = 0;
    ev->OnEvent = [&] { ++fired; };
    PointerEventData e;
    ev->OnPointerClick(e);
    ev->OnDrag(e);
    EXPECT_EQ(fired, 0) << "None never fires";
    // Type 1 listens for clicks, so of the two events just the click fires.
    ev->SetListenType(1);
    ev->OnPointerClick(e);
    ev->OnDrag(e);
    EXPECT_EQ(fired, 1);
    // Type 2 listens for drags: the click is ignored, while the drag and the direct _Call(2) fire
    // once each, taking the count from 1 to 3.
    ev->SetListenType(2);
    ev->OnPointerClick(e);
    ev->OnDrag(e);
    ev->_Call(2);
    EXPECT_EQ(fired, 3);
}

TEST_F(PointerHelpersTest, InvisibleBlockMakesNoVerticesYetKeepsTheClickFromTheButtonBelow) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* c = MakeCanvas("Canvas");
    Image* button = MakeImage("Button", c->gameObject(), Vector2(0, 0), Vector2(200, 200));
    auto* clicks = button->gameObject()->AddComponent<Clicks>();
    // Added after the button and so lying above it, with half its size: it covers 50 to each side
    // of the centre where the button covers 100.
    auto* blockGo = Rect("Block", c->gameObject());
    RT(blockGo)->SetSizeDelta(Vector2(100, 100));
    auto* block = blockGo->AddComponent<NoDrawBlock>();
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(block->maskable());
    // There is nothing to draw, yet the block still has to be hit by the pointer, as the tap at
    // the centre shows.
    EXPECT_EQ(block->UpdatedMesh().vertices.size(), 0u);
    TapAt(Vector2(540, 960));
    EXPECT_EQ(clicks->n, 0);
    // 80 to the right is past the block's edge at 50 but within the button's at 100, so the click
    // gets through.
    TapAt(Vector2(540 + 80, 960));  // beside the block, on the button
    EXPECT_EQ(clicks->n, 1);
}

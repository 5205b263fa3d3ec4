/*
 * Sends touches and mouse input through a whole frame and checks which handlers hear them, and in
 * what order. A tap is a press and a release in separate frames; the event system casts at that
 * point, takes the topmost target and looks for a handler from there up the parents. Small
 * recording handlers write what they hear into strings, so one comparison covers which events
 * came, how often and in which order. Sorting, drag thresholds, handlers that throw, switched-off
 * parts and text input are covered the same way.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using krel::test::UiFixture;

namespace {
// Records what reaches it.
class Recorder : public UIBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    void OnPointerDown(PointerEventData&) override { log += "down "; }
    void OnPointerUp(PointerEventData&) override { log += "up "; }
    void OnPointerClick(PointerEventData&) override { log += "click "; }
    void OnPointerEnter(PointerEventData&) override { log += "enter "; }
    void OnPointerExit(PointerEventData&) override { log += "exit "; }
    std::string log;
};
// Writes its number when clicked; may switch another handler off meanwhile.
class Numbered : public UIBehaviour, public IPointerClickHandler {
public:
    // Writes before it switches the other one off, so its own number is in the log in either case.
    void OnPointerClick(PointerEventData&) override {
        *log += std::to_string(number) + " ";
        if (disables) disables->SetEnabled(false);
    }
    // Shared by all handlers of a test and set right after they are added; it is used without a
    // check.
    std::string* log = nullptr;
    int number = 0;
    Numbered* disables = nullptr;
};
class Thrower : public UIBehaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("handler broke"); }
};
}  // namespace

class EventsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The one event system of a test. A test that resets the loop has to make it again.
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // Press and release each need a frame of their own, as input is handed out in Step. A complete
    // tap on a handler reads "enter down up click exit": with the finger gone, the pointer leaves
    // too.
    void TapAt(Vector2 p) {
        Input::BeginTouch(0, p);
        Step();
        Input::EndTouch(0);
        Step();
    }
};

TEST_F(EventsTest, TapReachesTheButtonOnTheTopSortedPanel) {
    // Two overlapping full-screen panels on separate canvases; the later-made
    // one is below by sorting, the other on top by layer, then by order.
    struct Case {
        const char* what;
        const char* layerA;
        int orderA;
        const char* layerB;
        int orderB;
        bool expectA;
    };
    for (Case k : {Case{"higher layer wins over order", "TopLayer", 0, "Default", 100, true},
                   Case{"same layer, higher order", "Default", 5, "Default", 4, true},
                   Case{"same layer, lower order", "Default", 1, "Default", 2, false}}) {
        // Clears the scene of the case before, the event system included, which is why a new one
        // follows at once.
        loop().Reset();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        Canvas* a = MakeCanvas("A");
        Canvas* b = MakeCanvas("B");
        a->SetSortingLayerName(k.layerA);
        a->SetSortingOrder(k.orderA);
        b->SetSortingLayerName(k.layerB);
        b->SetSortingOrder(k.orderB);
        int clicksA = 0, clicksB = 0;
        // Both images share the place and size of the tap target, so only the sorting of their
        // canvases decides. In the first case A wins with order 0 against 100, because the layer
        // is compared before the order.
        Image* imgA = MakeImage("ButtonA", a->gameObject(), Vector2::zero, Vector2(400, 200));
        imgA->gameObject()->AddComponent<Button>()->onClick().AddListener([&] { ++clicksA; });
        Image* imgB = MakeImage("ButtonB", b->gameObject(), Vector2::zero, Vector2(400, 200));
        imgB->gameObject()->AddComponent<Button>()->onClick().AddListener([&] { ++clicksB; });
        TapAt(Vector2(540, 960));
        EXPECT_EQ(clicksA, k.expectA ? 1 : 0) << k.what;
        EXPECT_EQ(clicksB, k.expectA ? 0 : 1) << k.what;
    }
}

TEST_F(EventsTest, LaterSiblingsCoverEarlierOnesAndHandlersAreFoundUpTheParents) {
    Canvas* c = MakeCanvas("C");
    Image* back = MakeImage("Back", c->gameObject(), Vector2::zero, Vector2(400, 400));
    auto* backRec = back->gameObject()->AddComponent<Recorder>();
    // The panel has a recorder but no image, so it cannot be hit itself. It hears the tap only
    // because its child icon is hit and has no handler.
    auto* panel = Rect("Panel", c->gameObject());
    auto* panelRec = panel->AddComponent<Recorder>();
    Image* icon = MakeImage("Icon", panel, Vector2::zero, Vector2(100, 100));

    TapAt(Vector2(540, 960));
    EXPECT_EQ(backRec->log, "");
    EXPECT_EQ(panelRec->log, "enter down up click exit ");

    // Not a raycast target: the image behind takes it.
    icon->SetRaycastTarget(false);
    panelRec->log.clear();
    TapAt(Vector2(540, 960));
    EXPECT_EQ(panelRec->log, "");
    EXPECT_EQ(backRec->log, "enter down up click exit ");

    // Outside everything: nothing.
    backRec->log.clear();
    // The images reach at most 200 from the screen centre, so this corner is free.
    TapAt(Vector2(10, 10));
    EXPECT_EQ(backRec->log, "");
}

TEST_F(EventsTest, ReorderingSiblingsChangesWhichImageIsOnTop) {
    // Depths are remembered between changes of the tree; reorders with no
    // image below must not hide one that does change the order.
    Canvas* c = MakeCanvas("C");
    auto* empties = Rect("Empties", c->gameObject());
    GameObject* e1 = Rect("E1", empties);
    Rect("E2", empties);
    auto* holder = Rect("Holder", c->gameObject());
    Image* a = MakeImage("A", holder, Vector2::zero, Vector2(400, 400));
    Image* b = MakeImage("B", holder, Vector2::zero, Vector2(400, 400));
    auto* recA = a->gameObject()->AddComponent<Recorder>();
    auto* recB = b->gameObject()->AddComponent<Recorder>();
    // Empties both recorders, taps the centre and names the one that heard something, or "none".
    auto tapWinner = [&] {
        recA->log.clear();
        recB->log.clear();
        TapAt(Vector2(540, 960));
        return recA->log.empty() ? (recB->log.empty() ? "none" : "B") : "A";
    };
    EXPECT_STREQ(tapWinner(), "B");
    e1->transform()->SetAsLastSibling();  // nothing drawn below: order unchanged
    EXPECT_STREQ(tapWinner(), "B");
    a->transform()->SetAsLastSibling();
    EXPECT_STREQ(tapWinner(), "A");
    // Two reorders without a tap between them: the first changes nothing that is drawn, the second
    // does. The harmless one must not make the other go unnoticed.
    e1->transform()->SetAsLastSibling();
    b->transform()->SetAsLastSibling();
    EXPECT_STREQ(tapWinner(), "B");
    // A moved subtree brings its image along; so does a newly drawn one.
    a->transform()->SetParent(empties->transform(), false);
    // A now lies under `empties`, and moving that whole branch behind `holder` draws A after B,
    // although A itself was not reordered.
    empties->transform()->SetAsLastSibling();
    EXPECT_STREQ(tapWinner(), "A");
    // Lands after A among the children of `empties` and covers it. Neither the new image nor its
    // parents have a handler, so the tap is taken and heard by nobody.
    MakeImage("Late", empties, Vector2::zero, Vector2(400, 400));
    e1->transform()->SetAsLastSibling();
    EXPECT_STREQ(tapWinner(), "none") << "the new image covers A and handles nothing";
    // Puts the whole branch, A and the new image included, below `holder`, where B is on top.
    empties->transform()->SetSiblingIndex(0);
    EXPECT_STREQ(tapWinner(), "B");
}

TEST_F(EventsTest, DragThresholdSeparatesClicksFromDrags) {
    Canvas* c = MakeCanvas("C");
    auto* view = Rect("View", c->gameObject());
    RT(view)->SetSizeDelta(Vector2(800, 800));
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetInertia(false);  // the content stops where the drag left it
    auto* content = Rect("Content", view);
    RT(content)->SetSizeDelta(Vector2(800, 2000));
    scroll->SetContent(RT(content));
    int clicks = 0;
    Image* item = MakeImage("Item", content, Vector2::zero, Vector2(200, 100));
    item->gameObject()->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
    // Set here so that the distances of the two cases, 9 and 40, lie clearly on either side of it.
    EventSystem::current()->SetPixelDragThreshold(10);

    struct Case {
        const char* what;
        float move;
        int clicks;
        float contentMoved;
    };
    // The drag starts where the threshold was passed; the content follows from there.
    for (Case k : {Case{"short move clicks", 9, 1, 0}, Case{"long move drags", 40, 0, 25}}) {
        clicks = 0;
        // Puts the content back, so the item is under the finger again for the next case.
        RT(content)->SetAnchoredPosition(Vector2::zero);
        Input::BeginTouch(0, Vector2(540, 960));
        Step();
        Input::MoveTouch(0, Vector2(540, 960 + k.move));
        Step();
        // In the click case contentMoved is 0, so this repeats the position before and moves
        // nothing.
        Input::MoveTouch(0, Vector2(540, 960 + k.move + k.contentMoved));
        Step();
        Input::EndTouch(0);
        Step();
        EXPECT_EQ(clicks, k.clicks) << k.what;
        EXPECT_NEAR(RT(content)->anchoredPosition().y, k.contentMoved, 1e-3) << k.what;
        EXPECT_FALSE(scroll->isDragging()) << k.what;
    }
}

TEST_F(EventsTest, ThrowingHandlerIsLoggedAndOthersStillRun) {
    Canvas* c = MakeCanvas("C");
    Image* img = MakeImage("Both", c->gameObject(), Vector2::zero, Vector2(100, 100));
    img->gameObject()->AddComponent<Thrower>();
    // Added after the thrower, so it hears the click only if the dispatch goes on past the
    // exception.
    auto* rec = img->gameObject()->AddComponent<Recorder>();
    int listener = 0;
    auto* button = img->gameObject()->AddComponent<Button>();
    button->onClick().AddListener([] { throw std::runtime_error("listener broke"); });
    // The same rule one level down: a listener that throws must not keep the next listener of the
    // same event from running.
    button->onClick().AddListener([&] { ++listener; });
    TapAt(Vector2(540, 960));
    EXPECT_NE(rec->log.find("click"), std::string::npos);
    EXPECT_EQ(listener, 1);
    EXPECT_TRUE(log->HasPart("handler broke"));
    EXPECT_TRUE(log->HasPart("listener broke"));

    button->onClick().RemoveAllListeners();
    TapAt(Vector2(540, 960));
    // The count stays at 1, as the second tap found no listeners.
    EXPECT_EQ(listener, 1);
}

TEST_F(EventsTest, EveryUsableHandlerOfTheObjectHearsTheEventInOrder) {
    // More handlers than the dispatch keeps at hand; the ones that hear an
    // event are chosen before the first runs.
    Canvas* c = MakeCanvas("C");
    Image* img = MakeImage("Many", c->gameObject(), Vector2::zero, Vector2(100, 100));
    std::string heard;
    std::vector<Numbered*> h;
    // Handlers are called in the order they were added, so the log shows the numbers rising.
    for (int i = 0; i < 12; ++i) {
        h.push_back(img->gameObject()->AddComponent<Numbered>());
        h.back()->log = &heard;
        h.back()->number = i;
    }
    h[4]->SetEnabled(false);
    h[2]->disables = h[9];
    TapAt(Vector2(540, 960));
    // 4 was off before the tap and is missing. 9 was switched off by 2 in the middle of the pass,
    // yet still hears this one, because it had been chosen already.
    EXPECT_EQ(heard, "0 1 2 3 5 6 7 8 9 10 11 ");
    heard.clear();
    h[2]->disables = nullptr;
    Object::DestroyImmediate(h[0]);
    TapAt(Vector2(540, 960));
    // 0 is destroyed and 4 is still off. 9 is missing now as well: clearing `disables` does not
    // enable it again.
    EXPECT_EQ(heard, "1 2 3 5 6 7 8 10 11 ");
}

TEST_F(EventsTest, RaycasterFollowsItsCanvasBeingReplaced) {
    Canvas* c = MakeCanvas("C");
    auto* raycaster = c->GetComponent<GraphicRaycaster>();
    ASSERT_EQ(raycaster->canvas(), c);
    // Fetched first, because the canvas cannot be asked for its object once it is destroyed.
    GameObject* go = c->gameObject();
    Object::DestroyImmediate(c);
    // The raycaster outlives its canvas and must answer null, not the old address. A new canvas on
    // the same object is then found without touching the raycaster.
    EXPECT_EQ(raycaster->canvas(), nullptr);
    Canvas* again = go->AddComponent<Canvas>();
    EXPECT_EQ(raycaster->canvas(), again);
}

TEST_F(EventsTest, MouseEntersExitsAndClicksWhenNoFingerIsDown) {
    Canvas* c = MakeCanvas("C");
    Image* img = MakeImage("Target", c->gameObject(), Vector2::zero, Vector2(100, 100));
    auto* rec = img->gameObject()->AddComponent<Recorder>();
    Input::SetMousePosition(Vector2(540, 960));
    Step();
    Input::PressMouseButton(0);
    Step();
    // True only in the frame of the press. A frame later the button counts as held, and
    // GetMouseButton alone stays true.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::ReleaseMouseButton(0);
    Step();
    Input::SetMousePosition(Vector2(0, 0));
    Step();
    // The exit comes from moving the mouse away. Unlike a lifted finger, a released button leaves
    // the pointer where it is.
    EXPECT_EQ(rec->log, "enter down up click exit ");
}

TEST_F(EventsTest, DisabledEventSystemOrRaycasterDeliversNothing) {
    Canvas* c = MakeCanvas("C");
    Image* img = MakeImage("Target", c->gameObject(), Vector2::zero, Vector2(100, 100));
    auto* rec = img->gameObject()->AddComponent<Recorder>();
    c->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    TapAt(Vector2(540, 960));
    // Switched on again before the event system goes off, so each of the two is tested alone.
    c->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    EventSystem::current()->SetEnabled(false);
    TapAt(Vector2(540, 960));
    EXPECT_EQ(rec->log, "");
    // A disabled event system is no longer the current one, and there is no other to take its
    // place.
    EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(EventsTest, EventTriggerEntriesAndTouchPolling) {
    Canvas* c = MakeCanvas("C");
    Image* img = MakeImage("Target", c->gameObject(), Vector2::zero, Vector2(300, 300));
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    std::string seen;
    for (auto type : {EventTriggerType::PointerDown, EventTriggerType::BeginDrag, EventTriggerType::Drag,
                      EventTriggerType::EndDrag}) {
        // `type` is captured by value since it changes with the loop; `seen` by reference, to
        // collect from all four entries.
        trigger->Add(type).callback.AddListener([&seen, type](PointerEventData& e) {
            seen += std::to_string(int(type)) + ":" + std::to_string(int(e.delta.x)) + " ";
        });
    }
    Input::BeginTouch(3, Vector2(540, 960));
    // A second finger outside the image. It reaches no trigger entry but takes part in the polling
    // below.
    Input::BeginTouch(4, Vector2(10, 10));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // GetTouch goes by position in the list and not by finger number: 0 is finger 3, 1 is finger
    // 4.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::MoveTouch(3, Vector2(580, 960));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Input::EndTouch(3);
    Input::EndTouch(4);
    Step();
    // An ended touch can still be read in the frame of its release and is gone in the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // Each part is the event's number and its horizontal move. The press has 0, begin and drag
    // both come in the frame of the move from 540 to 580 and report 40, and the end has 0 again.
    EXPECT_EQ(seen, "2:0 13:40 5:40 14:0 ");
}

TEST_F(EventsTest, InputFieldReportsEveryChangeOfItsText) {
    auto* field = Rect("Input")->AddComponent<InputField>();
    field->SetCharacterLimit(4);
    std::vector<std::string> changes, ends;
    field->onValueChanged().AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit().AddListener([&](const std::string& t) { ends.push_back(t); });
    field->AppendText("x");  // not focused: nothing is typed
    field->ActivateInputField();
    field->AppendText("ab");
    field->AppendText("cde");  // cut at the limit
    field->AppendText("f");    // full: no change, no event
    field->DeactivateInputField();
    // Works without focus and reports a change, but no end of editing, since none was begun.
    field->SetText("set");
    field->SetText("set");  // same text: no event
    // "ab" and "cde" make "abcde", which the limit of 4 cuts to "abcd". The event carries the text
    // as stored, not as typed.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abcd", "set"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"abcd"}));
}

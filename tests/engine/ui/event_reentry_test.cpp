// Handlers that switch the event system, its raycaster, the canvas or the
// pressed object off in the middle of a pass, and the idle-frame rule: a
// still pointer over an unchanged interface is not cast again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"

using namespace engine;
using krel::test::UiFixture;

namespace {

// Runs `action` from the chosen handler and records what it heard.
class Saboteur : public UIBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { Hear("down"); }
    void OnPointerUp(PointerEventData&) override { Hear("up"); }
    void OnPointerClick(PointerEventData&) override { Hear("click"); }
    void OnPointerEnter(PointerEventData&) override { Hear("enter"); }
    void OnPointerExit(PointerEventData&) override { Hear("exit"); }
    void OnBeginDrag(PointerEventData&) override { Hear("begin"); }
    void OnDrag(PointerEventData&) override { Hear("drag"); }
    void OnEndDrag(PointerEventData&) override { Hear("end"); }

    // The word that Hear gets from the chosen handler, such as "down" or "begin".
    std::string on;
    std::function<void()> action;
    std::string log;

private:
    // Writes the event first, so the log is complete even when the action sends further events.
    // The action is moved into a local and cleared before it runs: it may destroy this very
    // object, and switching the event system off can call Hear again from inside it. Nothing here
    // touches a member after a() returns.
    void Hear(const char* what) {
        log += std::string(what) + " ";
        if (on == what && action) {
            auto a = std::move(action);
            action = nullptr;
            a();
        }
    }
};

// Counts the casts that reach it; hits nothing.
class CountingRaycaster : public BaseRaycaster {
public:
    // Counts even though it adds no result, so the number tells how often the event system cast,
    // whatever was under the pointer.
    void Raycast(const PointerEventData&, std::vector<RaycastResult>&) override { ++casts; }
    int casts = 0;
};

}  // namespace

class EventReentryTest : public UiFixture {
public:  // the cases' actions reach in through a reference
    void SetUp() override {
        UiFixture::SetUp();
        // The object is kept beside its component, because one case deactivates the object and
        // others destroy the component alone.
        systemObject = GameObject::Create("EventSystem");
        system = systemObject->AddComponent<EventSystem>();
        canvas = MakeCanvas("C");
        image = MakeImage("Target", canvas->gameObject(), Vector2::zero, Vector2(200, 200));
        sab = image->gameObject()->AddComponent<Saboteur>();
    }
    // Made public along with SetUp, as the table test below calls both between its cases.
    void TearDown() override { UiFixture::TearDown(); }
    GameObject* systemObject = nullptr;
    EventSystem* system = nullptr;
    Canvas* canvas = nullptr;
    Image* image = nullptr;
    Saboteur* sab = nullptr;
};

TEST_F(EventReentryTest, HandlerThatSwitchesEventsOffEndsThePassCleanly) {
    const Vector2 centre(540, 960);
    struct Case {
        const char* what;
        const char* on;
        bool mouse;
        bool drag;
        // Takes the fixture as an argument because the table is built before each case sets the
        // scene up again. Pointers read through it when the action runs are the current ones;
        // captured values would be those of a scene already torn down.
        std::function<void(EventReentryTest&)> act;
    };
    const std::vector<Case> cases = {
        {"touch click disables the event system", "click", false, false,
         [](EventReentryTest& t) { t.system->SetEnabled(false); }},
        {"mouse down disables the event system", "down", true, false,
         [](EventReentryTest& t) { t.system->SetEnabled(false); }},
        {"mouse up disables the event system", "up", true, false,
         [](EventReentryTest& t) { t.system->SetEnabled(false); }},
        {"touch down destroys the event system at once", "down", false, false,
         [](EventReentryTest& t) { Object::DestroyImmediate(t.system); }},
        {"mouse click deactivates the event system's object", "click", true, false,
         [](EventReentryTest& t) { t.systemObject->SetActive(false); }},
        {"touch enter switches events off and on again", "enter", false, false,
         [](EventReentryTest& t) {
             // Off and on inside one handler: the system is enabled again by the time the
             // interrupted pass goes on, so looking at the enabled state alone would not reveal
             // the break.
             t.system->SetEnabled(false);
             t.system->SetEnabled(true);
         }},
        {"touch down destroys the pressed object", "down", false, false,
         [](EventReentryTest& t) { Object::DestroyImmediate(t.image->gameObject()); }},
        {"touch click disables the raycaster", "click", false, false,
         [](EventReentryTest& t) { t.canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false); }},
        {"touch up destroys the canvas object", "up", false, false,
         [](EventReentryTest& t) { Object::DestroyImmediate(t.canvas->gameObject()); }},
        {"drag begin disables the event system", "begin", false, true,
         [](EventReentryTest& t) { t.system->SetEnabled(false); }},
        {"drag disables the event system", "drag", true, true,
         [](EventReentryTest& t) { t.system->SetEnabled(false); }},
        {"drag end destroys the event system", "end", false, true,
         [](EventReentryTest& t) { Object::DestroyImmediate(t.system); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case ends the scene before it and begins its own. The test framework made the first
        // SetUp and makes the last TearDown, so the calls stay paired.
        TearDown();
        SetUp();
        sab->on = k.on;
        // Shows that the chosen handler was reached. Without it a case whose event never came
        // would pass unnoticed.
        bool ran = false;
        sab->action = [this, &k, &ran] {
            ran = true;
            k.act(*this);
        };
        // Far enough to begin a drag, yet still on the image, which reaches 100 to each side of
        // the centre.
        const Vector2 far = centre + Vector2(60, 0);
        if (k.mouse) {
            Input::SetMousePosition(centre);
            Input::PressMouseButton(0);
            // The press gets a frame before any move or release, so the down handlers have run by
            // then.
            Step();
            if (k.drag) {
                Input::SetMousePosition(far);
                Step();
            }
            Input::ReleaseMouseButton(0);
            Step();
        } else {
            Input::BeginTouch(0, centre);
            Step();
            if (k.drag) {
                Input::MoveTouch(0, far);
                Step();
            }
            Input::EndTouch(0);
            Step();
        }
        // Runs a few frames more, in which anything the broken-off pass left behind would be used.
        Step(0.1, 3);
        EXPECT_TRUE(ran);
    }
}

TEST_F(EventReentryTest, SwitchingOffSendsExitAndEndDragOnceAndOnlyThen) {
    Input::BeginTouch(0, Vector2(540, 960));
    Step();
    Input::MoveTouch(0, Vector2(640, 960));
    Step();
    ASSERT_EQ(sab->log, "enter down begin drag ");
    system->SetEnabled(false);
    // Switching off closes what was open, the drag first and then the hover, during the call
    // itself and without waiting for a frame. No up and no click are sent, since the finger was
    // not lifted.
    EXPECT_EQ(sab->log, "enter down begin drag end exit ");
    Input::EndTouch(0);
    Step();
    // The real release comes while the system is off and adds nothing to what was already closed.
    EXPECT_EQ(sab->log, "enter down begin drag end exit ");
    system->SetEnabled(true);
    // Another finger after switching on again starts from a clean state, with its own enter and
    // down.
    Input::BeginTouch(1, Vector2(540, 960));
    Step();
    EXPECT_EQ(sab->log, "enter down begin drag end exit enter down ");
}

TEST_F(EventReentryTest, StillPointerOverAnUnchangedCanvasIsNotCastAgain) {
    auto* counter = GameObject::Create("Counter")->AddComponent<CountingRaycaster>();
    // Starts 2000 to the right, far outside the pointer's reach, for the steps that move the image
    // below it.
    GameObject* holder = Rect("Holder", canvas->gameObject());
    RT(holder)->SetAnchoredPosition(Vector2(2000, 0));
    // No mouse on the device until something uses one.
    Step(0.1, 3);
    // Without a mouse position or a touch there is no pointer to cast for.
    EXPECT_EQ(counter->casts, 0);
    Input::SetMousePosition(Vector2(540, 960));
    Step();
    EXPECT_EQ(counter->casts, 1);
    EXPECT_EQ(sab->log, "enter ");
    Step(0.1, 5);
    EXPECT_EQ(counter->casts, 1) << "idle frames cast nothing";

    // The canvas changes under the still pointer: enter and exit stay right.
    struct Change {
        const char* what;
        std::function<void()> apply;
        // What the image must log for the change. It is empty for the shrinking step: at 10 by 10
        // the image still lies under the pointer, so a cast is needed but nothing is entered or
        // left.
        const char* heard;
    };
    const std::vector<Change> changes = {
        {"the image moves away", [&] { RT(image->gameObject())->SetAnchoredPosition(Vector2(400, 0)); }, "exit "},
        {"it moves back", [&] { RT(image->gameObject())->SetAnchoredPosition(Vector2::zero); }, "enter "},
        {"it stops being a target", [&] { image->SetRaycastTarget(false); }, "exit "},
        {"it is a target again", [&] { image->SetRaycastTarget(true); }, "enter "},
        {"it shrinks", [&] { RT(image->gameObject())->SetSizeDelta(Vector2(10, 10)); }, ""},
        {"it goes under a far-away holder", [&] { image->transform()->SetParent(holder->transform(), false); }, "exit "},
        {"the holder moves under the pointer", [&] { RT(holder)->SetAnchoredPosition(Vector2::zero); }, "enter "},
        {"a group lets rays through", [&] { canvas->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
         "exit "},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        sab->log.clear();
        const int before = counter->casts;
        c.apply();
        Step();
        // A change costs exactly one cast in the next frame, and the two idle frames after it cost
        // none.
        EXPECT_EQ(counter->casts, before + 1);
        EXPECT_EQ(sab->log, c.heard);
        Step(0.1, 2);
        EXPECT_EQ(counter->casts, before + 1);
    }
    // A move or a press casts again.
    Input::SetMousePosition(Vector2(541, 960));
    Step();
    Input::PressMouseButton(0);
    Step();
    // One cast when the mouse first appeared, one for each of the 8 changes, one for the move and
    // one for the press: 11 in all.
    EXPECT_EQ(counter->casts, int(changes.size()) + 3);
}

TEST_F(EventReentryTest, CameraThatMovesUnderAStillPointerIsCastAgain) {
    Camera* cam = MakeOrthoCamera(960);
    Canvas* world = MakeCanvas("World", cam);
    world->SetRenderMode(RenderMode::WorldSpace);
    RT(world->gameObject())->SetSizeDelta(Vector2(1080, 1920));
    world->transform()->SetPosition(Vector3(0, 0, 0));
    world->transform()->SetLocalScale(Vector3::one);
    Image* img = MakeImage("W", world->gameObject(), Vector2::zero, Vector2(100, 100));
    auto* rec = img->gameObject()->AddComponent<Saboteur>();
    // The fixture's canvas has an image at the same place on the screen, which would otherwise
    // compete for the pointer.
    canvas->gameObject()->SetActive(false);
    Input::SetMousePosition(Vector2(540, 960));
    Step();
    EXPECT_EQ(rec->log, "enter ");
    // Neither the mouse nor the canvas changes here. The screen centre now looks at x 500, while
    // the image spans only -50 to 50, so the next frame has to notice the camera's move and send
    // the exit.
    cam->transform()->SetPosition(Vector3(500, 0, -10));
    Step();
    EXPECT_EQ(rec->log, "enter exit ");
}

TEST_F(EventReentryTest, RectangleOfNegativeSizeTakesNoHit) {
    // The rectangle is still centred on the touch point, so a test that ignored the sign of the
    // width would count a hit.
    RT(image->gameObject())->SetSizeDelta(Vector2(-200, 200));
    Input::BeginTouch(0, Vector2(540, 960));
    Step();
    EXPECT_EQ(sab->log, "");
    EXPECT_FALSE(system->IsPointerOverGameObject(0));
}

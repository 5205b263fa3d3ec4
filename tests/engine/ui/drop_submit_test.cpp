// Drop events at the release of a drag, and submit events sent by code.
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using krel::test::UiFixture;

namespace {
// Drags and logs; a drop handler logs what it sees of the drag's state.
class Dragged : public UIBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { *log += "begin "; }
    void OnDrag(PointerEventData&) override {
        // Writes only for the first move of a gesture, so the log does not depend on how many
        // steps the drag takes.
        if (!dragging) *log += "drag ";
        dragging = true;
    }
    void OnEndDrag(PointerEventData&) override {
        *log += "end ";
        // Cleared at the end of the drag. A drop that came after this point would find the flag
        // false, and that is how the target tells the order of the two events.
        dragging = false;
    }
    std::string* log = nullptr;
    bool dragging = false;
};
class Target : public UIBehaviour, public IDropHandler {
public:
    void OnDrop(PointerEventData& e) override {
        *log += std::string("drop:") + name() + " ";
        // The dragged object may be null or may carry no Dragged; both leave `d` null and
        // sawDragging false.
        auto* d = e.pointerDrag() ? e.pointerDrag()->GetComponent<Dragged>() : nullptr;
        sawDragging = d && d->dragging;
    }
    std::string* log = nullptr;
    bool sawDragging = false;
};
}  // namespace

class DropSubmitTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas");
        // Screen centre (540, 960) is the canvas centre.
        source = MakeImage("source", canvas->gameObject(), {-300, 0}, {200, 200})->gameObject()->AddComponent<Dragged>();
        // Source and target write into the same string, so the order of events across the two
        // objects can be read from it.
        source->log = &log;
        auto* t = MakeImage("target", canvas->gameObject(), {300, 0}, {300, 300});
        target = t->gameObject()->AddComponent<Target>();
        target->log = &log;
        // Its child, without a handler of its own, hands the drop up.
        MakeImage("inner", t->gameObject(), {0, 0}, {100, 100});
        Canvas::ForceUpdateCanvases();
    }
    // Presses at `from`, moves in steps to `to`, releases there.
    void Gesture(Vector2 from, Vector2 to) {
        // Press, moves and release each get a frame of their own. From x 240 to 840 the three
        // moves land on 440, 640 and 840, so the pointer is already at the end point a frame
        // before the release.
        Input::BeginTouch(0, from);
        Step();
        for (int i = 1; i <= 3; ++i) {
            Input::MoveTouch(0, from + (to - from) * (float(i) / 3));
            Step();
        }
        Input::EndTouch(0);
        Step();
    }
    // Hides the `log` of UiFixture inside these tests. It has to be handed to the handlers in
    // SetUp, since they write through a pointer without checking it.
    std::string log;
    Canvas* canvas = nullptr;
    Dragged* source = nullptr;
    Target* target = nullptr;
};

TEST_F(DropSubmitTest, ADragReleasedOverATargetDropsThereOnceBeforeItsEndDrag) {
    // The canvas positions -300 and 300 are 240 and 840 on the screen. The release point lies on
    // `inner`, so the drop has to climb to its parent to be heard.
    Gesture({240, 960}, {840, 960});
    EXPECT_EQ(log, "begin drag drop:target end ");
    EXPECT_TRUE(target->sawDragging) << "the target sees the dragged object before its end-drag";
    // Released over empty space: the drag ends without a drop.
    log.clear();
    Gesture({240, 960}, {540, 300});
    EXPECT_EQ(log, "begin drag end ");
    // A press and release on the target without a drag drops nothing.
    log.clear();
    Input::BeginTouch(0, {840, 960});
    Step();
    Input::EndTouch(0);
    Step();
    EXPECT_EQ(log, "");
}

TEST_F(DropSubmitTest, ACoverThatLetsRaysThroughLeavesTheDropToTheTargetBeneath) {
    for (bool blocks : {false, true}) {
        log.clear();
        // Made last, so it lies above the target, and it covers x 640 to 1040, well away from the
        // press at 240. It handles no drop, and neither does the canvas above it.
        auto* cover = MakeImage("cover", canvas->gameObject(), {300, 0}, {400, 400})->gameObject();
        cover->AddComponent<CanvasGroup>()->SetBlocksRaycasts(blocks);
        Canvas::ForceUpdateCanvases();
        Gesture({240, 960}, {840, 960});
        EXPECT_EQ(log, blocks ? "begin drag end " : "begin drag drop:target end ") << blocks;
        // Removed at once, so the next round has only its own cover over the target.
        Object::DestroyImmediate(cover);
    }
}

TEST_F(DropSubmitTest, SubmitPressesButtonsFlipsTogglesAndRunsTriggerEntries) {
    auto* go = Rect("button", canvas->gameObject());
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    PointerEventData data;
    // Sent straight to the object, with no event system pass and no pointer position. The result
    // says whether a handler took the event.
    EXPECT_TRUE(ExecuteEvents::Execute<ISubmitHandler>(go, data, &ISubmitHandler::OnSubmit));
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    ExecuteEvents::Execute<ISubmitHandler>(go, data, &ISubmitHandler::OnSubmit);
    EXPECT_EQ(clicks, 1) << "a button that cannot be used ignores a submit";

    auto* toggle = Rect("toggle", canvas->gameObject())->AddComponent<Toggle>();
    std::string changes;
    toggle->onValueChanged().AddListener([&](bool on) { changes += on ? "on " : "off "; });
    ExecuteEvents::Execute<ISubmitHandler>(toggle->gameObject(), data, &ISubmitHandler::OnSubmit);
    ExecuteEvents::Execute<ISubmitHandler>(toggle->gameObject(), data, &ISubmitHandler::OnSubmit);
    // The toggle starts switched off, so two submits turn it on and off again, with one event for
    // each.
    EXPECT_EQ(changes, "on off ");

    // The event trigger runs only the entries of the kind it received.
    auto* trigger = target->gameObject()->AddComponent<EventTrigger>();
    std::string ran;
    trigger->Add(EventTriggerType::Submit).callback.AddListener([&](PointerEventData&) { ran += "submit "; });
    trigger->Add(EventTriggerType::Drop).callback.AddListener([&](PointerEventData&) { ran += "drop "; });
    trigger->Add(EventTriggerType::PointerClick).callback.AddListener([&](PointerEventData&) { ran += "click "; });
    ExecuteEvents::Execute<ISubmitHandler>(target->gameObject(), data, &ISubmitHandler::OnSubmit);
    EXPECT_EQ(ran, "submit ");
    // The press was on the source, so the target gets a drop but no click. Its trigger and its own
    // handler both hear that drop.
    Gesture({240, 960}, {840, 960});
    EXPECT_EQ(ran, "submit drop ");
    EXPECT_EQ(log, "begin drag drop:target end ");
}

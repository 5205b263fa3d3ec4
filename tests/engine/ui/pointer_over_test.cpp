/*
 * Checks what the event system and the graphic raycaster say lies under a pointer. In the first
 * test a behaviour asks in the middle of a frame, before the event system's own update, so the
 * answer must come from the touch's present position and not from an earlier pass. The second
 * calls one raycaster directly and checks the order of overlapping images.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using krel::test::UiFixture;

namespace {
// Asks in its own update, which runs before the event system's (it was made first).
class Asker : public Behaviour {
public:
    void Update() override {
        // Frames without touches leave the last answers and the asked flag as they are.
        if (Input::touchCount() == 0) return;
        over0 = EventSystem::current()->IsPointerOverGameObject(0);
        over1 = EventSystem::current()->IsPointerOverGameObject(1);
        over2 = EventSystem::current()->IsPointerOverGameObject(2);
        asked = true;
    }
    // The starting answers are the opposite of what the first check expects, so an answer that was
    // not written cannot pass.
    bool asked = false, over0 = true, over1 = false, over2 = true;
};
}  // namespace

class PointerOverTest : public UiFixture {};

TEST_F(PointerOverTest, AFingerCountsWhereItIsNowInAnyOrder) {
    auto* asker = GameObject::Create("Asker")->AddComponent<Asker>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Button", canvas->gameObject(), Vector2::zero, Vector2(400, 200))->gameObject()->AddComponent<Button>();
    Input::BeginTouch(0, Vector2(10, 10));     // empty space
    Input::BeginTouch(1, Vector2(540, 960));   // the button
    Step();
    ASSERT_TRUE(asker->asked);
    EXPECT_FALSE(asker->over0);
    EXPECT_TRUE(asker->over1);
    EXPECT_FALSE(asker->over2);  // no such finger
    // The mouse counts where it is too.
    Input::SetMousePosition(Vector2(540, 960));
    Step();
    // Pointer id -1 stands for the mouse; fingers use their own ids from 0 up.
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(-1));
    Input::MoveTouch(1, Vector2(5, 5));
    Step();
    // The finger left the button in this very frame, and the asker already sees it gone.
    EXPECT_FALSE(asker->over1);
}

TEST_F(PointerOverTest, OneRaycasterListsItsHitsTopmostFirst) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* below = MakeImage("Below", canvas->gameObject(), Vector2::zero, Vector2(400, 200));
    Image* above = MakeImage("Above", canvas->gameObject(), Vector2(50, 0), Vector2(400, 200));
    // A nested canvas sorted above both, made first so list order differs from sort order.
    auto* nestedGo = Rect("Nested", canvas->gameObject());
    // By tree order alone this canvas would now lie beneath both images; its sorting order of 10
    // has to lift it.
    nestedGo->transform()->SetAsFirstSibling();
    auto* nested = nestedGo->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(10);
    Image* top = MakeImage("Top", nestedGo, Vector2::zero, Vector2(100, 100));
    Canvas::ForceUpdateCanvases();
    PointerEventData data;
    // Lies on all three images: across, Top spans 490 to 590, Above 390 to 790 and Below 340 to
    // 740.
    data.position = Vector2(560, 960);
    std::vector<RaycastResult> hits;
    canvas->GetComponent<GraphicRaycaster>()->Raycast(data, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject.Get(), top->gameObject());
    EXPECT_EQ(hits[1].gameObject.Get(), above->gameObject());
    EXPECT_EQ(hits[2].gameObject.Get(), below->gameObject());
}

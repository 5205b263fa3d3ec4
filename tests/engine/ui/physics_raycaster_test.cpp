/*
 * Casts screen points through an EventSystem at box colliders, and checks which are hit and in
 * what order. SetUp makes the event system, the helpers place cameras and boxes along one axis,
 * and Cast gathers the hits of the raycasters in the scene. The boxes overlap on screen, so the
 * expected order has to come from the sorting rules and not from the layout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "UiFixture.h"

using namespace engine;

class PhysicsRaycasterTest : public krel::test::UiFixture {
protected:
    // A perspective scene camera at the origin looking along +z, with a physics raycaster.
    Camera* SceneCamera(float depth) {
        auto* go = GameObject::Create("SceneCamera");
        auto* cam = go->AddComponent<Camera>();
        cam->SetDepth(depth);
        cam->SetFarClipPlane(100);
        go->AddComponent<PhysicsRaycaster>();
        return cam;
    }
    // Keeps the box on the camera's axis, so a cast through the screen centre meets it at any z in
    // front of the camera.
    static BoxCollider* BoxAt(const char* name, float z) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector3(0, 0, z));
        return go->AddComponent<BoxCollider>();
    }
    std::vector<RaycastResult> Cast(Vector2 at) {
        PointerEventData data;
        data.position = at;
        std::vector<RaycastResult> results;
        system->RaycastAll(data, results);
        return results;
    }
    void SetUp() override {
        // The base fixture has to be set up before objects are created in its scene.
        UiFixture::SetUp();
        system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    EventSystem* system = nullptr;
};

TEST_F(PhysicsRaycasterTest, InterfaceHitsComeFirstThenCollidersNearestFirst) {
    SceneCamera(0);
    BoxCollider* far = BoxAt("Far", 20);
    BoxCollider* near = BoxAt("Near", 5);
    // Wide enough to be hit at x = 800 too, which lies past the button's right edge at 540 + 200 =
    // 740.
    near->SetSize(Vector3(4, 4, 1));
    Canvas* overlay = MakeCanvas("Overlay");
    Image* button = MakeImage("Button", overlay->gameObject(), Vector2::zero, Vector2(400, 200));

    std::vector<RaycastResult> hits = Cast(Vector2(540, 960));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject.Get(), button->gameObject());
    EXPECT_EQ(hits[1].gameObject.Get(), near->gameObject());
    EXPECT_EQ(hits[2].gameObject.Get(), far->gameObject());
    EXPECT_EQ(hits[1].module->eventCamera(), GameObject::Find("SceneCamera")->GetComponent<Camera>());
    // Here displayIndex is the hit's place in the result list: 2 for the third hit.
    EXPECT_EQ(hits[2].displayIndex, 2);

    // Off the button the collider is the first hit; a layer outside the camera's mask is not cast.
    hits = Cast(Vector2(800, 960));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject.Get(), near->gameObject());
    near->gameObject()->SetLayer(9);
    // Clears bit 9 alone, so the near box drops out while the far one is still cast.
    GameObject::Find("SceneCamera")->GetComponent<Camera>()->SetCullingMask(~(1 << 9));
    hits = Cast(Vector2(540, 960));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].gameObject.Get(), far->gameObject());
}

TEST_F(PhysicsRaycasterTest, CamerasOfGreaterDepthComeFirst) {
    SceneCamera(0);
    BoxAt("Low", 10);
    Camera* top = SceneCamera(5);
    // Both cameras are created under one name. Renaming this one lets the Find below reach the
    // other.
    top->gameObject()->SetName("TopCamera");
    top->SetCullingMask(1 << 8);
    BoxCollider* high = BoxAt("High", 30);
    high->gameObject()->SetLayer(8);
    // Now each camera sees one box. High is farther away (30 against 10), so it can come first
    // only through its camera's depth.
    GameObject::Find("SceneCamera")->GetComponent<Camera>()->SetCullingMask(~(1 << 8));
    std::vector<RaycastResult> hits = Cast(Vector2(540, 960));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.Get(), high->gameObject());
    EXPECT_EQ(hits[1].gameObject->name(), "Low");
}

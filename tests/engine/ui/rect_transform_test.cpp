/*
 * Checks how anchors, pivot, size delta and anchored position combine into a rect and a place, and
 * how a canvas and its scaler map canvas units to the screen. The tests build small trees with the
 * fixture's Rect, reach the layout values through RT, change a parent or a child and compare with
 * results worked out by hand. Rect values are read straight after a setter, while the tests that
 * depend on a canvas's scale or place call Canvas::ForceUpdateCanvases first. The last two use a
 * scaler with no canvas and copy a tree with Instantiate.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/scene/Instantiate.h"

using namespace engine;
using krel::test::UiFixture;

class RectTransformTest : public UiFixture {};

TEST_F(RectTransformTest, StretchedChildFollowsItsParentsSize) {
    auto* parent = Rect("Parent");
    RT(parent)->SetSizeDelta(Vector2(400, 300));
    auto* child = Rect("Child", parent);
    RT(child)->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    RT(child)->SetSizeDelta(Vector2(-20, -40));  // 10 and 20 in from each edge
    // The rect is relative to the centre pivot, so it starts at minus half its size: 400 - 20 =
    // 380 wide gives x -190, and 300 - 40 = 260 high gives y -130. The type needs its engine::
    // prefix because the fixture's Rect helper hides the name here.
    EXPECT_EQ(RT(child)->rect(), engine::Rect(-190, -130, 380, 260));
    EXPECT_EQ(RT(child)->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(RT(child)->offsetMax(), Vector2(-10, -20));

    int changes = 0;
    RT(child)->sizeChanged.Add([&] { ++changes; });
    // Only the parent is set, yet the child's width follows as 600 - 20 = 580 and its own
    // sizeChanged must fire once.
    RT(parent)->SetSizeDelta(Vector2(600, 300));
    EXPECT_EQ(RT(child)->rect().width, 580);
    EXPECT_EQ(changes, 1);
    RT(parent)->SetAnchoredPosition(Vector2(5, 5));  // a move is no size change
    EXPECT_EQ(changes, 1);
}

TEST_F(RectTransformTest, AnchoredPositionOffsetsAndEdgesAgree) {
    auto* parent = Rect("Parent");
    RT(parent)->SetSizeDelta(Vector2(200, 100));
    auto* child = Rect("Child", parent);
    auto* c = RT(child);

    struct Case {
        const char* what;
        std::function<void()> act;
        Vector2 localXY;
        Vector2 size;
    };
    // The steps share one child and build on each other, so their order matters: each starts from
    // the anchors, pivot and size that the one before left. The parent is 200 x 100 about its
    // centre, so its edges lie at x -100 and 100 and at y -50 and 50.
    std::vector<Case> cases = {
        {"centre anchors", [&] { c->SetAnchoredPosition(Vector2(10, -5)); }, Vector2(10, -5), Vector2(100, 100)},
        {"lower-left anchors, pivot 0",
         [&] {
             // With both anchors on the lower-left corner and a zero pivot, an anchored position
             // of zero is that corner itself, (-100, -50).
             c->SetAnchors(Vector2::zero, Vector2::zero);
             c->SetPivot(Vector2::zero);
             c->SetAnchoredPosition(Vector2::zero);
         },
         Vector2(-100, -50), Vector2(100, 100)},
        {"offsets on stretch",
         [&] {
             c->SetAnchors(Vector2::zero, Vector2::one);
             c->SetPivot(Vector2(0.5f, 0.5f));
             c->SetSizeDelta(Vector2::zero);
             c->SetAnchoredPosition(Vector2::zero);
             // Offsets measure from the anchored corners: x runs from -100 + 20 = -80 to 100 - 40
             // = 60, so 140 wide about -10, and y from -50 + 10 = -40 to 50, so 90 high about 5.
             c->SetOffsetMin(Vector2(20, 10));
             c->SetOffsetMax(Vector2(-40, 0));
         },
         Vector2(-10, 5), Vector2(140, 90)},
        {"top edge inset",
         [&] { c->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 30); },
         Vector2(-10, 50 - 15 - 15), Vector2(140, 30)},
        {"size with current anchors", [&] { c->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50); },
         Vector2(-10, 20), Vector2(50, 30)},
    };
    for (auto& k : cases) {
        k.act();
        Vector3 lp = c->localPosition();
        EXPECT_EQ(Vector2(lp.x, lp.y), k.localXY) << k.what;
        EXPECT_EQ(c->size(), k.size) << k.what;
    }
    // Setting the local position moves the anchored position with it.
    c->SetLocalPosition(Vector3(0, 0, 3));
    // The anchors' reference point is now the middle of the parent's top edge, (0, 50), so a local
    // y of 0 reads as 0 - 50 = -50.
    EXPECT_EQ(c->anchoredPosition(), Vector2(0, -50));
    EXPECT_EQ(c->anchoredPosition3D().z, 3);
}

TEST_F(RectTransformTest, ReparentingKeepsAnchoredValuesUnlessTheWorldPlaceIsKept) {
    auto* a = Rect("A");
    RT(a)->SetSizeDelta(Vector2(100, 100));
    auto* b = Rect("B");
    RT(b)->SetSizeDelta(Vector2(300, 300));
    RT(b)->SetAnchoredPosition(Vector2(1000, 0));
    auto* child = Rect("Child", a);
    RT(child)->SetAnchors(Vector2::zero, Vector2::one);
    RT(child)->SetSizeDelta(Vector2::zero);

    // With false the anchored values stay and the layout is worked out against the new parent, so
    // the child grows from 100 to 300 and sits on b's centre.
    child->transform()->SetParent(b->transform(), false);
    EXPECT_EQ(RT(child)->size(), Vector2(300, 300));
    EXPECT_EQ(RT(child)->anchoredPosition(), Vector2::zero);

    Vector3 world = child->transform()->position();
    // With true the anchored position is rewritten instead: the child stays at x 1000 while a's
    // centre is at 0, so it reads (1000, 0).
    child->transform()->SetParent(a->transform(), true);
    EXPECT_EQ(child->transform()->position(), world);
    EXPECT_EQ(RT(child)->anchoredPosition(), Vector2(1000, 0));
}

TEST_F(RectTransformTest, ScreenPointRoundTripsUnderAScaledCameraCanvas) {
    Camera* cam = MakeOrthoCamera(1334 * 0.5f / 100);
    Canvas* canvas = MakeCanvas("UICanvas", cam);
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(Vector2(750, 1334));
    // A match of 1 uses the height alone: 1920 / 1334 is about 1.439 pixels per unit, which makes
    // the canvas 1334 units high.
    scaler->SetMatchWidthOrHeight(1);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), 1920.0f / 1334.0f, 1e-4);
    EXPECT_NEAR(RT(canvas->gameObject())->size().y, 1334, 1e-2);

    auto* panel = Rect("Panel", canvas->gameObject());
    RT(panel)->SetSizeDelta(Vector2(300, 200));
    RT(panel)->SetAnchoredPosition(Vector2(-120, 340));
    panel->transform()->SetLocalScale(Vector3(1.5f, 1.5f, 1));

    for (Vector2 screen : {Vector2(540, 960), Vector2(17, 1900), Vector2(1000, 3)}) {
        Vector2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(panel), screen, cam, local));
        Vector3 world = panel->transform()->TransformPoint(Vector3(local.x, local.y, 0));
        Vector2 back = RectTransformUtility::WorldToScreenPoint(cam, world);
        EXPECT_NEAR(back.x, screen.x, 1e-2);
        EXPECT_NEAR(back.y, screen.y, 1e-2);
    }
    // The screen centre is the canvas centre; the panel's centre is 340 canvas units up.
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(panel), Vector2(540, 960), cam, local);
    // The panel's centre is 120 units left of the screen centre, so that point is 120 to its
    // right, or 80 in the panel's own units once its scale of 1.5 is divided out.
    EXPECT_NEAR(local.x, 120 / 1.5f, 1e-2);
    EXPECT_NEAR(local.y, -340 / 1.5f, 1e-2);
}

TEST_F(RectTransformTest, CameraCanvasStandsInFrontOfItsCameraAndStaysPutAroundItsOwn) {
    // A camera elsewhere: the canvas stands the plane distance in front of it and follows it.
    Camera* outside = MakeOrthoCamera(5);
    Canvas* follows = MakeCanvas("Follows", outside);
    follows->SetPlaneDistance(100);
    Canvas::ForceUpdateCanvases();
    // The camera is at z -10, so a plane distance of 100 gives -10 + 100 = 90.
    EXPECT_EQ(follows->transform()->position(), Vector3(0, 0, 90));
    outside->transform()->SetPosition(Vector3(3, 0, -10));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(follows->transform()->position(), Vector3(3, 0, 90));

    // The packaged canvas's layout: its camera is its own child. Frame after frame
    // both stay where they are, scaled to the screen, and screen points still map.
    Camera* inside = MakeOrthoCamera(1334 * 0.5f / 100);
    Canvas* canvas = MakeCanvas("UICanvas", inside);
    canvas->SetPlaneDistance(100);
    // A canvas that followed this camera would carry it along as its child, and every update would
    // push both further away.
    inside->transform()->SetParent(canvas->transform(), false);
    inside->transform()->SetLocalPosition(Vector3(0, 0, -100));
    Canvas::ForceUpdateCanvases();
    // The places are taken after one update, so only drift over the five further frames can fail
    // the checks.
    const Vector3 canvasAt = canvas->transform()->position(), cameraAt = inside->transform()->position();
    for (int frame = 0; frame < 5; ++frame) Canvas::ForceUpdateCanvases();
    EXPECT_EQ(canvas->transform()->position(), canvasAt);
    EXPECT_EQ(inside->transform()->position(), cameraAt);
    // An orthographic camera sees twice its size in height, here 13.34 world units, and the
    // canvas's height must fill just that.
    EXPECT_NEAR(canvas->transform()->lossyScale().y, 2 * inside->orthographicSize() / RT(canvas->gameObject())->size().y,
                1e-6);
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RT(canvas->gameObject()),
                                                                         Vector2(540, 960), inside, local));
    EXPECT_NEAR(local.x, 0, 1e-2);
    EXPECT_NEAR(local.y, 0, 1e-2);
}

TEST_F(RectTransformTest, ScalerMatchesAndIgnoresEmptySizes) {
    CanvasScaler s;
    s.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    s.SetReferenceResolution(Vector2(750, 1334));
    struct Case {
        float match;
        Vector2 screen;
        float expect;
    };
    // Match 0 takes the width, 1500 / 750 = 2, and match 1 the height, 2668 / 1334 = 2. At 0.5 the
    // ratios are 1 and 4 and the blend is geometric, sqrt(1 * 4) = 2, where a plain average would
    // give 2.5. An empty screen side returns the second argument, 0.7.
    for (Case k : {Case{0, {1500, 2668}, 2}, Case{1, {750, 2668}, 2}, Case{0.5f, {750, 5336}, 2},
                   Case{0, {0, 1334}, 0.7f}, Case{1, {750, 0}, 0.7f}}) {
        s.SetMatchWidthOrHeight(k.match);
        EXPECT_NEAR(s.ComputeScaleFactor(k.screen, 0.7f), k.expect, 1e-5) << k.screen.x << "x" << k.screen.y;
    }
    // The match is still 1 from the last case, yet a zero reference width forces the fallback even
    // though the height alone would give a usable ratio.
    s.SetReferenceResolution(Vector2(0, 1334));
    EXPECT_EQ(s.ComputeScaleFactor(Vector2(1080, 1920), 0.7f), 0.7f);
    // The setter clamps, so 3 is stored as 1.
    s.SetMatchWidthOrHeight(3);
    EXPECT_EQ(s.matchWidthOrHeight(), 1);
}

TEST_F(RectTransformTest, TemplatesCarryRectFieldsThroughCopies) {
    RegisterCanvasTypes();
    auto* root = Rect("Root");
    RT(root)->SetSizeDelta(Vector2(500, 500));
    auto* child = Rect("Child", root);
    RT(child)->SetAnchors(Vector2(0, 1), Vector2(1, 1));
    RT(child)->SetPivot(Vector2(0.5f, 1));
    RT(child)->SetSizeDelta(Vector2(-10, 80));
    RT(child)->SetAnchoredPosition(Vector2(0, -5));
    child->AddComponent<Image>()->SetRaycastTarget(false);

    GameObject* copy = Instantiate(root);
    auto* cc = RT(copy->transform()->Find("Child")->gameObject());
    EXPECT_EQ(cc->anchorMin(), Vector2(0, 1));
    EXPECT_EQ(cc->pivot(), Vector2(0.5f, 1));
    // The width is 500 - 10 = 490 from the copied parent, while the vertical anchors coincide, so
    // the height is the size delta's 80 alone.
    EXPECT_EQ(cc->size(), Vector2(490, 80));
    EXPECT_EQ(cc->anchoredPosition(), Vector2(0, -5));
    EXPECT_FALSE(cc->gameObject()->GetComponent<Image>()->raycastTarget());
}

// The focus circle, the hollow mask and the ratio fitter on an overlay canvas, with injected pointers on the
// virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "client/ui/UIScript/Tutorial/ContentRatioFitter.h"
#include "client/ui/UIScript/Tutorial/HollowOutMask.h"
#include "client/ui/UIScript/Tutorial/TutorialCircle.h"
#include "engine/content/Material.h"
#include "engine/content/ScreenCapture.h"
#include "engine/core/Time.h"
#include "engine/render/Pictures.h"
#include "engine/ui/Layout.h"
#include "engine/ui/VertexHelper.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Counts the clicks its object receives. The mask test reads the counter to tell whether a tap got
// through to the button or was stopped by the cover above it.
class Clicks : public Behaviour, public IPointerClickHandler {
public:
    int n = 0;
    void OnPointerClick(PointerEventData&) override { ++n; }
};

class TutorialMasksTest : public krel::test::UiFixture {
protected:
    // The interface root stand-in: an overlay canvas named as the real one, so that canvas units are pixels and
    // its middle is the screen's.
    void SetUp() override {
        // The base fixture is set up before the canvas is made, and one frame then runs so that
        // tests start from a canvas that has already been through an update.
        UiFixture::SetUp();
        root = MakeCanvas("UICanvas");
        Step(kFrame);
    }
    // ShrinkStep uses this as its time step, so the predicted radii match only while the frames
    // are stepped by the same 0.02 seconds.
    static constexpr float kFrame = 0.02f;
    // One frame of the shrink, as the circle computes it.
    static float ShrinkStep(float from, float to, float& velocity) {
        // The smoothing time is 0.3 seconds with no speed limit. SmoothDamp also updates velocity
        // in place, so a caller predicting several frames must pass the same variable on from one
        // step to the next.
        return Mathf::SmoothDamp(from, to, velocity, 0.3f, Mathf::Infinity, kFrame);
    }
    // Builds a cover of 1080 by 1920 centred on the root, with the circle component on the image's
    // own object. The target is assigned only after AddComponent returns, so anything the
    // component does on creation runs without one. No focus is started here; a test calls
    // FocusTarget itself.
    TutorialCircle* MakeCircle(RectTransform* target) {
        Image* image = MakeImage("Circle", root->gameObject(), Vector2(0, 0), Vector2(1080, 1920));
        image->SetMaterial(Material::Create("UI/TutorialCircle"));
        auto* circle = image->gameObject()->AddComponent<TutorialCircle>();
        circle->_targetRect = target;
        return circle;
    }
    // Reads the value held by the material, which is what gets drawn. _radius on the component is
    // the size the shrink ends at, and _curRadius is its present size.
    float Radius(TutorialCircle* c) { return c->_mat->GetFloat("_Radius"); }
    Vector4 Center(TutorialCircle* c) { return c->_mat->GetVector("_Center"); }
    // Press and release are put in separate frames, so the event system sees the touch go down and
    // then up. A click handler has run, if it is going to, by the time this returns.
    void TapAt(Vector2 p) {
        Input::BeginTouch(0, p);
        Step(0.02);
        Input::EndTouch(0);
        Step(0.02);
    }
    Canvas* root = nullptr;
};

}  // namespace

TEST_F(TutorialMasksTest, CircleOpensOverTheScreenThenShrinksOntoItsBoundedRadius) {
    struct Case {
        Vector2 size;
        float maxRadius;
        float radius;
    };
    // The bounded radius is half the target's diagonal, capped by MaxRadius when that is above
    // zero. For 100x100 it is sqrt(50² + 50²) = 70.71, below the cap. For 600x300 it is sqrt(300²
    // + 150²) = 335.41, cut to 200 by the cap, while a cap of 0 leaves it whole.
    for (const Case& c : {Case{{100, 100}, 200, 70.7107f}, Case{{600, 300}, 200, 200}, Case{{600, 300}, 0, 335.41f}}) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << " max " << c.maxRadius);
        Image* target = MakeImage("Target", root->gameObject(), Vector2(100, -200), c.size);
        TutorialCircle* circle = MakeCircle(target->rect());
        circle->MaxRadius = c.maxRadius;
        circle->FocusTarget();
        EXPECT_NEAR(circle->_radius, c.radius, 0.01f);
        // The middle in the root's space; the screen opens as far as the farthest root corner.
        EXPECT_NEAR(Center(circle).x, 100, 1e-3f);
        EXPECT_NEAR(Center(circle).y, -200, 1e-3f);
        // It opens as far as the farthest root corner; the shrink's first step runs at once.
        const float farthest = std::sqrt(640.0f * 640.0f + 1160.0f * 1160.0f);
        // From (100, -200) the farthest root corner is (-540, 960), 640 across and 1160 up, about
        // 1324.8 away. The circle is new in each case, so its shrink starts with no velocity.
        float v = 0;
        EXPECT_NEAR(Radius(circle), ShrinkStep(farthest, circle->_radius, v), 0.01f);
        EXPECT_NEAR(circle->_curRadius, Radius(circle), 1e-4f);
        float last = Radius(circle);
        // 200 frames are 4 seconds of virtual time, many times the 0.3 second smoothing time, so
        // the radius has settled within the tolerance checked after the loop.
        for (int i = 0; i < 200; ++i) {
            Step(0.02);
            ASSERT_LE(Radius(circle), last) << "the shrink never grows";
            last = Radius(circle);
        }
        EXPECT_NEAR(Radius(circle), c.radius, 0.01f);
        // Both objects go before the next case, so a single circle and a single target stand under
        // the root at a time.
        Object::DestroyImmediate(circle->gameObject());
        Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(TutorialMasksTest, SecondFocusReopensAndZeroScaleHides) {
    Image* target = MakeImage("Target", root->gameObject(), Vector2(0, 0), Vector2(100, 100));
    TutorialCircle* circle = MakeCircle(target->rect());
    circle->FocusTarget();
    Step(0.02, 200);
    ASSERT_NEAR(Radius(circle), 70.71f, 0.01f);
    // A second focus while small: over the whole screen again, then one shrink (not two stepping together).
    const float farthest = std::sqrt(540.0f * 540.0f + 960.0f * 960.0f);
    // Refocusing puts the radius back but keeps the velocity, so the prediction starts from
    // whatever the first shrink left behind. The same v is then carried through the later steps,
    // the mid-shrink restart included.
    float v = circle->_aniVelocity;
    float expect = ShrinkStep(farthest, 70.7107f, v);
    circle->FocusTarget();
    EXPECT_NEAR(Radius(circle), expect, 0.01f);
    Step(kFrame);
    expect = ShrinkStep(expect, 70.7107f, v);
    EXPECT_NEAR(Radius(circle), expect, 0.01f);
    // Refocused during the shrink: from the far corner again, one step a frame (the old shrink is over).
    circle->FocusTarget();
    expect = ShrinkStep(farthest, 70.7107f, v);
    EXPECT_NEAR(Radius(circle), expect, 0.01f);
    Step(kFrame);
    expect = ShrinkStep(expect, 70.7107f, v);
    EXPECT_NEAR(Radius(circle), expect, 0.01f) << "a restarted shrink runs once per frame";
    Step(0.02, 200);
    EXPECT_NEAR(Radius(circle), 70.71f, 0.01f);

    // A zero-scale target hides the circle and starts no shrink.
    target->rect()->SetLocalScale(Vector3(0, 0, 0));
    // The checks here are exact: the radius is set straight to 0 instead of being approached, and
    // ten more frames must not move it.
    circle->FocusTarget();
    EXPECT_EQ(circle->_radius, 0);
    EXPECT_EQ(Radius(circle), 0);
    Step(0.02, 10);
    EXPECT_EQ(Radius(circle), 0);
    circle->HideCirlce();
    EXPECT_EQ(Radius(circle), 0);

    // The centre can be re-read from the anchored position.
    target->rect()->SetLocalScale(Vector3(1, 1, 1));
    // The scale is restored first, then the target is moved without a new focus, so the new centre
    // can only come from RefreshCenter.
    target->rect()->SetAnchoredPosition(Vector2(33, 44));
    circle->RefreshCenter();
    EXPECT_EQ(Center(circle), Vector4(33, 44, 0, 0));

    // Without a target nothing happens at all.
    circle->_targetRect = nullptr;
    circle->FocusTarget();
    circle->RefreshCenter();
    EXPECT_EQ(Center(circle), Vector4(33, 44, 0, 0));
}

TEST_F(TutorialMasksTest, BothMasksPassTapsInsideTheTargetOnlyWhenHollow) {
    // Injected touches reach the click handlers through an event system, so one must exist before
    // the first tap.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    // Screen (540, 960) is the canvas middle.
    Image* under = MakeImage("UnderHole", root->gameObject(), Vector2(0, 0), Vector2(80, 80));
    auto* underClicks = under->gameObject()->AddComponent<Clicks>();
    // The hole is 100 wide about the canvas middle, screen x 490 to 590. The first button, 80
    // wide, lies wholly inside it; this one is centred at screen x 840, well outside.
    Image* beside = MakeImage("Beside", root->gameObject(), Vector2(300, 0), Vector2(80, 80));
    auto* besideClicks = beside->gameObject()->AddComponent<Clicks>();
    auto* proxyGo = Rect("Proxy", root->gameObject());
    RT(proxyGo)->SetSizeDelta(Vector2(100, 100));

    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "hollow mask" : "circle");
        GameObject* cover = nullptr;
        // Points into the cover's component so that both kinds share the checks below. It is valid
        // only until the cover is destroyed at the end of the pass.
        bool* hollow = nullptr;
        if (kind == 0) {
            cover = Rect("Mask", root->gameObject());
            RT(cover)->SetSizeDelta(Vector2(1080, 1920));
            auto* mask = cover->AddComponent<HollowOutMask>();
            mask->SetTarget(RT(proxyGo));
            hollow = &mask->IsHollowEvent;
        } else {
            // FocusTarget is not called, so letting taps through must depend on the target's
            // rectangle and not on a shrink having run.
            TutorialCircle* circle = MakeCircle(RT(proxyGo));
            cover = circle->gameObject();
            hollow = &circle->IsHollowEvent;
        }
        // The cover was added after the buttons and so lies above them. The update brings it into
        // the canvas before the first tap is sent.
        Canvas::ForceUpdateCanvases();
        // Both buttons outlive the pass, so the counts are cleared or the second kind would start
        // with the first one's click.
        underClicks->n = besideClicks->n = 0;
        *hollow = false;
        TapAt(Vector2(540, 960));
        TapAt(Vector2(840, 960));
        EXPECT_EQ(underClicks->n, 0) << "blocked everywhere, the hole included";
        EXPECT_EQ(besideClicks->n, 0);
        *hollow = true;
        TapAt(Vector2(540, 960));
        TapAt(Vector2(840, 960));
        EXPECT_EQ(underClicks->n, 1) << "the button under the hole gets the tap";
        EXPECT_EQ(besideClicks->n, 0) << "one beside it does not";
        Object::DestroyImmediate(cover);
    }
}

TEST_F(TutorialMasksTest, HollowMaskFramesTheHoleAndRebuildsOnlyOnRealMoves) {
    auto* maskGo = Rect("Mask", root->gameObject());
    RT(maskGo)->SetSizeDelta(Vector2(400, 200));
    auto* mask = maskGo->AddComponent<HollowOutMask>();
    mask->SetColor(Color(0, 0, 0, 0.5f));
    GraphicMesh plain;
    graphic_mesh::Populate(*mask, plain);
    EXPECT_EQ(plain.vertices.size(), 4u) << "no target: the plain quad";

    auto* targetGo = Rect("Proxy", root->gameObject());
    RT(targetGo)->SetSizeDelta(Vector2(100, 40));
    RT(targetGo)->SetAnchoredPosition(Vector2(10, 20));
    mask->SetTarget(RT(targetGo));
    EXPECT_TRUE(mask->m_bAutoRefresh);
    // The corners are in the mask's space: centre (10, 20) less and plus half of 100x40 gives
    // (-40, 0) and (60, 40).
    EXPECT_EQ(mask->m_targetMin, Vector2(-40, 0));
    EXPECT_EQ(mask->m_targetMax, Vector2(60, 40));
    GraphicMesh mesh;
    graphic_mesh::Populate(*mask, mesh);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // The outer corners come first, clockwise from the top left, then the hole's in the same
    // order, so inner corner i + 4 faces outer corner i.
    const Vector2 expected[8] = {{-200, 100}, {200, 100}, {200, -100}, {-200, -100},
                                 {-40, 40},   {60, 40},   {60, 0},     {-40, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(mesh.vertices[i].position, expected[i]) << i;
        EXPECT_EQ(mesh.vertices[i].color, Color32(Color(0, 0, 0, 0.5f))) << i;
    }
    // Two triangles for each side of the frame: top, right, bottom, left, the last wrapping back
    // to corner 0. No triangle joins 4, 5, 6 and 7 alone, which is what leaves the hole open.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, 7, 3, 0,
                                                   7, 0, 4}));

    // A drift below 1e-5 is no rebuild; the per-frame follow picks up a real move.
    Step();
    // The count is taken after a frame, so changes still waiting from the setup above are not
    // mistaken for a rebuild caused by the drift.
    int dirty = mask->dirtyCount();
    RT(targetGo)->SetAnchoredPosition(Vector2(10 + 5e-6f, 20));
    Step();
    EXPECT_EQ(mask->dirtyCount(), dirty);
    // The stored corner must still be exactly -40: a drift under the limit is not recorded either.
    EXPECT_EQ(mask->m_targetMin.x, -40);
    RT(targetGo)->SetAnchoredPosition(Vector2(30, 20));
    Step();
    EXPECT_GT(mask->dirtyCount(), dirty);
    EXPECT_EQ(mask->m_targetMin, Vector2(-20, 0));

    // A zero-scale target or none: back to the plain quad.
    RT(targetGo)->SetLocalScale(Vector3(0, 0, 0));
    Step();
    EXPECT_EQ(mask->m_targetMin, Vector2(0, 0));
    EXPECT_EQ(mask->m_targetMax, Vector2(0, 0));
    // The mesh still holds the eight framed vertices, so a count of four also shows that Populate
    // replaces the old contents.
    graphic_mesh::Populate(*mask, mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u);
    mask->SetTarget(nullptr);
    EXPECT_FALSE(mask->m_bAutoRefresh);
    // The hollow flag is set on purpose: with no target there is no hole to let a tap through, so
    // the mask must still take the hit.
    mask->IsHollowEvent = true;
    EXPECT_TRUE(mask->IsRaycastLocationValid(Vector2(0, 0), nullptr)) << "without a target it blocks";
}

TEST_F(TutorialMasksTest, RatioFitterBoundsThePreferredSizeByTheParent) {
    auto* parent = Rect("Parent", root->gameObject());
    RT(parent)->SetSizeDelta(Vector2(500, 300));
    auto* child = Rect("Child", parent);
    auto* element = child->AddComponent<LayoutElement>();
    auto* fitter = child->AddComponent<ContentRatioFitter>();
    fitter->_horFit = true;
    fitter->_horLimit = {0.2f, 0.8f};
    // The limits are shares of the parent's width: 0.2 and 0.8 of 500 are 100 and 400. So 50 is
    // raised to 100, 300 is kept, and 450 is cut to 400.
    for (auto [preferred, size] : {std::pair{50.0f, 100.0f}, {300.0f, 300.0f}, {450.0f, 400.0f}}) {
        SCOPED_TRACE(preferred);
        element->SetPreferredWidth(preferred);
        LayoutRebuilder::ForceRebuildLayoutImmediate(RT(child));
        EXPECT_FLOAT_EQ(RT(child)->rect().width, size);
        EXPECT_EQ(fitter->tracker().DrivenOf(RT(child)), uint32_t(kDrivenSizeDeltaX));
    }
    EXPECT_FLOAT_EQ(RT(child)->rect().height, 100) << "the vertical axis is not fitted";

    // Into anchors: the fitted axis's anchors become the relative start and end, its offsets 0.
    RT(child)->SetAnchoredPosition(Vector2(50, 7));
    // Taken after the move to y 7, so the vertical offsets are uneven (-43 and 57) and any rewrite
    // of that axis would show.
    const Vector2 yMin = RT(child)->anchorMin(), yMax = RT(child)->anchorMax();
    const Vector2 offMin = RT(child)->offsetMin(), offMax = RT(child)->offsetMax();
    fitter->_useAnchors = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(RT(child));
    // 400 wide, centred at 50 in a 500-wide parent: from 100 to 500 of it.
    EXPECT_NEAR(RT(child)->anchorMin().x, 0.2f, 1e-5f);
    EXPECT_NEAR(RT(child)->anchorMax().x, 1.0f, 1e-5f);
    EXPECT_NEAR(RT(child)->offsetMin().x, 0, 1e-4f);
    EXPECT_NEAR(RT(child)->offsetMax().x, 0, 1e-4f);
    EXPECT_EQ(RT(child)->anchorMin().y, yMin.y);
    EXPECT_EQ(RT(child)->anchorMax().y, yMax.y);
    EXPECT_EQ(RT(child)->offsetMin().y, offMin.y);
    EXPECT_EQ(RT(child)->offsetMax().y, offMax.y);

    // Disabled: the record is cleared and a rebuild asked for.
    Step();
    fitter->SetEnabled(false);
    EXPECT_EQ(fitter->tracker().DrivenOf(RT(child)), 0u);
    EXPECT_GT(LayoutRebuilder::pendingCount(), 0u);
    // Enabled again or resized: marked for rebuild (only while active).
    LayoutRebuilder::RebuildPending();
    fitter->SetEnabled(true);
    EXPECT_GT(LayoutRebuilder::pendingCount(), 0u);

    EXPECT_EQ(ContentRatioFitter::CalculateRelativeRect(RT(parent), nullptr), engine::Rect());
    const engine::Rect rel = ContentRatioFitter::CalculateRelativeRect(RT(parent), RT(child));
    // Measured from the parent's centre, not its left edge: 50 - 200 = -150. Adding half the
    // parent's width and dividing by 500 gives the 0.2 anchor seen above.
    EXPECT_NEAR(rel.x, -150, 1e-3f);
    EXPECT_NEAR(rel.width, 400, 1e-3f);
}

TEST_F(TutorialMasksTest, RelativeBoundsTakeEveryRectangleBelowActiveOrNot) {
    auto* box = Rect("Box", root->gameObject());
    RT(box)->SetSizeDelta(Vector2(100, 100));
    RT(box)->SetLocalScale(Vector3(2, 2, 1));
    auto* stick = Rect("Stick", box);
    RT(stick)->SetSizeDelta(Vector2(20, 20));
    RT(stick)->SetAnchoredPosition(Vector2(80, 0));  // reaches x 90 in the box's space
    auto* hidden = Rect("Hidden", stick);
    RT(hidden)->SetSizeDelta(Vector2(10, 10));
    RT(hidden)->SetAnchoredPosition(Vector2(0, -70));  // down to y -75
    hidden->SetActive(false);
    // In the box's own space its scale of 2 does not count. The box gives x -50 and y 50, the
    // stick 80 + 10 = 90, and the inactive grandchild -70 - 5 = -75.
    Bounds own = RectTransformUtility::CalculateRelativeRectTransformBounds(RT(box));
    EXPECT_EQ(own.min(), Vector3(-50, -75, 0));
    EXPECT_EQ(own.max(), Vector3(90, 50, 0));
    // In another space: the root's, where the box is scaled by 2.
    Bounds inRoot = RectTransformUtility::CalculateRelativeRectTransformBounds(root->transform(), RT(box));
    EXPECT_EQ(inRoot.min(), Vector3(-100, -150, 0));
    EXPECT_EQ(inRoot.max(), Vector3(180, 100, 0));
    Bounds none = RectTransformUtility::CalculateRelativeRectTransformBounds(nullptr);
    EXPECT_EQ(none.center, Vector3(0, 0, 0));
    EXPECT_EQ(none.extents, Vector3(0, 0, 0));
}

TEST_F(TutorialMasksTest, HollowMaskDarkensAllButItsHoleOnScreen) {
    MakeOrthoCamera(5);
    Image* back = MakeImage("Back", root->gameObject(), Vector2(0, 0), Vector2(1080, 1920));
    back->SetColor(Color(1, 1, 1, 1));
    auto* proxy = Rect("Proxy", root->gameObject());
    RT(proxy)->SetSizeDelta(Vector2(300, 200));
    RT(proxy)->SetAnchoredPosition(Vector2(100, 300));
    auto* cover = Rect("Mask", root->gameObject());
    RT(cover)->SetSizeDelta(Vector2(1080, 1920));
    auto* mask = cover->AddComponent<HollowOutMask>();
    mask->SetColor(Color(0, 0, 0, 0.75f));
    mask->SetTarget(RT(proxy));
    const std::string file = ::testing::TempDir() + "/tutorial_hollow_mask.png";
    // Removes a picture left by an earlier run, so the file cannot be a stale one.
    std::remove(file.c_str());
    // The capture is booked for the next frame, which the single Step below then runs.
    Pictures::ScheduleScreenshot(Time::frameCount() + 1, file);
    Step(kFrame);
    const std::vector<uint8_t>& px = ScreenCapture::ScreenPixels();
    const int w = ScreenCapture::ScreenWidth(), h = ScreenCapture::ScreenHeight();
    ASSERT_EQ(px.size(), size_t(w) * size_t(h) * 4);
    // Four bytes a pixel, rows counted from the bottom, so y goes up as in canvas space. The size
    // check above keeps the samples used here inside the buffer.
    auto at = [&](int x, int y) {
        const uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
        return Color32{p[0], p[1], p[2], p[3]};
    };
    // The hole (screen 490..790 by 1160..1360 from the lower left) shows the white below; the rest is darkened.
    EXPECT_EQ(at(640, 1260), (Color32{255, 255, 255, 255}));
    // x 480 is 10 pixels left of the hole and must be exactly as dark as a point near the screen's
    // corner, so the shade is even right up to the edge.
    EXPECT_EQ(at(480, 1260).r, at(20, 20).r);
    // Black at 0.75 over white leaves a quarter of 255, about 64; the limit of 80 gives some room.
    EXPECT_LT(at(20, 20).r, 80);
    EXPECT_LT(at(640, 1370).r, 80);
    EXPECT_LT(at(800, 1260).r, 80);
}

TEST_F(TutorialMasksTest, CircleDarkensAllButItsCircleOnScreen) {
    RegisterTutorialCircle();
    MakeOrthoCamera(5);
    Image* back = MakeImage("Back", root->gameObject(), Vector2(0, 0), Vector2(1080, 1920));
    back->SetColor(Color(1, 1, 1, 1));
    Image* target = MakeImage("Target", root->gameObject(), Vector2(-200, 400), Vector2(200, 200));
    target->SetColor(Color(0, 0.5f, 1, 1));
    // Made after the backdrop and the target, so the dark cover is drawn over both.
    TutorialCircle* circle = MakeCircle(target->rect());
    circle->GetComponent<Image>()->SetColor(Color(0, 0, 0, 0.75f));
    circle->FocusTarget();
    // The shrink must have ended before the capture, or the picture would show a wider circle.
    // Half the diagonal of 200x200 is 141.42.
    Step(kFrame, 200);
    ASSERT_NEAR(Radius(circle), 141.42f, 0.01f);
    const std::string file = ::testing::TempDir() + "/tutorial_circle.png";
    std::remove(file.c_str());
    Pictures::ScheduleScreenshot(Time::frameCount() + 1, file);
    Step(kFrame);
    const std::vector<uint8_t>& px = ScreenCapture::ScreenPixels();
    const int w = ScreenCapture::ScreenWidth();
    auto at = [&](int x, int y) {
        const uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
        return Color32{p[0], p[1], p[2], p[3]};
    };
    // Centre at screen (340, 1360): the target shows inside the circle, the white beside it too; the rest is dark.
    EXPECT_EQ(at(340, 1360), (Color32{0, 128, 255, 255}));
    // 130 pixels from the centre is past the target's half width of 100 but inside the radius of
    // 141.42, so the opening is shown to be round and not the target's rectangle. The next sample,
    // at 150, is just outside.
    EXPECT_EQ(at(340 + 130, 1360), (Color32{255, 255, 255, 255})) << "inside the radius, beside the target";
    EXPECT_LT(at(340 + 150, 1360).r, 80);
    EXPECT_LT(at(1000, 100).r, 80);
}

/*
 * Checks how a camera turns world points into viewport and screen points and back, and which ray
 * leaves it through a screen point. The fixture gives each test a fresh camera on a 1080 by 2340
 * screen, and the expected numbers are worked out from that size. The tests convert, change one
 * setting and convert again, so a cached matrix that outlived its inputs shows up as a wrong
 * number. Further tests cover copying, settings that cannot project, and the list of enabled
 * cameras.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

using namespace engine;
using krel::test::UiFixture;

namespace {

// Compares component by component. An eps of 0 demands equal values, and `what` names the table
// row, because a failure is reported at these lines and not at the caller's.
void ExpectNear(Vector3 a, Vector3 b, float eps, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// False for a NaN as well as for either infinity in any component.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

class CameraTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Comes after the base set-up so that this size is the one in force. The screen centre
        // used below is then (540, 1170).
        Screen::SetNativeResolution(1080, 2340);
        cam = GameObject::Create("Cam")->AddComponent<Camera>();
    }
    Camera* cam = nullptr;
};

TEST_F(CameraTest, PerspectiveProjectsRaysAndRoundTrips) {
    // The z of a screen point is the depth along the view direction in world units, here 10, and
    // not a value between 0 and 1.
    ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(540, 1170, 10), 1e-3f);
    const Ray centre = cam->ScreenPointToRay(Vector3(540, 1170, 0));
    ExpectNear(centre.direction(), Vector3(0, 0, 1), 1e-6f);
    // A ray starts on the near plane, 0.3 in front of the camera, and not at the camera itself.
    ExpectNear(centre.origin(), Vector3(0, 0, 0.3f), 1e-6f);

    // Two opposite screen corners and two points between them, at depths from the near plane (0.3)
    // up to 999.
    const Vector3 screens[] = {Vector3(0, 0, 1), Vector3(1080, 2340, 50), Vector3(123.5f, 2000, 0.3f),
                               Vector3(900, 10, 999)};
    // The allowed error grows with depth but never drops below 1e-4: at depth 999 it is about 0.1
    // pixel, at 0.3 it stays 1e-4.
    for (Vector3 s : screens)
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 1e-4f * std::max(1.0f, s.z));
    // From a moved, turned camera too (float rounding grows with the offset).
    cam->transform()->SetPositionAndRotation(Vector3(3, -2, 7), Quaternion::Euler(20, 35, 5));
    for (Vector3 s : screens) {
        const Vector3 w = cam->ScreenToWorldPoint(s);
        ExpectNear(cam->WorldToScreenPoint(w), s, 5e-3f * std::max(1.0f, s.z));
        // The ray through a screen point passes its world point at that depth.
        const Ray r = cam->ScreenPointToRay(s);
        // The direction has length 1, so walking the distance from origin to w must land on w.
        // This holds only for points in front of the ray's origin; at depth 0.3 the distance is
        // about 0.
        const Vector3 onRay = r.GetPoint(Vector3::Distance(r.origin(), w));
        ExpectNear(onRay, w, 2e-3f * std::max(1.0f, s.z));
    }
    // The cached matrices agree with the conversions.
    const Vector3 w(1, 2, 30);
    // The view matrix is applied first, then the projection. Clip x and y divided by w run from -1
    // to 1, so (n + 1) / 2 gives the viewport's 0 to 1. The clip w is the view depth itself, which
    // is why it is compared with v.z undivided.
    const Vector4 clip = cam->projectionMatrix() * (cam->worldToCameraMatrix() * Vector4(w.x, w.y, w.z, 1));
    const Vector3 v = cam->WorldToViewportPoint(w);
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f, v.x, 1e-5f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f, v.y, 1e-5f);
    EXPECT_NEAR(clip.w, v.z, 1e-4f);
}

TEST_F(CameraTest, OrthographicMapsTheViewportCornerToItsHalfExtent) {
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);
    // The orthographic size is half the height, and the half width follows from the aspect: 5 *
    // 1080 / 2340 is about 2.31.
    const float aspect = 1080.0f / 2340.0f;
    ExpectNear(cam->ViewportToWorldPoint(Vector3(1, 1, 0)), Vector3(5 * aspect, 5, 0), 1e-5f);
    const Ray r = cam->ViewportPointToRay(Vector3(0, 0, 0));
    ExpectNear(r.direction(), Vector3(0, 0, 1), 1e-6f);
    // The corner point above was asked for at depth 0 and lies at z 0, while the ray through a
    // corner starts on the near plane at 0.3.
    ExpectNear(r.origin(), Vector3(-5 * aspect, -5, 0.3f), 1e-5f);
}

TEST_F(CameraTest, MovesLensChangesAndNewScreensAreSeenByTheNextConversion) {
    const Vector3 p(0, 0, 10);
    // This first conversion fills whatever the camera caches, so each later line can reveal a
    // stale value.
    ExpectNear(cam->WorldToScreenPoint(p), Vector3(540, 1170, 10), 1e-3f);
    cam->transform()->SetPosition(Vector3(0, 0, -10));
    EXPECT_NEAR(cam->WorldToScreenPoint(p).z, 20, 1e-4f);
    // A parent's move reaches the camera through its transform.
    auto* rig = GameObject::Create("Rig");
    // `true` keeps the world position, so the camera is still at z -10 here. Moving the rig by 5
    // then puts it at -5, and the point at z 10 is 15 away.
    cam->transform()->SetParent(rig->transform(), true);
    rig->transform()->SetPosition(Vector3(0, 0, 5));
    EXPECT_NEAR(cam->WorldToScreenPoint(p).z, 15, 1e-4f);

    // Half the size in both directions moves the centre to (270, 585); the depth of 15 is
    // untouched.
    Screen::SetResolution(540, 1170, true);
    ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(270, 585, 15), 1e-3f);
    // The right half of a 540 wide screen covers pixels 270 to 540, with its middle at 405.
    cam->SetRect(engine::Rect(0.5f, 0, 0.5f, 1));
    EXPECT_NEAR(cam->WorldToScreenPoint(Vector3(0, 0, 10)).x, 405, 1e-3f);

    // The point lies right of the centre. A narrower field of view magnifies the picture and
    // pushes it further right, so its viewport x must grow.
    const float before = cam->WorldToViewportPoint(Vector3(1, 0, 10)).x;
    cam->SetFieldOfView(30);
    EXPECT_GT(cam->WorldToViewportPoint(Vector3(1, 0, 10)).x, before);

    // With a target texture the pixels are those of the texture: the full rectangle is 200 wide
    // with its centre at 100, and the aspect becomes 200 / 100.
    auto target = std::make_shared<RenderTexture>(200, 100);
    cam->SetTargetTexture(target);
    cam->SetRect(engine::Rect(0, 0, 1, 1));
    EXPECT_NEAR(cam->WorldToScreenPoint(Vector3(0, 0, 10)).x, 100, 1e-3f);
    EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
}

TEST_F(CameraTest, CopyTakesEverySettingButTheTransform) {
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    other->SetOrthographic(true);
    other->SetOrthographicSize(7);
    other->SetFieldOfView(40);
    other->SetNearClipPlane(1);
    other->SetFarClipPlane(50);
    other->SetAspect(1.5f);
    other->SetRect(engine::Rect(0.1f, 0.2f, 0.5f, 0.6f));
    other->SetDepth(3);
    other->SetCullingMask(0x55);
    other->SetClearFlags(CameraClearFlags::Depth);
    other->SetBackgroundColor(Color(1, 0, 0, 1));
    other->SetTargetTexture(std::make_shared<RenderTexture>(8, 8));
    other->SetCameraType(CameraType::Preview);
    other->SetRenderType(CameraRenderType::Overlay);
    other->SetRenderPostProcessing(true);
    other->transform()->SetPosition(Vector3(9, 9, 9));
    cam->transform()->SetPosition(Vector3(1, 2, 3));
    // Converting before the copy builds the matrices of the old lens, without which a stale cache
    // could not be noticed. The point is 1 to the left of the camera; under the copied lens the
    // half width is 7 * 1.5 = 10.5, so its x becomes 0.5 - 1 / 21, about 0.452.
    const Vector3 beforeCopy = cam->WorldToViewportPoint(Vector3(0, 0, 10));

    cam->CopyFrom(*other);
    EXPECT_TRUE(cam->orthographic());
    EXPECT_EQ(cam->orthographicSize(), 7);
    EXPECT_EQ(cam->fieldOfView(), 40);
    EXPECT_EQ(cam->nearClipPlane(), 1);
    EXPECT_EQ(cam->farClipPlane(), 50);
    // An aspect set by hand is kept as it is: the square 8 by 8 target would give another value.
    EXPECT_EQ(cam->aspect(), 1.5f);
    EXPECT_EQ(cam->rect().width, 0.5f);
    EXPECT_EQ(cam->depth(), 3);
    EXPECT_EQ(cam->cullingMask(), 0x55);
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Depth);
    EXPECT_EQ(cam->backgroundColor().r, 1);
    // Both cameras point at the same texture object afterwards.
    EXPECT_EQ(cam->targetTexture(), other->targetTexture());
    EXPECT_EQ(cam->cameraType(), CameraType::Preview);
    EXPECT_EQ(cam->renderType(), CameraRenderType::Overlay);
    EXPECT_TRUE(cam->renderPostProcessing());
    // The other camera stands at (9, 9, 9), so a position that was copied along would be seen. The
    // tolerance is 0.
    ExpectNear(cam->transform()->position(), Vector3(1, 2, 3), 0);
    // The cache follows the copied lens.
    EXPECT_NE(cam->WorldToViewportPoint(Vector3(0, 0, 10)).x, beforeCopy.x);
}

TEST_F(CameraTest, CopiesByTemplateKeepTheNewFields) {
    cam->SetCameraType(CameraType::SceneView);
    cam->SetRenderType(CameraRenderType::Overlay);
    cam->SetRenderPostProcessing(true);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetRect(engine::Rect(0, 0, 0.5f, 0.5f));
    auto* copy = Instantiate(cam->gameObject())->GetComponent<Camera>();
    // Stops the test here, since the lines below follow the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->cameraType(), CameraType::SceneView);
    EXPECT_EQ(copy->renderType(), CameraRenderType::Overlay);
    EXPECT_TRUE(copy->renderPostProcessing());
    EXPECT_EQ(copy->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(copy->rect().width, 0.5f);
}

TEST_F(CameraTest, DegenerateSettingsAnswerFiniteValuesAndReportOncePerChange) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table may not capture anything.
        void (*make)(Camera*);
    };
    const Case cases[] = {
        {"empty pixel rectangle", [](Camera* c) { c->SetRect(engine::Rect(0, 0, 0, 1)); }},
        {"field of view 0", [](Camera* c) { c->SetFieldOfView(0); }},
        {"field of view below 0", [](Camera* c) { c->SetFieldOfView(-10); }},
        {"orthographic size 0",
         [](Camera* c) {
             c->SetOrthographic(true);
             c->SetOrthographicSize(0);
         }},
        {"near at far",
         [](Camera* c) {
             c->SetNearClipPlane(5);
             c->SetFarClipPlane(5);
         }},
        {"near beyond far", [](Camera* c) { c->SetNearClipPlane(2000); }},
    };
    for (const Case& k : cases) {
        // Each row starts with an empty log and makes its own camera, so the counts below belong
        // to that row alone.
        loop().Reset();
        log->Clear();
        Camera* c = GameObject::Create("Bad")->AddComponent<Camera>();
        // Moved and turned, so that an answer built on the world origin or the world z axis would
        // differ from the expected ray.
        c->transform()->SetPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
        k.make(c);
        const Vector3 forward = c->transform()->forward();
        // Ordinary, very large, and the camera's own position, where the depth is 0 and a
        // perspective division would fail.
        for (Vector3 p : {Vector3(0, 0, 10), Vector3(1e6f, -1e6f, 0), Vector3(1, 2, 3)}) {
            EXPECT_TRUE(Finite(c->WorldToScreenPoint(p))) << k.what;
            EXPECT_TRUE(Finite(c->ScreenToWorldPoint(p))) << k.what;
            EXPECT_TRUE(Finite(c->WorldToViewportPoint(p))) << k.what;
        }
        // A camera that cannot project answers the middle of its viewport, exactly 0.5, and its
        // ray leaves from its own position along its forward axis, without the near plane offset.
        const Vector3 v = c->WorldToViewportPoint(Vector3(0, 0, 10));
        EXPECT_EQ(v.x, 0.5f) << k.what;
        EXPECT_EQ(v.y, 0.5f) << k.what;
        const Ray r = c->ScreenPointToRay(Vector3(10, 10, 0));
        ExpectNear(r.origin(), Vector3(1, 2, 3), 1e-6f, k.what);
        ExpectNear(r.direction(), forward, 1e-6f, k.what);
        EXPECT_TRUE(c->projectionMatrix() == Matrix4x4::identity) << k.what;
        EXPECT_TRUE(c->degenerate()) << k.what;
        // One line however often it is asked or moved; again after a change.
        c->transform()->SetPosition(Vector3(4, 4, 4));
        c->WorldToScreenPoint(Vector3::zero);
        // The conversions above have already caused the one report. Moving the camera does not
        // bring another.
        EXPECT_EQ(log->CountPart("Camera Bad: its settings cannot project"), 1u) << k.what;
        c->SetDepth(1);  // not a lens setting
        c->WorldToScreenPoint(Vector3::zero);
        EXPECT_EQ(log->CountPart("cannot project"), 1u) << k.what;
        c->SetCullingMask(1);
        // Adding to the current value makes sure that the setting really changes. The camera still
        // cannot project, so the next conversion reports a second time.
        c->SetAspect(c->aspect() + 0.25f);
        c->WorldToScreenPoint(Vector3::zero);
        EXPECT_EQ(log->CountPart("cannot project"), 2u) << k.what;
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraAndAllAreSortedByDepth) {
    auto* a = GameObject::Create("A")->AddComponent<Camera>();
    auto* b = GameObject::Create("B")->AddComponent<Camera>();
    a->gameObject()->SetTag("MainCamera");
    b->gameObject()->SetTag("MainCamera");
    a->SetDepth(5);
    b->SetDepth(-1);
    // Both are tagged and `a` was enabled first. Its greater depth does not matter, and the
    // fixture's own camera is left out because it has no tag.
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->SetEnabled(true);  // enabled again: now after b
    EXPECT_EQ(Camera::main(), b);
    auto all = Camera::allCameras();
    // The third one is the fixture's camera, which stands between depth -1 and depth 5.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.front(), b);
    EXPECT_EQ(all.back(), a);
}

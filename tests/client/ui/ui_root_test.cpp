/*
 * Tests the shared UI root and the pieces around it: the click effect, the item pool, screen
 * scaling and camera capture. Much of this state is static, so the fixture resets it before and
 * after each test and points Resources at the sample data, from which GetInst builds the root when
 * first asked. Tests that need other screen or resource settings make them before that call.
 * Destroyed objects are checked after a Step, because they go away with the frame.
 */
#include <gtest/gtest.h>

#include "client/platform/Device/DeviceTool.h"
#include "client/ui/ItemPool.h"
#include "client/ui/ScreenSwitchBase.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/UIClickEffect.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Renderers.h"
#include "engine/ui/Input.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestPaths.h"

using namespace engine;

class UIRootTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Fresh();
    }
    // The static managers are reset while the engine fixture still stands. ShowEffect and the
    // resource root are put back as well, since they would otherwise carry over into later tests.
    void TearDown() override {
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        UIClickEffect::ShowEffect = true;
        Resources::SetRoot("");
        Screen::ResetForTests();
        EngineFixture::TearDown();
    }
    // Also called in the middle of a test to get a new root. Screen values go back to their
    // defaults here, so a test sets its own after this call.
    void Fresh() {
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        loop().Reset();
        Screen::ResetForTests();
        Input::ResetForTests();
        Resources::SetRoot(krel::test::SourceDir() + "/sample/packaged/Resources");
    }
    // Counts by name over the whole object list, so a second copy is noticed where a lookup by
    // name would stop at the first.
    static int Count(std::string_view name) {
        int n = 0;
        for (GameObject* go : GameObject::AllObjects(true))
            if (go->name() == name) ++n;
        return n;
    }
};

TEST_F(UIRootTest, BuildsTheRootFromTheBuiltInTemplate) {
    UIManager* ui = UIManager::GetInst();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(UIManager::UICanvasObj(), nullptr);
    EXPECT_EQ(UIManager::UICanvasObj()->name(), "UICanvas");
    EXPECT_NE(UIManager::UICanvas(), nullptr);
    EXPECT_NE(UIManager::CanvasScaler(), nullptr);
    ASSERT_NE(UIManager::Root(), nullptr);
    EXPECT_EQ(UIManager::Root()->gameObject()->name(), "GUIRoot");
    ASSERT_NE(UIManager::SafeRectTransform(), nullptr);
    EXPECT_EQ(UIManager::SafeRectTransform()->gameObject()->name(), "SafeArea");
    ASSERT_NE(ui->UICamera(), nullptr);
    // Half the design height of 1334 at 100 pixels per unit, which is 6.67.
    EXPECT_FLOAT_EQ(ui->UICamera()->orthographicSize(), 1334 * 0.5f / 100);
    EXPECT_EQ(UIManager::UICanvas()->worldCamera(), ui->UICamera());
    EXPECT_EQ(UIManager::ScreenWidthScale(), 0);
    EXPECT_EQ(ScalerAdjust::Inst->UIRoot()->gameObject()->name(), "UIRoot");
    EXPECT_EQ(UIManager::Instance().GetUICamera(), ui->UICamera()->gameObject());
    EXPECT_EQ(UIManager::UICanvasObj()->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(UIRootTest, DragThresholdFromTruncatedDpi) {
    // The threshold fits dpi * 10 / 420 rounded down, with the fraction of the dpi cut off first:
    // 419.9 becomes 419, and 9.98 becomes 9. It is set while the root is built, so each value
    // needs a new root.
    for (auto [dpi, threshold] : {std::pair{420.0f, 10}, {419.9f, 9}, {0.0f, 0}, {210.0f, 5}}) {
        Fresh();
        Screen::SetDpi(dpi);
        ASSERT_NE(UIManager::GetInst(), nullptr);
        EXPECT_EQ(UIManager::UIEventSystem()->pixelDragThreshold(), threshold) << dpi;
    }
}

TEST_F(UIRootTest, SecondCallKeepsTheCameraAndDisposeMakesANewRoot) {
    UIManager* ui = UIManager::GetInst();
    GameObject* first = UIManager::UICanvasObj();
    // A size the root would not choose itself: if it is still 3 after the second GetInst, that
    // call did not set up the camera again.
    ui->UICamera()->SetOrthographicSize(3);
    EXPECT_EQ(UIManager::GetInst(), ui);
    EXPECT_EQ(ui->UICamera()->orthographicSize(), 3);  // not looked for again

    UIManager::Dispose();
    // The canvas is gone after this frame; the old pointer is compared by address below and not
    // read through.
    Step();
    EXPECT_EQ(UIManager::UICanvasObj(), nullptr);
    ASSERT_NE(UIManager::GetInst(), nullptr);
    EXPECT_NE(UIManager::UICanvasObj(), first);
    EXPECT_FLOAT_EQ(UIManager::GetInst()->UICamera()->orthographicSize(), 6.67f);
}

TEST_F(UIRootTest, MissingTemplateLogsAndIsTriedAgain) {
    // This folder does not hold the template. The failure must not be remembered, or the second
    // GetInst would still give null once the root is right.
    Resources::SetRoot(krel::test::SourceDir() + "/tests/client/ui");
    EXPECT_EQ(UIManager::GetInst(), nullptr);
    EXPECT_TRUE(log->Has(LogType::Error, "[UIManager]:缺少项目基础资源UICanvas"));
    Resources::SetRoot(krel::test::SourceDir() + "/sample/packaged/Resources");
    EXPECT_NE(UIManager::GetInst(), nullptr);
}

TEST_F(UIRootTest, ResetPublishesTheShaderValuesAndRestoresTheSize) {
    UIManager* ui = UIManager::GetInst();
    ui->UICamera()->SetOrthographicSize(2);
    UIManager::Reset();
    EXPECT_FLOAT_EQ(ui->UICamera()->orthographicSize(), 6.67f);
    auto light = ShaderGlobals::GetGlobalFloatArray("_GlobalCharLight");
    ASSERT_EQ(light.size(), 3u);
    // The published value is a direction, the forward axis turned by these angles, stored as x, y,
    // z; index 1 is therefore compared with y.
    Vector3 expected = Quaternion::Euler(Vector3(-147.02f, 13.7f, 0)) * Vector3(0, 0, 1);
    EXPECT_NEAR(light[1], expected.y, 1e-5);
    EXPECT_TRUE(ShaderGlobals::HasGlobal("_PerspCamProj"));
}

TEST_F(UIRootTest, ClickEffectInstallsOnceAndShowsOneInstancePerNewTouch) {
    ASSERT_NE(UIManager::GetInst(), nullptr);
    UIClickEffect::Create();
    UIClickEffect::Create();
    EXPECT_EQ(Count("ClickEffectRoot"), 1);
    EXPECT_EQ(UIManager::Root()->gameObject()->GetComponents<UIClickEffect>().size(), 1u);
    Step();  // Start
    auto* fx = UIManager::Root()->gameObject()->GetComponent<UIClickEffect>();
    GameObject* prefab = GameObject::CreateWith<RectTransform>("Spark");
    // The prefab is inactive, so an instance counts as shown only if the effect turned it on.
    prefab->SetActive(false);
    fx->SetEffect(prefab);
    ASSERT_NE(fx->itemPool, nullptr);

    auto shown = [&] {
        int n = 0;
        for (Transform* c : fx->childRoot->children()) n += c->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    // Three touches that begin in the same frame must each get an instance of their own.
    Input::BeginTouch(0, Vector2(100, 100));
    Input::BeginTouch(1, Vector2(500, 900));
    Input::BeginTouch(2, Vector2(900, 1500));
    Step(0.1);
    EXPECT_EQ(shown(), 3);
    Step(0.1);  // held: nothing more
    EXPECT_EQ(shown(), 3);
    // Together with the held step of 0.1 this reaches the 0.5 s after which the instances go back
    // to the pool.
    Step(0.2, 2);
    EXPECT_EQ(shown(), 0);  // back after 0.5 s
    EXPECT_EQ(fx->itemPool->_pool.size(), 3u);

    // Switched off: nothing new, and what plays still returns.
    Input::EndTouch(0);
    Input::EndTouch(1);
    Input::EndTouch(2);
    Step(0.1);
    Step(0.1);
    Input::BeginTouch(5, Vector2(10, 10));
    Step(0.1);
    EXPECT_EQ(shown(), 1);
    UIClickEffect::ShowEffect = false;
    Input::EndTouch(5);
    Step(0.1);
    // The spark of touch 5 is 0.2 s old after the next step and still playing, so a count of 1
    // means that touch 6 added nothing. The 0.4 s that follow take it past its end.
    Input::BeginTouch(6, Vector2(10, 10));
    Step(0.1);
    EXPECT_EQ(shown(), 1);
    Step(0.2, 2);
    EXPECT_EQ(shown(), 0);

    UIClickEffect::Destroy();
    Step();
    EXPECT_EQ(Count("ClickEffectRoot"), 0);
    EXPECT_EQ(UIManager::Root()->gameObject()->GetComponent<UIClickEffect>(), nullptr);
}

TEST_F(UIRootTest, ItemPoolHandsOutReturnsAndClears) {
    GameObject* parent = GameObject::CreateWith<RectTransform>("Content");
    GameObject* prefab = GameObject::CreateWith<RectTransform>("Item");
    // The pool changes the parent it is given: pivot and anchors move to the top left corner, and
    // the instances get the same anchor.
    ItemPool pool(prefab, parent->transform());
    auto* prt = static_cast<RectTransform*>(parent->transform());
    EXPECT_EQ(prt->pivot(), Vector2(0, 1));
    EXPECT_EQ(prt->anchorMin(), Vector2(0, 1));

    GameObject* a = pool.GetPoolGo();
    GameObject* b = pool.GetPoolGo();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(static_cast<RectTransform*>(a->transform())->anchorMax(), Vector2(0, 1));
    // An odd scale, so that the reset done by Recovery can be seen.
    a->transform()->SetLocalScale(Vector3(3, 3, 3));
    pool.Recovery(a);
    pool.Recovery(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_EQ(a->transform()->localScale(), Vector3::one);
    EXPECT_EQ(pool.GetPoolGo(), a);  // oldest first
    EXPECT_TRUE(a->activeSelf());
    // These references turn null when their object is destroyed, while the plain pointers would
    // dangle. Object a is handed out at this point and b lies in the pool, so Clear may destroy b
    // alone.
    Ref<GameObject> ra(a), rb(b);
    pool.Clear();
    Step();
    EXPECT_EQ(rb.Get(), nullptr);
    EXPECT_NE(ra.Get(), nullptr);
    EXPECT_TRUE(pool._pool.empty());
}

TEST_F(UIRootTest, MatchRuleAndResolutionLevel) {
    struct Case {
        int w, h;
        bool matchHeight;
    };
    // Width over height is about 0.56 for the first and last sizes, which match the height. The
    // taller 1080 by 2340, at 0.46, matches the width.
    for (Case k : {Case{1080, 1920, true}, Case{1080, 2340, false}, Case{750, 1334, true}}) {
        DeviceTool::realtimeResolution = Vector2(float(k.w), float(k.h));
        EXPECT_EQ(ScalerAdjust::IsMatchHeight(), k.matchHeight) << k.w << "x" << k.h;
    }
    Screen::SetNativeResolution(1080, 2340);
    // The requested width is kept, but the height of 1334 gives way to the native proportions, so
    // the picture is not stretched.
    DeviceTool::ResolutionLevel(750, 1334);
    EXPECT_EQ(ScalerAdjust::referenceWidth, 750);
    EXPECT_EQ(Screen::width(), 750);
    EXPECT_EQ(Screen::height(), 1625);  // ceil(750 * 2340 / 1080)
    EXPECT_TRUE(log->Has("ResolutionLevel:750,1334"));
    DeviceTool::ResolutionLevel(2000, 4000);  // the native size is not larger: it is used
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 2340);
}

TEST_F(UIRootTest, ScreenCaptureRendersListedCamerasOnce) {
    ScreenSwitchBase capture;
    auto* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(1, 0, 0, 1));
    int renders = 0;
    cam->rendered.Add([&](Camera*) { ++renders; });
    // Adding a camera twice or adding null must leave one entry, which the render count below
    // confirms: one capture draws it once.
    capture.AddCamera(cam);
    capture.AddCamera(cam);
    capture.AddCamera(nullptr);
    EXPECT_EQ(capture.m_CamToRenderList.size(), 1u);
    capture.SetWatchCamera(cam);
    // The view is 2 * 5 * aspect world units wide over the screen's pixels.
    EXPECT_NEAR(capture.m_fSpriteScale, 10 * cam->aspect() / float(Screen::width()) * 10000, 1e-3);

    auto tex = capture.CaptureScreenshot(engine::Rect(0, 0, 8, 4), 8, 4);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(renders, 1);
    // The far corner of the 8 by 4 image holds the camera's red background, so the capture reached
    // the edge of the texture.
    EXPECT_EQ(tex->GetPixel(7, 3).r, 255);
    EXPECT_EQ(tex->GetPixel(7, 3).g, 0);
    // The camera's target is empty again after the capture; left set, it would go on drawing into
    // the texture instead of the screen.
    EXPECT_EQ(cam->targetTexture(), nullptr);

    capture.CreateSprite(engine::Rect(0, 0, 8, 4), 8, 4);
    ASSERT_EQ(capture.m_SpriteList.size(), 1u);
    SpriteRenderer* r = capture.m_SpriteList[0].Get();
    EXPECT_EQ(r->gameObject()->name(), "Sprite_");
    EXPECT_EQ(r->sortingOrder(), 100);
    // The sprite hangs under the watched camera, 100 units in front of it, and so moves along with
    // it.
    EXPECT_EQ(r->transform()->parent(), go->transform());
    EXPECT_EQ(r->transform()->localPosition(), Vector3(0, 0, 100));
    EXPECT_EQ(r->sprite()->pivot(), Vector2(0.5f, 0.5f));
}

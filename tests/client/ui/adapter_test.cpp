/*
 * Checks how UI rectangles follow the screen: safe-area insets, full-screen stretching,
 * ratio-scaled backgrounds, canvas scaler matching and conversion of screen points. The results
 * depend on static state such as screen size, orientation, cached canvas metrics and a stored
 * offset preference, so the fixture resets it around each test. Adapters apply themselves one
 * frame after being enabled, which is why tests set up the screen, create the components and call
 * Step before reading a rectangle. A recording script manager stands in for the real one, and its
 * call list shows how often adapters were applied.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/platform/Device/DeviceTool.h"
#include "client/platform/Device/DynamicResolution.h"
#include "client/ui/Adapter/AdjustFullScreen.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Adapter/UIAdapter.h"
#include "client/ui/UITools.h"
#include "engine/core/Preferences.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "tests/client/script/ScriptFixture.h"

using namespace engine;
using KrelGame::UIAdapter;
using krel::test::RecordingLuaManager;

class AdapterTest : public krel::test::ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        Screen::ResetForTests();
        ScalerAdjust::ResetForTests();
        UITools::ResetForTests();
        // Preferences can outlast a test, and a leftover value would replace the default offset of
        // 62 that the tests count on.
        PlayerPrefs::DeleteKey("AdapterOffset");
        SetDevice(750, 1334);
        MakeGameManager();
        // Registered under the name "LuaManager" so that the adapters' script events land in the
        // recorded call list.
        AppFacade::Instance().AddManager<RecordingLuaManager>("LuaManager");
    }
    void TearDown() override {
        ScalerAdjust::ResetForTests();
        UITools::ResetForTests();
        Screen::ResetForTests();
        ScriptFixture::TearDown();
    }
    // The screen size is held in two places, the engine's Screen and DeviceTool. They are set
    // together so that code reading either one sees the same device.
    static void SetDevice(int w, int h) {
        Screen::SetNativeResolution(w, h);
        DeviceTool::realtimeResolution = Vector2(float(w), float(h));
    }
    // A canvas-sized root with an adapter child.
    UIAdapter* MakeAdapter(const char* name, UIAdapter::Mode mode, bool withBar = true) {
        // The root is made on the first call and shared by later adapters of the same test.
        if (!root) {
            root = GameObject::CreateWith<RectTransform>("Root");
            static_cast<RectTransform*>(root->transform())->SetSizeDelta(Vector2(750, 1334));
        }
        auto* go = GameObject::CreateWith<RectTransform>(name);
        go->transform()->SetParent(root->transform(), false);
        auto* a = go->AddComponent<UIAdapter>();
        // The component is already enabled here, but it applies itself a frame later, so the mode
        // and bar flag set now still count for the first application.
        a->_mode = mode;
        a->withResourceBar = withBar;
        return a;
    }
    // The call list keeps growing, so tests take a count beforehand and compare differences.
    static size_t LuaApplies() {
        return size_t(std::count(RecordingLuaManager::calls.begin(), RecordingLuaManager::calls.end(),
                                 "EventManager.OnGlobalEvent"));
    }
    static RectTransform* RT(UIAdapter* a) { return a->rectTransform(); }
    GameObject* root = nullptr;
};

// With both offsets at 62, the cut-out side is limited to 62 and the opposite side to half of
// that, 31. For landscape left, the area (100, 0, 600, 1334) has insets of 100 and 50. They become
// 62 and 31, leaving a width of 750 - 62 - 31 = 657. With the allowance flag the top inset of the
// first case drops from 62 to 2, so the height is 1332. With two sides enabled both insets come
// out at 62, although the bottom one was 10.
TEST_F(AdapterTest, SafeAreaInsetsAreLimitedByTheOffsets) {
    UIAdapter* a = MakeAdapter("Panel", UIAdapter::Mode::SafeAreaAdjust);
    struct Case {
        const char* what;
        ScreenOrientation orientation;
        bool twoSide;
        bool allowance;
        Rect area;      // canvas units on a 750 x 1334 screen
        Rect expected;
    };
    using O = ScreenOrientation;
    const Case cases[] = {
        {"portrait top cut-out 100, resource bar", O::Portrait, false, false, Rect(0, 0, 750, 1234), Rect(0, 0, 750, 1272)},
        {"portrait without resource bar", O::Portrait, false, true, Rect(0, 0, 750, 1234), Rect(0, 0, 750, 1332)},
        {"portrait bottom inset above half", O::Portrait, false, false, Rect(0, 40, 750, 1294), Rect(0, 31, 750, 1303)},
        {"landscape left", O::LandscapeLeft, false, false, Rect(100, 0, 600, 1334), Rect(62, 0, 657, 1334)},
        {"landscape right", O::LandscapeRight, false, false, Rect(40, 0, 610, 1334), Rect(31, 0, 657, 1334)},
        {"two sides kept", O::Portrait, true, false, Rect(0, 10, 750, 1224), Rect(0, 62, 750, 1210)},
    };
    // Orientation and the two-side switch are static settings and not arguments, so each case sets
    // both before the call.
    for (const Case& k : cases) {
        Screen::SetOrientation(k.orientation);
        UITools::SetEnableTwoSideSafeArea(k.twoSide);
        Rect r = a->AdjustSafeArea(k.area, k.allowance);
        EXPECT_EQ(r, k.expected) << k.what << ": " << r.x << "," << r.y << "," << r.width << "," << r.height;
    }
}

TEST_F(AdapterTest, ApplicationStretchesTheRectangleAndTellsTheScripts) {
    // Set before the adapters exist, so their first application already sees the cut-out.
    Screen::SetSafeArea(Rect(0, 0, 750, 1234));  // a top cut-out of 100
    UIAdapter* a = MakeAdapter("Panel", UIAdapter::Mode::SafeAreaAdjust);
    UIAdapter* full = MakeAdapter("Full", UIAdapter::Mode::FullScreen);
    size_t before = LuaApplies();
    EXPECT_EQ(LuaApplies(), before);  // one frame late
    Step();
    // One script event for each of the two adapters.
    EXPECT_EQ(LuaApplies(), before + 2);
    // The half-inset rule gives the bottom 50, limited to 31; the top 100 is limited to 62.
    EXPECT_EQ(RT(a)->offsetMin(), Vector2(0, 31));
    EXPECT_EQ(RT(a)->offsetMax(), Vector2(0, -62));
    // The reverse offset carries the opposite signs of the insets just applied: offsetMin.y of 31
    // gives -31 and offsetMax.y of -62 gives 62.
    EXPECT_EQ(a->ReverseOffset(), Vector2(-31, 62));
    EXPECT_EQ(a->AdaptMode(), UIAdapter::Mode::SafeAreaAdjust);
    // Full-screen mode ignores the safe area and covers the whole 750 x 1334 root.
    EXPECT_EQ(RT(full)->size(), Vector2(750, 1334));
    EXPECT_EQ(full->AdaptMode(), UIAdapter::Mode::FullScreen);
}

// When no preference is stored, enabling an adapter falls back to 62 but the change event falls
// back to 0. Merging the two defaults would break one of these expectations.
TEST_F(AdapterTest, OffsetPreferenceDefaultsDifferOnEnableAndOnTheSafeAreaEvent) {
    auto* dr = GameObject::Create("DynamicResolution")->AddComponent<DynamicResolution>();
    ASSERT_EQ(DynamicResolution::Inst(), dr);
    UIAdapter* a = MakeAdapter("Panel", UIAdapter::Mode::SafeAreaAdjust);
    EXPECT_EQ(a->_topOffset, 62);
    EXPECT_EQ(a->_bottomOffset, 62);
    dr->OnAdapterOffsetChangeEvent();
    EXPECT_EQ(a->_topOffset, 0);
    // A stored value overrides the event's default, so the offset becomes 40 and not 0.
    PlayerPrefs::SetFloat("AdapterOffset", 40);
    dr->OnAdapterOffsetChangeEvent();
    EXPECT_EQ(a->_bottomOffset, 40);
    a->SetEnabled(false);
    dr->OnAdapterOffsetChangeEvent();  // unsubscribed
    PlayerPrefs::DeleteKey("AdapterOffset");
    // Enabling reads the preference again, and the key is gone by now, so the offset returns to
    // 62.
    a->SetEnabled(true);
    EXPECT_EQ(a->_topOffset, 62);
}

TEST_F(AdapterTest, RotationAppliesEveryAdapterAndADisabledOneAgainAfterEnabling) {
    UIAdapter* shown = MakeAdapter("Shown", UIAdapter::Mode::FullScreen);
    UIAdapter* off = MakeAdapter("Off", UIAdapter::Mode::FullScreen);
    UIAdapter* hidden = MakeAdapter("Hidden", UIAdapter::Mode::FullScreen);
    // Lets the applications scheduled by creation finish, so that later counts come from the
    // rotation alone.
    Step();
    off->SetEnabled(false);
    hidden->gameObject()->SetActive(false);
    // A size delta no stretched adapter would have, so the zero expected below proves that the
    // rotation rewrote it.
    for (UIAdapter* a : {shown, off, hidden}) RT(a)->SetSizeDelta(Vector2(5, 5));
    size_t before = LuaApplies();
    // Reaches the disabled component and the one on an inactive object too, and does so at once
    // without a frame step.
    UIAdapter::OnOrientationChanged();
    EXPECT_EQ(LuaApplies(), before + 3);
    for (UIAdapter* a : {shown, off, hidden}) EXPECT_EQ(RT(a)->sizeDelta(), Vector2::zero) << a->gameObject()->name();
    // Enabling schedules another application for the next frame, so the count moves only after
    // Step.
    off->SetEnabled(true);
    EXPECT_EQ(LuaApplies(), before + 3);
    Step();
    EXPECT_EQ(LuaApplies(), before + 4);
}

TEST_F(AdapterTest, RatioBackgroundCoversATallerScreen) {
    // The screen's height-to-width ratio is 2, against about 1.78 for the 750 x 1334 reference, so
    // the scaler matches width and the background has to grow to cover the height.
    SetDevice(750, 1500);
    auto* canvas = GameObject::CreateWith<RectTransform>("UICanvas");
    canvas->AddComponent<ScalerAdjust>();
    ASSERT_NE(ScalerAdjust::Inst, nullptr);
    EXPECT_FALSE(ScalerAdjust::IsMatchHeight());
    auto* bg = GameObject::CreateWith<RectTransform>("Bg");
    static_cast<RectTransform*>(bg->transform())->SetSizeDelta(Vector2(750, 1334));
    bg->transform()->SetParent(canvas->transform(), false);
    auto* fs = bg->AddComponent<AdjustFullScreen>();
    fs->mode = AdjustFullScreen::_Mode::Ratio;
    fs->Execute();
    // The factor is about 1.1244 + 0.01 = 1.1344. Applied to both axes it keeps the picture's
    // proportions and gives roughly 851 x 1513, slightly more than the 1500 needed.
    const float f = 1500.0f / 1334.0f + 0.01f;
    EXPECT_FLOAT_EQ(fs->cur_factor, f);
    EXPECT_NEAR(static_cast<RectTransform*>(bg->transform())->size().x, 750 * f, 1e-3);
    EXPECT_NEAR(static_cast<RectTransform*>(bg->transform())->size().y, 1334 * f, 1e-3);
}

TEST_F(AdapterTest, WideScreenMetrics) {
    struct Case {
        int w, h;
        float offset;
        int width;
    };
    // At height 750 the offset is half of the width beyond 1500, kept between 0 and 62. Width 1600
    // gives 50 and leaves 1500; width 2000 would give 250, is limited to 62 and leaves 2000 - 124
    // = 1876. Width 1334 gives no offset, and the canvas width stays 1500.
    for (Case k : {Case{1600, 750, 50, 1500}, Case{2000, 750, 62, 1876}, Case{1334, 750, 0, 1500}}) {
        Screen::SetNativeResolution(k.w, k.h);
        UITools::ResetCanvasCache();
        EXPECT_EQ(UITools::AdapterCanvasOffset(), k.offset) << k.w;
        EXPECT_EQ(UITools::AdapterCanvasWidth(), k.width) << k.w;
    }
    // Cached until reset.
    Screen::SetNativeResolution(1600, 750);
    // Still the 0 computed for width 1334 in the loop's last pass.
    EXPECT_EQ(UITools::AdapterCanvasOffset(), 0);
    UITools::ResetCanvasCache();
    EXPECT_EQ(UITools::AdapterCanvasOffset(), 50);
}

TEST_F(AdapterTest, ScalerAdjustWatchesTheDisplayAndTheScreenSize) {
    auto* canvasGo = GameObject::CreateWith<RectTransform>("UICanvas");
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution(Vector2(750, 1334));
    auto* adjust = canvasGo->AddComponent<ScalerAdjust>();
    adjust->_scaler = scaler;
    adjust->AdjustScalerMatch();
    EXPECT_EQ(scaler->matchWidthOrHeight(), 1);  // 750 x 1334 is the reference shape
    // Held through a Ref because the component is destroyed during the next frame, after which the
    // Ref reads as null.
    Ref<ScalerAdjust> second = GameObject::Create("Other")->AddComponent<ScalerAdjust>();
    EXPECT_EQ(ScalerAdjust::Inst, adjust);
    Step();
    EXPECT_EQ(second.Get(), nullptr);  // a later one removes itself

    int changes = 0;
    adjust->OnDimensionsChange.Add([&] { ++changes; });
    Screen::SetSystemResolution(1080, 2340);
    DeviceTool::realtimeResolution = Vector2(1080, 2340);  // the device got narrower
    Step();
    EXPECT_EQ(DeviceTool::RawResolution(), Vector2Int(1080, 2340));
    EXPECT_TRUE(log->Has("DisplayModule:更新设备分辨率width:1080height:2340"));
    EXPECT_EQ(changes, 1);  // at the end of that frame
    // 1080 / 2340 is about 0.46, below the reference 750 / 1334 at about 0.56, so the scaler now
    // matches width.
    EXPECT_EQ(scaler->matchWidthOrHeight(), 0);
    // A frame without a new size must not raise the event again.
    Step();
    EXPECT_EQ(changes, 1);

    // A zero reference width gives no usable ratio: the call logs an error and the match value
    // stays at 0.
    scaler->SetReferenceResolution(Vector2(0, 1334));
    adjust->AdjustScalerMatch();
    EXPECT_TRUE(log->Has(LogType::Error, "[ScalerAdjust]referenceResolution值错误：(0, 1334)"));
    EXPECT_EQ(scaler->matchWidthOrHeight(), 0);
}

TEST_F(AdapterTest, ScreenPointsBecomeAdaptationRootPoints) {
    auto* canvasGo = GameObject::CreateWith<RectTransform>("UICanvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    auto* uiRoot = GameObject::CreateWith<RectTransform>("UIRoot");
    uiRoot->transform()->SetParent(canvasGo->transform(), false);
    auto* rt = static_cast<RectTransform*>(uiRoot->transform());
    // Anchors at opposite corners with a zero size delta make the root fill the canvas exactly.
    rt->SetAnchors(Vector2::zero, Vector2::one);
    rt->SetSizeDelta(Vector2::zero);
    // Brings the layout up to date now, since no frame runs before the rectangles are read.
    Canvas::ForceUpdateCanvases();
    Vector2 local;
    // Without the adaptation component the "UICanvas" rectangle is used; an overlay canvas at scale 1.
    ASSERT_TRUE(UITools::Screen2UIPoint(Vector2(375, 667), local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    canvas->SetScaleFactor(2);
    // The third argument names the target rectangle. The point lies 100 pixels right of the centre
    // at 375, and at scale 2 that is 50 canvas units.
    ASSERT_TRUE(UITools::Screen2UIPoint(Vector2(475, 667), local, rt));
    EXPECT_NEAR(local.x, 50, 1e-3);
}

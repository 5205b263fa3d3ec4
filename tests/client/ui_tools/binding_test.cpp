// The interface tools and the sorting controller as the scripts see them, on a started Lua host; panels made by
// the tools bind their Lua tables.
#include <gtest/gtest.h>

#include "client/scene/Gestry/Gestry.h"
#include "client/ui/Sorting/SortingLayerController.h"
#include "client/ui/UITools.h"
#include "engine/lua/LuaClassMeta.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "tests/client/ui_panels/PanelFixture.h"

namespace {

using krel::test::PanelFixture;

// Runs small Lua snippets against the interface tools and the sorting controller, then compares
// the results with native state read in C++. Each test calls StartLua itself before it evaluates
// anything; the base fixture supplies the host, the frame loop and the log. Checks cross the
// border both ways: scripts write settings that C++ reads back, and native objects reach scripts
// through SetGlobal. UITools keeps static state, so it is reset before and after each test, and a
// setting changed by one script can't leak into the next test.
class UIToolsBinding : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        UITools::ResetForTests();
    }
    void TearDown() override {
        UITools::ResetForTests();
        PanelFixture::TearDown();
    }
    // The canvas classes belong to another binder; a test state without them gets the least ones.
    void EnsureImageClass() {
        auto* L = manager->Lua();
        const auto* meta = engine::lua::ClassMetaRegistry::Find(typeid(engine::Image));
        // Both conditions are needed: the registry is searched by C++ type, while FindClass asks
        // this particular Lua state. A class known to the registry but absent from the state is
        // still registered below, and one already present is left as it is.
        if (meta && L->FindClass(meta)) return;
        L->Module("KrelEngine").Class<engine::Image, engine::Behaviour>("Image");
    }
    // An absent table member comes back as the text "nil", so tests can compare presence and
    // absence the same way.
    std::string Type(const std::string& expr) { return Eval("type(" + expr + ")").ToString(); }
};

TEST_F(UIToolsBinding, MembersKeepTheirShapeAndNativeOnesAreNotOffered) {
    StartLua();
    for (const char* fn :
         {"SetImageSprite", "SetImageSpriteWithCallback", "SetImageSpriteGo", "SetButtonSpriteState",
          "LoadSpriteByNameAsync", "LoadSpriteAsync", "PreloadSprite", "SetImageSpriteFromResources",
          "OutputUsedSprites", "SetGrayImageType", "SetGrayGraphic", "SetGrayImageGo", "UseOverlayMat",
          "GetObjByFindChild", "GetComponentByFindChild", "GetComponentInChildren", "SetImagesColorInChildren",
          "SetRectSize", "GetTransPath", "CaptureScreen", "HideAllUI", "SetShowClickEffect", "ResetCanvasCache",
          "InstantiateUi", "SetSDKComponentSigns", "IsAliveSDKComponent"}) {
        SCOPED_TRACE(fn);
        EXPECT_EQ(Type(std::string("UITools.") + fn), "function");
    }
    // These exist on the C++ side, where the last test calls _InstantiateUi directly, yet scripts
    // must see nothing under their names.
    for (const char* native : {"ClearCacheSprites", "_InstantiateUi", "Screen2UIPoint"}) {
        SCOPED_TRACE(native);
        EXPECT_EQ(Type(std::string("UITools.") + native), "nil");
    }
    // Read-only values read as values.
    EXPECT_EQ(Eval("UITools.SPECIAL_SHAPE_SCREEEN_ADAPTER_WIDTH").ToNumber(), 124);
    // Compared with the layer lookup, not a literal, so renumbering the layers does not break the
    // test.
    EXPECT_EQ(Eval("UITools.UILayer").ToNumber(), engine::LayerMask::NameToLayer("UI"));
    EXPECT_EQ(Type("UITools.ScreenAdapterOffset"), "number");
    EXPECT_EQ(Type("UITools.AdapterCanvasOffset"), "number");
    EXPECT_EQ(Type("UITools.AdapterCanvasWidth"), "number");
    EXPECT_EQ(Eval("UITools.ButtonSpriteState.Pressed").ToNumber(), 1);
    EXPECT_EQ(Eval("UITools.ButtonSpriteState.Disabled").ToNumber(), 2);
    // Writable settings.
    Lua("UITools.SpecialShapeScreenAdapterWidth = 70; UITools.IsPassedEvent = true");
    // Read from the C++ statics, which shows that the assignment reached the native value and did
    // not just create a field in a Lua table.
    EXPECT_EQ(UITools::SpecialShapeScreenAdapterWidth, 70);
    EXPECT_TRUE(UITools::IsPassedEvent);
    // The default width has to be read before the next line overwrites it. The Vector2 assigned
    // there arrives natively as an integer vector, 1600 by 800.
    EXPECT_EQ(Eval("UITools.StandScreenSize.x").ToNumber(), 1500);
    Lua("UITools.StandScreenSize = Vector2(1600, 800)");
    EXPECT_EQ(UITools::StandScreenSize, engine::Vector2Int(1600, 800));
    Lua("UITools.EnableTwoSideSafeArea = true");
    EXPECT_TRUE(Eval("UITools.EnableTwoSideSafeArea").ToBool());
    // The sorting controller and its delegate types.
    for (const char* m : {"SetLayerSelf", "RemoveCanvas", "AddCanvas"}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(Type(std::string("SortingLayerController.") + m), "function");
    }
    EXPECT_EQ(Type("SortingLayerController.OnCanvasLayerChanged"), "function");
    EXPECT_EQ(Type("SortingLayerController.OnSortingLayerDestroyed"), "function");
    EXPECT_EQ(Type("SortingLayerController.AutoSetLayer"), "nil") << "internal";
}

TEST_F(UIToolsBinding, SwitchesAndSdkSignsFromScripts) {
    StartLua();
    // The checks below dereference the manager, so the test stops here if there is none.
    ASSERT_NE(UIManager::GetInst(), nullptr);
    Lua("UITools.EnableUIEvent = false");
    EXPECT_FALSE(UIManager::UIEventSystem()->enabled());
    Lua("UITools.EnableUIEvent = true");
    EXPECT_TRUE(UIManager::UIEventSystem()->enabled());
    Lua("UITools.EnableGestry = false");
    EXPECT_FALSE(Gestry::instance()->enabled());
    // The event system was switched back on a few lines up, so finding it disabled now is the work
    // of HideAllUI, which turns off the camera as well.
    Lua("UITools.HideAllUI(true)");
    EXPECT_FALSE(UIManager::GetInst()->UICamera()->enabled());
    EXPECT_FALSE(UIManager::UIEventSystem()->enabled());
    Lua("UITools.HideAllUI(false)");
    EXPECT_TRUE(UIManager::GetInst()->UICamera()->enabled());
    // The signs are one comma-separated string. 'PAY' matches the entry 'Pay' because case is
    // ignored, while 'pa' fails because a prefix is not a whole entry.
    Lua("UITools.SetSDKComponentSigns('Push,Pay')");
    EXPECT_TRUE(Eval("UITools.IsAliveSDKComponent('PAY')").ToBool());
    EXPECT_FALSE(Eval("UITools.IsAliveSDKComponent('pa')").ToBool());
}

TEST_F(UIToolsBinding, BadScriptInputLogsTheErrorAndTheStackWithoutThrowing) {
    StartLua();
    EnsureImageClass();
    // Both calls share one chunk, so the second message can only appear if the first call returned
    // without raising an error.
    Lua("UITools.SetImageSprite(nil, 'star'); UITools.SetButtonSpriteState(nil, 'star', 1)");
    EXPECT_TRUE(Logged("ChangeImageSprite error: image is null"));
    EXPECT_TRUE(Logged("SetButtonSpriteState error: button gameobject is null"));
    EXPECT_TRUE(Logged("stack traceback")) << "the script's stack reaches the log";
    // A traceback chunk that fails itself is logged by the host; the script goes on.
    Lua("Debug = nil; UITools.SetGrayImageGo(nil, true, ''); after = true");
    EXPECT_TRUE(Eval("after").ToBool());
    EXPECT_TRUE(Logged("Go为空"));
    // A missing child under a given path is a Lua error for the caller.
    auto* go = engine::GameObject::Create("Root");
    SetGlobal("root", go);
    // pcall gives false first when the callee raises. Root has no children, so the path cannot
    // resolve; unlike the null object above, this is not merely logged.
    EXPECT_FALSE(Eval("pcall(UITools.SetGrayGraphic, root, true, 'Missing')").ToBool());
}

TEST_F(UIToolsBinding, TheSortingControllerCallsBackIntoScripts) {
    StartLua();
    ASSERT_NE(UIManager::GetInst(), nullptr);
    auto* panelGo = engine::GameObject::Create("HeroPanel");
    panelGo->SetLayer(engine::LayerMask::NameToLayer("UI"));
    panelGo->transform()->SetParent(UIManager::Root(), false);
    auto* canvas = panelGo->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(12);
    auto* go = engine::GameObject::Create("Badge");
    go->SetLayer(engine::LayerMask::NameToLayer("UI"));
    go->transform()->SetParent(panelGo->transform(), false);
    // The parent is already set and the object is active, so the controller applies itself on
    // being added, before orderOpValue is assigned. That is why hasAutoSetting is true below
    // without a frame step.
    auto* ctl = go->AddComponent<SortingLayerController>();
    ctl->orderOpValue = 1;
    SetGlobal("ctl", ctl);
    EXPECT_TRUE(Eval("ctl.hasAutoSetting").ToBool());
    // Hooked after the first application, so the count starts from zero, and SetLayerSelf brings
    // it to 1 with the controller itself as argument.
    Lua("seen = 0; ctl.onCanvasLayerChanged = function(c) seen = seen + 1; who = c end");
    Lua("ctl:SetLayerSelf()");
    EXPECT_EQ(Eval("seen").ToNumber(), 1);
    EXPECT_TRUE(Eval("who == ctl").ToBool());
    Lua("ctl:RemoveCanvas()");
    EXPECT_EQ(go->GetComponent<engine::Canvas>(), nullptr);
    // AddCanvas only clears the applied flag; the canvas returns on the next frame with order 12 +
    // 1 = 13. That application raises the callback a second time, so removing and adding raise
    // nothing of their own.
    Lua("ctl:AddCanvas()");
    EXPECT_FALSE(Eval("ctl.hasAutoSetting").ToBool());
    loop().StepFrames(1, 0.1);
    ASSERT_NE(go->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(go->GetComponent<engine::Canvas>()->sortingOrder(), 13);
    EXPECT_EQ(Eval("seen").ToNumber(), 2);
}

TEST_F(UIToolsBinding, InstantiatedPanelsSitUnderTheAdaptationRootAndBindTheirTable) {
    // The table carries the panel's name and is defined before the panel exists, so the binding
    // can find it at creation.
    StartLua("BagPanel = { Awake = function(go) note('awake:' .. go.name) end }");
    ASSERT_NE(UIManager::GetInst(), nullptr);
    // Position and scale differ from the defaults on purpose: zero and one further down then prove
    // a reset.
    auto proto = engine::Prototype::Load(krel::test::TemplateDoc(
        R"({"name":"BagPanel","transform":{"type":"RectTransform","fields":{"localPosition":[5,6,0],"localScale":[2,2,2]}}})"));
    ASSERT_NE(proto, nullptr);
    engine::GameObject* go = UITools::InstantiateUi(proto.get());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "BagPanel");
    ASSERT_NE(ScalerAdjust::Inst, nullptr);
    EXPECT_EQ(go->transform()->parent(), ScalerAdjust::Inst->UIRoot());
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("UI"));
    EXPECT_TRUE(go->GetComponent<engine::Canvas>()->overrideSorting());
    EXPECT_NE(go->GetComponent<engine::GraphicRaycaster>(), nullptr);
    EXPECT_NE(go->GetComponent<Tovrel::LuaBehaviour>(), nullptr);
    // No frame has been stepped, so the script's Awake has already run by the time InstantiateUi
    // returns.
    EXPECT_EQ(Events(), "awake:BagPanel");
    auto plain = engine::Prototype::Load(krel::test::TemplateDoc(R"({"name":"MapPanel","transform":{"type":"RectTransform"}})"));
    ASSERT_NE(plain, nullptr);
    engine::GameObject* bare = UITools::_InstantiateUi(plain.get());
    EXPECT_EQ(bare->GetComponent<Tovrel::LuaBehaviour>(), nullptr) << "the native form binds nothing";
    EXPECT_EQ(UITools::InstantiateUi(nullptr), nullptr);
    EXPECT_TRUE(Logged("InstantiateUi error: prefab is null"));
}

}  // namespace

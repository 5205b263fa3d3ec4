// Sorting of nested canvases and effects under the interface root, and the fixed-value sorting helpers.
#include <gtest/gtest.h>

#include "client/script/Lua/LuaBehaviour.h"
#include "client/script/Utility/QuorlNativeExtensions.h"
#include "client/ui/BaseWidget/AddGUIOverlayShader.h"
#include "client/ui/RuntimeAtlas/UIImageStaticCtrl.h"
#include "client/ui/RuntimeAtlas/UIRuntimeAtlas.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/Sorting/RenderLayerSetting.h"
#include "client/ui/Sorting/SortingLayerController.h"
#include "client/ui/Sorting/UIFixSibling.h"
#include "client/ui/Sorting/UISetRendererLayerHelper.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Screen.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SortingLayer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestPaths.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using Kind = SortingLayerController::LayerSettingType;

// Builds small hierarchies, puts sorting controllers on them and reads back the sorting layers and
// orders that result. A controller looks up its parents for a suitable canvas, takes over its
// layer and adds its own orderOpValue to the order. It applies when enabled, tries again on later
// frames while no canvas is found, and applies again when its panel's LuaBehaviour gives notice of
// a change. The static helpers build the panels and controllers and send that notice. Layers,
// screen, manager and resource root are global state, so they are reset around each test.
class SortingTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::ResetForTests();
        engine::SortingLayer::ResetForTests();
        engine::SortingLayer::SetLayers({"Default", "TopLayer", "Effect"});
        engine::LayerMask::ResetLayers();
        // The index is arbitrary to the tests, which look the layer up by name when they build a
        // 3D root.
        engine::LayerMask::SetLayerName(8, "3DUI");
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        Tovrel::LuaBehaviour::ResetStaticsForTests();
        engine::Resources::SetRoot(krel::test::SourceDir() + "/sample/packaged/Resources");
        RegisterUIComponents();
        // Comes last, once layers, resource root and component types are in place. If it fails,
        // gtest skips the test body but still runs TearDown.
        ASSERT_NE(UIManager::GetInst(), nullptr);
    }
    void TearDown() override {
        Tovrel::LuaBehaviour::ResetStaticsForTests();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        engine::Resources::SetRoot("");
        engine::LayerMask::ResetLayers();
        engine::SortingLayer::ResetForTests();
        engine::Screen::ResetForTests();
        EngineFixture::TearDown();
    }
    static int UI() { return engine::LayerMask::NameToLayer("UI"); }
    // A negative layer means the "UI" layer. Zero can't serve as that mark because it is a real
    // layer, which some tests pass on purpose.
    static GameObject* Child(const char* name, GameObject* parent, int layer = -1) {
        auto* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        go->SetLayer(layer < 0 ? UI() : layer);
        return go;
    }
    // A panel as the panel manager makes it: an override-sorting canvas on the interface root.
    static Canvas* Panel(const char* name, const char* layer, int order, GameObject* parent = nullptr) {
        GameObject* go = Child(name, parent ? parent : UIManager::Root()->gameObject());
        auto* c = go->AddComponent<Canvas>();
        // Without overriding, a nested canvas would sort with its parent canvas and its own layer
        // and order would not count.
        c->SetOverrideSorting(true);
        c->SetSortingLayerName(layer);
        c->SetSortingOrder(order);
        return c;
    }
    static SortingLayerController* Controller(GameObject* parent, Kind kind, int step, const char* name = "Ctl") {
        GameObject* go = Child(name, nullptr);
        // Enabling applies the sorting at once, so the object stays inactive until it has its
        // parent, kind and step. Activating it earlier would apply default values, or find no
        // canvas above it.
        go->SetActive(false);
        go->transform()->SetParent(parent->transform(), false);
        auto* c = go->AddComponent<SortingLayerController>();
        c->layerSettingType = kind;
        c->orderOpValue = step;
        go->SetActive(true);
        return c;
    }
    // What the scripts do: move the panel, then tell the listeners through its binding behaviour.
    static void MovePanel(Canvas* panel, const char* layer, int order) {
        // Changing the canvas alone reaches no controller; they react to the notice sent in the
        // last line.
        panel->SetSortingLayerName(layer);
        panel->SetSortingOrder(order);
        auto* b = panel->GetComponent<Tovrel::LuaBehaviour>();
        // The behaviour may be added long after the controllers have applied: the notice still
        // reaches them, as the effect test shows with a panel that had none.
        if (!b) b = panel->gameObject()->AddComponent<Tovrel::LuaBehaviour>();
        b->OnSortingLayerChanged(layer, order);
    }
};

TEST_F(SortingTest, AnEffectFollowsItsPanelOneOrderAbove) {
    Canvas* panel = Panel("BagPanel", "TopLayer", 20);
    auto* fx = Child("Fx", nullptr);
    // Kept inactive while the renderers and the controller's fields are set up, so the first
    // application sees them all.
    fx->SetActive(false);
    fx->transform()->SetParent(panel->transform(), false);
    auto* p1 = Child("Spark", fx);
    p1->AddComponent<engine::ParticleSystem>();
    auto* r1 = p1->AddComponent<engine::ParticleSystemRenderer>();
    auto* p2 = Child("Smoke", fx);
    p2->AddComponent<engine::ParticleSystem>();
    auto* r2 = p2->AddComponent<engine::ParticleSystemRenderer>();
    p2->SetActive(false);  // found too
    auto* trail = Child("Trail", fx)->AddComponent<engine::TrailRenderer>();
    int changed = 0;
    auto* ctl = fx->AddComponent<SortingLayerController>();
    ctl->layerSettingType = Kind::Effect;
    ctl->orderOpValue = 1;
    fx->SetActive(true);
    // Assigned after the first application, which therefore isn't counted. The single later count
    // comes from the move.
    ctl->onCanvasLayerChanged = [&](SortingLayerController* c) { changed += c == ctl; };
    EXPECT_TRUE(ctl->hasAutoSetting) << "applied when enabled";
    for (engine::Renderer* r : {static_cast<engine::Renderer*>(r1), static_cast<engine::Renderer*>(r2),
                                static_cast<engine::Renderer*>(trail)}) {
        // The panel's 20 plus the step of 1. After the move to 40 the same sum gives 41, and the
        // layer name changes along with it.
        EXPECT_EQ(r->sortingOrder(), 21);
        EXPECT_EQ(r->sortingLayerName(), "TopLayer");
    }
    EXPECT_EQ(ctl->GetComponent<Canvas>(), nullptr) << "effects get no canvas";
    MovePanel(panel, "Effect", 40);
    EXPECT_EQ(changed, 1) << "raised after the re-application";
    for (engine::Renderer* r : {static_cast<engine::Renderer*>(r1), static_cast<engine::Renderer*>(r2),
                                static_cast<engine::Renderer*>(trail)}) {
        EXPECT_EQ(r->sortingOrder(), 41);
        EXPECT_EQ(r->sortingLayerName(), "Effect");
    }
    // Effects added later are found only by SetLayerSelf.
    auto* late = Child("Late", fx)->AddComponent<engine::TrailRenderer>();
    // This notice leaves the new renderer at its default 0; the explicit call then gives it 50 + 1
    // = 51.
    MovePanel(panel, "Effect", 50);
    EXPECT_EQ(late->sortingOrder(), 0);
    ctl->SetLayerSelf();
    EXPECT_EQ(late->sortingOrder(), 51);
}

TEST_F(SortingTest, NormalKindsSkipCanvasesThatAreNotPanelsAndInheritKindsTakeThem) {
    Canvas* panel = Panel("ShopPanel", "TopLayer", 20);
    Canvas* group = Panel("Group", "Default", 5, panel->gameObject());
    // Both controllers hang under the same group, so only their kind can explain the different
    // results. The normal one passes over Group and reaches ShopPanel, 20 + 2 = 22; the inheriting
    // one stops at Group, 5 + 2 = 7, and takes its "Default" layer too.
    auto* normal = Controller(group->gameObject(), Kind::Normal, 2, "Normal");
    auto* inherit = Controller(group->gameObject(), Kind::InheritNormal, 2, "Inherit");
    Canvas* a = normal->GetComponent<Canvas>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->overrideSorting());
    EXPECT_EQ(a->sortingOrder(), 22);
    EXPECT_EQ(a->sortingLayerName(), "TopLayer");
    // Non-effect kinds get a raycaster along with their canvas, so nested controls can still
    // receive input.
    EXPECT_NE(normal->GetComponent<engine::GraphicRaycaster>(), nullptr);
    Canvas* b = inherit->GetComponent<Canvas>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->sortingOrder(), 7);
    EXPECT_EQ(b->sortingLayerName(), "Default");
}

TEST_F(SortingTest, CanvasValidityInItsOrder) {
    // Serves only to call the check; the canvases under test are separate objects that are not
    // below it.
    auto* ctl = Controller(Panel("HostPanel", "TopLayer", 3)->gameObject(), Kind::Normal, 0);
    struct Case {
        const char* name;
        bool uiLayer;
        const char* layer;
        int order;
        bool ownController;
        bool valid;
    };
    // FxPanel would pass on name and values but fails for carrying a controller itself. Scene
    // passes off the "UI" layer despite its name and default values. Group, on the "UI" layer,
    // fails by name although its layer and order are set. XPanel fails with "Default" and 0
    // together, but either another layer or a nonzero order is enough to make it valid.
    for (Case c : {Case{"FxPanel", true, "TopLayer", 3, true, false}, Case{"Scene", false, "Default", 0, false, true},
                   Case{"Group", true, "TopLayer", 3, false, false}, Case{"XPanel", true, "Default", 0, false, false},
                   Case{"XPanel", true, "Default", 3, false, true}, Case{"XPanel", true, "TopLayer", 0, false, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* go = Child(c.name, nullptr, c.uiLayer ? UI() : 0);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingLayerName(c.layer);
        canvas->SetSortingOrder(c.order);
        // The presence of the controller is what rejects the canvas; automatic setting is off, so
        // it has no part in the sorting itself.
        if (c.ownController) go->AddComponent<SortingLayerController>()->autoSetting = false;
        EXPECT_EQ(ctl->CheckCanvasValid(canvas), c.valid);
    }
}

TEST_F(SortingTest, OnlyTheInterfaceRootOrAThreeDRootApplies) {
    // A "UI" hierarchy that is not the interface canvas object.
    GameObject* other = Child("OtherCanvas", nullptr);
    Canvas* foreign = Panel("ForeignPanel", "TopLayer", 9, other);
    auto* ctl = Controller(foreign->gameObject(), Kind::Normal, 1);
    // Three frames leave room for later attempts, and still nothing is applied and no canvas is
    // added.
    Step(0.1, 3);
    EXPECT_FALSE(ctl->hasAutoSetting);
    EXPECT_EQ(ctl->GetComponent<Canvas>(), nullptr);
    // A "3DUI" root.
    GameObject* world = Child("World", nullptr, engine::LayerMask::NameToLayer("3DUI"));
    // The panel's own order is 9, so the controller below it lands on 10, just as under the
    // interface root.
    Canvas* worldPanel = Panel("HeadPanel", "TopLayer", 9, world);
    worldPanel->gameObject()->SetLayer(0);  // a canvas off the "UI" layer qualifies
    auto* ctl3d = Controller(worldPanel->gameObject(), Kind::Normal, 1);
    EXPECT_TRUE(ctl3d->hasAutoSetting);
    EXPECT_EQ(ctl3d->GetComponent<Canvas>()->sortingOrder(), 10);
    // A loose object stops at once.
    auto* loose = GameObject::Create("Loose")->AddComponent<SortingLayerController>();
    Step(0.1, 2);
    EXPECT_FALSE(loose->hasAutoSetting);
}

TEST_F(SortingTest, AMissingCanvasIsLoggedPerAttemptUntilOneAppears) {
    // Has no canvas yet, so the controller's search fails from its first attempt.
    GameObject* holder = Child("Holder", UIManager::Root()->gameObject());
    auto* ctl = Controller(holder, Kind::Normal, 0, "Lost");
    // The message starts with the full path from the root, which tells the reader of the log which
    // controller found no canvas.
    const std::string line = "UICanvas/GUIRoot/Holder/Lost父节点未获取到Canvas组件！！！";
    // The first warning comes from enabling, before any frame. Two frames then add one each, which
    // makes three.
    EXPECT_EQ(log->Count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(log->Has(engine::LogType::Warning, line));
    Step(0.1, 2);
    EXPECT_EQ(log->Count(engine::LogType::Warning), 3u);
    EXPECT_FALSE(ctl->hasAutoSetting);
    // No frame runs between these steps, so the controller never sees a half-prepared canvas. The
    // new name and the "TopLayer" setting make it acceptable to a normal controller; its order can
    // stay 0, because the layer alone is enough.
    auto* canvas = holder->AddComponent<Canvas>();
    holder->SetName("HolderPanel");
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerName("TopLayer");
    Step(0.1, 1);
    EXPECT_TRUE(ctl->hasAutoSetting);
    Step(0.1, 2);
    EXPECT_EQ(log->Count(engine::LogType::Warning), 3u) << "applied: nothing more happens";
}

TEST_F(SortingTest, RemovingTheCanvasBeforeTheFirstApplicationActsRightAfterIt) {
    Canvas* panel = Panel("MailPanel", "TopLayer", 30);
    GameObject* go = GameObject::Create("Node");
    auto* ctl = go->AddComponent<SortingLayerController>();  // no parent yet: nothing applies
    // Nothing has been applied, so there is no canvas to remove. The request is only remembered in
    // hasCallRemoveCanvas and hasRemoveCanvas stays false.
    ctl->RemoveCanvas();
    EXPECT_TRUE(ctl->hasCallRemoveCanvas);
    EXPECT_FALSE(ctl->hasRemoveCanvas);
    go->SetLayer(UI());
    go->transform()->SetParent(panel->transform(), false);
    // This frame finds MailPanel and applies, then carries out the remembered removal. The pending
    // flag is cleared, the done flag is set, and both canvas and raycaster are gone, although the
    // controller counts as applied.
    Step(0.1, 1);
    EXPECT_TRUE(ctl->hasAutoSetting);
    EXPECT_FALSE(ctl->hasCallRemoveCanvas);
    EXPECT_TRUE(ctl->hasRemoveCanvas);
    EXPECT_EQ(go->GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(go->GetComponent<engine::GraphicRaycaster>(), nullptr);
    // Added back by the next application.
    ctl->AddCanvas();
    EXPECT_FALSE(ctl->hasAutoSetting);
    Step(0.1, 1);
    ASSERT_NE(go->GetComponent<Canvas>(), nullptr);
    // orderOpValue was never set here, so the order is simply the panel's 30.
    EXPECT_EQ(go->GetComponent<Canvas>()->sortingOrder(), 30);
    EXPECT_TRUE(ctl->hasRemoveCanvas) << "stays set";
    // Effect kinds keep what they have.
    auto* fx = Controller(panel->gameObject(), Kind::Effect, 0, "Fx");
    // The call returns without even recording a request, so no removal waits for a later
    // application.
    fx->RemoveCanvas();
    EXPECT_FALSE(fx->hasCallRemoveCanvas);
    EXPECT_FALSE(fx->hasRemoveCanvas);
}

TEST_F(SortingTest, NoticesOfOtherPanelsDisablingAndDestroying) {
    Canvas* mine = Panel("APanel", "TopLayer", 10);
    Canvas* other = Panel("BPanel", "TopLayer", 60);
    auto* ctl = Controller(mine->gameObject(), Kind::Normal, 1);
    ASSERT_EQ(ctl->GetComponent<Canvas>()->sortingOrder(), 11);
    // A re-application from now on would give 15 + 1 = 16, so reading 11 after the other panel's
    // notice proves that it was ignored.
    mine->SetSortingOrder(15);  // moved without a notice of its own
    MovePanel(other, "TopLayer", 70);
    EXPECT_TRUE(ctl->hasAutoSetting);
    EXPECT_EQ(ctl->GetComponent<Canvas>()->sortingOrder(), 11) << "another panel's notice leaves it alone";
    // Disabling unapplies; the next enabling applies.
    ctl->SetEnabled(false);
    EXPECT_FALSE(ctl->hasAutoSetting);
    ctl->SetEnabled(true);
    // Enabling reads the panel afresh and so picks up the silent move to 15.
    EXPECT_EQ(ctl->GetComponent<Canvas>()->sortingOrder(), 16);
    // A hidden controller is re-applied when shown again.
    ctl->gameObject()->SetActive(false);
    // Sent while the controller is inactive, so it stays unapplied. Showing it again reads the
    // current 25 and gives 26.
    MovePanel(mine, "TopLayer", 25);
    EXPECT_FALSE(ctl->hasAutoSetting);
    ctl->gameObject()->SetActive(true);
    EXPECT_EQ(ctl->GetComponent<Canvas>()->sortingOrder(), 26);
    // Destroying raises its instance id and stops listening.
    int32_t destroyed = 0;
    // Kept beforehand because the controller can't be read once it is destroyed. DestroyImmediate
    // raises the callback before it returns, so no frame is needed.
    const int32_t id = ctl->GetInstanceID();
    ctl->onSortingLayerDestroyed = [&](int32_t i) { destroyed = i; };
    engine::Object::DestroyImmediate(ctl->gameObject());
    EXPECT_EQ(destroyed, id);
    // Nothing is checked afterwards: the call itself is the test, since a listener left behind
    // would now run on a destroyed controller.
    MovePanel(mine, "TopLayer", 35);
}

TEST_F(SortingTest, FixedValueHelpers) {
    // Siblings: put back every frame.
    GameObject* parent = GameObject::Create("List");
    for (const char* n : {"A", "B", "C"}) Child(n, parent);
    GameObject* pinned = Child("Pinned", nullptr);
    // Inactive until FixIndex is set, so the helper never runs with its default index.
    pinned->SetActive(false);
    pinned->transform()->SetParent(parent->transform(), false);
    pinned->AddComponent<UIFixSibling>()->FixIndex = 1;
    pinned->SetActive(true);
    Step(0.1, 1);
    EXPECT_EQ(pinned->transform()->GetSiblingIndex(), 1);
    // Moves it from index 1 to the end, index 3 of four children; one frame later it is back at 1.
    pinned->transform()->SetAsLastSibling();
    Step(0.1, 1);
    EXPECT_EQ(pinned->transform()->GetSiblingIndex(), 1);

    // Mesh renderers below, active ones, when created.
    GameObject* model = GameObject::Create("Model");
    auto* m1 = Child("Body", model)->AddComponent<engine::MeshRenderer>();
    GameObject* hidden = Child("Hidden", model);
    auto* m2 = hidden->AddComponent<engine::MeshRenderer>();
    hidden->SetActive(false);
    // The values have to be in place before the component first wakes, because it applies them at
    // that moment.
    model->SetActive(false);
    auto* setting = model->AddComponent<RenderLayerSetting>();
    EXPECT_EQ(setting->SortingLayer, "Defalut");
    setting->SortingLayer = "TopLayer";
    setting->OrderInLayer = 7;
    // Hidden stays inactive through its own flag even when its parent is shown, so its renderer is
    // passed over and keeps order 0.
    model->SetActive(true);
    EXPECT_EQ(m1->sortingLayerName(), "TopLayer");
    EXPECT_EQ(m1->sortingOrder(), 7);
    EXPECT_EQ(m2->sortingOrder(), 0);

    // One renderer at start, unless automatic setting is off.
    GameObject* icon = GameObject::Create("Icon");
    auto* sr = icon->AddComponent<engine::SpriteRenderer>();
    auto* helper = icon->AddComponent<UISetRendererLayerHelper>();
    EXPECT_EQ(helper->order, 4);
    // The helper acts at its start and not when added, so a frame has to pass. The same delay lets
    // the manual case below switch isAutoSetting off in time.
    Step(0.1, 1);
    EXPECT_EQ(sr->sortingLayerName(), "TopLayer");
    EXPECT_EQ(sr->sortingOrder(), 4);
    // An explicit call takes effect at once, without waiting for a frame.
    helper->SetRenderer("Effect", 9);
    EXPECT_EQ(sr->sortingLayerName(), "Effect");
    GameObject* manual = GameObject::Create("Manual");
    auto* msr = manual->AddComponent<engine::SpriteRenderer>();
    auto* off = manual->AddComponent<UISetRendererLayerHelper>();
    off->isAutoSetting = false;
    Step(0.1, 1);
    EXPECT_EQ(msr->sortingOrder(), 0);
    // Passes by returning: there is no renderer to set and nothing to read back.
    GameObject::Create("Bare")->AddComponent<UISetRendererLayerHelper>()->SetRenderer("Effect", 1);  // no renderer
}

TEST_F(SortingTest, TemplatesCarryTheSortingFields) {
    // Type names in the template resolve through the components registered in SetUp. The fields
    // are read from the prototype itself, with no instance made, so these are loaded values and
    // not the result of any sorting.
    auto proto = engine::Prototype::Load(
        R"({"format":"krel-template","version":1,"root":{"name":"Fx","components":[
            {"type":"SortingLayerController","fields":{"layerSettingType":1,"autoSetting":false,"orderOpValue":3}},
            {"type":"UIFixSibling","fields":{"FixIndex":2}},
            {"type":"RenderLayerSetting","fields":{"SortingLayer":"TopLayer","OrderInLayer":5}},
            {"type":"UISetRendererLayerHelper","fields":{"sortLayer":"Effect","order":6,"isAutoSetting":false}},
            {"type":"UIImageStaticCtrl","fields":{"defaultSpriteName":"star"}},
            {"type":"UIRuntimeAtlas","fields":{"isCollectionWhenSetImageSprite":false}},
            {"type":"AddGUIOverlayShader","fields":{"NoChangeGray":true}}]}})");
    ASSERT_NE(proto, nullptr);
    auto* c = proto->GetComponent<SortingLayerController>();
    ASSERT_NE(c, nullptr);
    // The template stores the kind as a number, so 1 has to keep meaning Effect. Reordering the
    // enumeration would change templates already written.
    EXPECT_EQ(c->layerSettingType, Kind::Effect);
    EXPECT_FALSE(c->autoSetting);
    EXPECT_EQ(c->orderOpValue, 3);
    EXPECT_EQ(proto->GetComponent<UIFixSibling>()->FixIndex, 2);
    EXPECT_EQ(proto->GetComponent<RenderLayerSetting>()->OrderInLayer, 5);
    EXPECT_EQ(proto->GetComponent<UISetRendererLayerHelper>()->sortLayer, "Effect");
    EXPECT_EQ(proto->GetComponent<UIImageStaticCtrl>()->defaultSpriteName, "star");
    EXPECT_FALSE(proto->GetComponent<UIRuntimeAtlas>()->isCollectionWhenSetImageSprite);
    EXPECT_TRUE(proto->GetComponent<AddGUIOverlayShader>()->NoChangeGray);
}

}  // namespace

namespace {

// The scene-object helpers the sorting and the tools rely on.
TEST_F(SortingTest, ExtensionHelpersGetOrAddReparentAndReset) {
    // The lookup by type index below can add a component only if its type is registered.
    engine::RegisterCanvasTypes();
    // The cast gives the bare null a game-object type. A null object yields null, and nothing is
    // created for it.
    EXPECT_EQ(QuorlNativeExtensions::GetComponentEx<engine::Canvas>(static_cast<engine::GameObject*>(nullptr)), nullptr);
    auto* go = engine::GameObject::Create("Node");
    auto* c = QuorlNativeExtensions::GetComponentEx<engine::Canvas>(go);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(QuorlNativeExtensions::GetComponentEx<engine::Canvas>(go), c) << "got, not added twice";
    EXPECT_EQ(go->GetComponents<engine::Canvas>().size(), 1u);
    EXPECT_EQ(QuorlNativeExtensions::GetComponentEx(go, typeid(engine::Canvas)), c);
    auto* raycaster = QuorlNativeExtensions::GetComponentEx(go, typeid(engine::GraphicRaycaster));
    EXPECT_NE(dynamic_cast<engine::GraphicRaycaster*>(raycaster), nullptr) << "added by its registered type";
    // int is no registered component type, so there is nothing to add and the result is null.
    EXPECT_EQ(QuorlNativeExtensions::GetComponentEx(go, typeid(int)), nullptr);

    auto* parent = engine::GameObject::Create("Parent");
    // Away from the origin, so that a kept world position would show: the child at (1, 2, 3) would
    // then get the local position (-9, 2, 3), which neither case expects.
    parent->transform()->SetPosition(engine::Vector3(10, 0, 0));
    // Scale and rotation are reset in both passes; the flag decides only whether the local
    // position is left alone or set to zero.
    for (bool withoutLocalPos : {false, true}) {
        SCOPED_TRACE(withoutLocalPos);
        auto* child = engine::GameObject::Create("Child");
        child->transform()->SetLocalPosition(engine::Vector3(1, 2, 3));
        child->transform()->SetLocalScale(engine::Vector3(3, 3, 3));
        child->transform()->SetLocalEulerAngles(engine::Vector3(0, 90, 0));
        QuorlNativeExtensions::SetParentEx(child->transform(), parent->transform(), withoutLocalPos);
        EXPECT_EQ(child->transform()->parent(), parent->transform());
        EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));
        EXPECT_EQ(child->transform()->localRotation(), engine::Quaternion::identity);
        EXPECT_EQ(child->transform()->localPosition(),
                  withoutLocalPos ? engine::Vector3(1, 2, 3) : engine::Vector3(0, 0, 0))
            << "the world position is not kept";
    }
    // A null child or image has to be accepted quietly; these two calls pass by returning.
    QuorlNativeExtensions::SetParentEx(nullptr, parent->transform());
    QuorlNativeExtensions::SetDynamicSprite(nullptr);
    auto* img = engine::GameObject::Create("Img")->AddComponent<engine::Image>();
    QuorlNativeExtensions::SetDynamicSprite(img);  // no static-sprite control: nothing
    auto* ctrl = img->gameObject()->AddComponent<UIImageStaticCtrl>();
    // Static is the control's starting value, so the change to Dynamic below comes from the
    // helper.
    EXPECT_EQ(ctrl->imageType, UIImageSpriteType::Static);
    QuorlNativeExtensions::SetDynamicSprite(img);
    EXPECT_EQ(ctrl->imageType, UIImageSpriteType::Dynamic);
}

}  // namespace

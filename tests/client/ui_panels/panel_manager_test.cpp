/*
 * Exercises PanelManager mostly with built-in templates, which are loaded within the call, so a
 * test can use the panel on the next line. The central rule is the record of panels by path:
 * creating a panel takes its path, a second request for it is refused, and closing, clearing or
 * destroying the panel elsewhere frees it again. Destruction itself waits for the next frame,
 * which is why tests step before asking whether an object is gone. The remaining tests cover the
 * interface root, the derived names and the access from Lua.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace krel::test;
using Tovrel::PanelManager;

namespace {

// Adds two built-in templates to the panel fixture. Neither contains a canvas, raycaster or
// behaviour, so when a panel has them, the manager has added them.
class PanelManagerTest : public PanelFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, because the templates are written into the environment it
        // prepares.
        PanelFixture::SetUp();
        WriteTemplate("UIPrefab/UI_MessageBox_Local",
                      R"({"name":"UI_MessageBox_Local","transform":{"type":"RectTransform"},"children":[{"name":"ok","components":[{"type":"Button"}]}]})");
        WriteTemplate("UIPrefab/BagPanel", R"({"name":"BagPanel","transform":{"type":"RectTransform"}})");
    }
    // A built-in panel made at once.
    engine::GameObject* Local(const std::string& path) {
        // Stays null when the request is refused or the template is missing, since the callback is
        // not run then. Capturing a local is fine because a built-in panel is answered before
        // CreatePanel returns.
        engine::GameObject* made = nullptr;
        PanelManager::CreatePanel(path, [&](engine::GameObject* p) { made = p; }, true);
        return made;
    }
};

// The component is created on first use and found again afterwards. Its object lives in the scene
// that survives scene changes, and so do the panels' parent and camera look-ups that hang on it.
TEST_F(PanelManagerTest, GetInstMakesOnePersistentComponentUnderTheInterfaceRoot) {
    PanelManager* pm = PanelManager::GetInst();
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->gameObject()->name(), "_PanelManager");
    EXPECT_EQ(pm->gameObject()->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(PanelManager::GetInst(), pm);
    ASSERT_NE(PanelManager::Parent(), nullptr);
    EXPECT_EQ(PanelManager::Parent()->gameObject()->name(), "GUIRoot");
    EXPECT_NE(PanelManager::UICamera(), nullptr);
    EXPECT_FALSE(Logged("Parent = null"));
}

TEST_F(PanelManagerTest, GetInstWithoutAnInterfaceRootLogsTheMissingParent) {
    // Points the resources at a folder without templates before the manager is first asked for, so
    // the interface root cannot be loaded. GetInst must still return a component and only log the
    // problem.
    engine::Resources::SetRoot(resources.str() + "/nothing");
    ASSERT_NE(PanelManager::GetInst(), nullptr);
    EXPECT_TRUE(Logged("PanelManager Error: Parent = null"));
}

// Two names are in play: the object is called after the last part of the path, while FindPanel and
// PathOf work with the full path.
TEST_F(PanelManagerTest, BuiltInPanelIsASortedCanvasWithABindingNamedAfterItsPath) {
    PanelManager::GetInst();
    engine::GameObject* panel = Local("UIPrefab/UI_MessageBox_Local");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "UI_MessageBox_Local");
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_NE(panel->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_TRUE(panel->GetComponent<engine::Canvas>()->overrideSorting());
    EXPECT_NE(panel->GetComponent<engine::GraphicRaycaster>(), nullptr);
    EXPECT_NE(panel->GetComponent<Tovrel::LuaBehaviour>(), nullptr);
    EXPECT_EQ(panel->layer(), engine::LayerMask::NameToLayer("UI"));
    ASSERT_NE(ScalerAdjust::Inst, nullptr);
    EXPECT_EQ(panel->transform()->parent(), ScalerAdjust::Inst->UIRoot());
    EXPECT_EQ(PanelManager::FindPanel("UIPrefab/UI_MessageBox_Local"), panel);
    EXPECT_EQ(PanelManager::PathOf(panel), "UIPrefab/UI_MessageBox_Local");
}

// Everything up to the last slash is dropped, and no ".quorl3d" may remain, even when it is
// doubled as in the fourth case. A path ending in a slash gives an empty name.
TEST_F(PanelManagerTest, ShortNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"UIPrefab/UI_MessageBox_Local", "UI_MessageBox_Local"},
        {"ui/bag/BagPanel.quorl3d", "BagPanel"},
        {"BagPanel", "BagPanel"},
        {"a.quorl3d/b.quorl3d.quorl3d", "b"},
        {"dir/", ""},
    };
    for (auto [path, name] : cases) EXPECT_EQ(PanelManager::FullABNameToShortABName(path), name) << path;
}

TEST_F(PanelManagerTest, DuplicateAndMissingTemplatesAreRefused) {
    engine::GameObject* first = Local("UIPrefab/BagPanel");
    ASSERT_NE(first, nullptr);
    bool called = false;
    // The path is already taken, so the callback is not run and the count stays at the first
    // panel.
    PanelManager::CreatePanel("UIPrefab/BagPanel", [&](engine::GameObject*) { called = true; }, true);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Logged("BagPanel panel has existed that can NOT create again"));
    EXPECT_EQ(PanelManager::PanelCount(), 1u);

    PanelManager::CreatePanel("UIPrefab/Nothing", [&](engine::GameObject*) { called = true; }, true);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Logged("PanelManager::LoadPrefab::InvalidPrefab, path=UIPrefab/Nothing, local=True"));
    // Without a template, nothing is created and null is returned, with the path in the log. The
    // count below shows that the failure did not occupy the path.
    EXPECT_EQ(PanelManager::InstantiateObject(nullptr, "UIPrefab/Nothing", {}), nullptr);
    EXPECT_TRUE(Logged("[PanelManager]name error:UIPrefab/Nothing"));
    EXPECT_EQ(PanelManager::PanelCount(), 1u);
}

TEST_F(PanelManagerTest, ClosingFreesThePathAndUnrecordedPanelsAreOnlyDestroyed) {
    // Held through a Ref, which can still be asked after the object is gone; a plain pointer would
    // dangle after the step.
    engine::Ref<engine::GameObject> panel = Local("UIPrefab/BagPanel");
    PanelManager::ClosePanelUI(panel.Get(), true);
    EXPECT_EQ(PanelManager::PanelCount(), 0u);
    // The old panel still exists at this moment, yet its path can be reused already: the record
    // goes at once, the object with the next frame.
    engine::GameObject* again = Local("UIPrefab/BagPanel");
    EXPECT_NE(again, nullptr) << "the path is free at once";
    Step();
    EXPECT_TRUE(panel.IsNull());

    engine::Ref<engine::GameObject> stray = engine::GameObject::Create("StrayPanel");
    // The manager has no path for this object, so there is nothing to release. It is destroyed all
    // the same, and the count keeps the one panel made above.
    PanelManager::ClosePanelUI(stray.Get());
    Step();
    EXPECT_TRUE(stray.IsNull());
    EXPECT_FALSE(Logged("资源未加载就被释放")) << "nothing released for an unrecorded panel";
    EXPECT_EQ(PanelManager::PanelCount(), 1u);
    // Null is accepted and does nothing that the test has to clean up.
    PanelManager::ClosePanelUI(nullptr);
}

// Clearing follows the same timing as closing: the count is 0 immediately, the objects are gone
// after the step, and the paths can be used again.
TEST_F(PanelManagerTest, ClearDestroysEveryPanelAndFreesThePaths) {
    engine::Ref<engine::GameObject> a = Local("UIPrefab/BagPanel");
    engine::Ref<engine::GameObject> b = Local("UIPrefab/UI_MessageBox_Local");
    PanelManager::Clear();
    EXPECT_EQ(PanelManager::PanelCount(), 0u);
    Step();
    EXPECT_TRUE(a.IsNull());
    EXPECT_TRUE(b.IsNull());
    EXPECT_NE(Local("UIPrefab/BagPanel"), nullptr);
}

TEST_F(PanelManagerTest, PanelDestroyedElsewhereFreesItsPath) {
    engine::GameObject* a = Local("UIPrefab/BagPanel");
    // Bypasses the manager, which still has a record when the object dies. Such a record must not
    // block the path, or the panel could never be opened again.
    engine::Object::Destroy(a);
    Step();
    EXPECT_NE(Local("UIPrefab/BagPanel"), nullptr);
}

// The template is found by its path, but the Lua table by the object's name, BagPanel. The name
// therefore has to be in place when Awake runs; Start follows with the next frame.
TEST_F(PanelManagerTest, ThePanelTableAwakesWithThePanel) {
    StartLua(R"(
BagPanel = {}
function BagPanel.Awake(go) note("Awake") end
function BagPanel.Start() note("Start") end
)");
    engine::GameObject* panel = Local("UIPrefab/BagPanel");
    Step();
    EXPECT_EQ(Events(), "Awake,Start");
    EXPECT_EQ(panel->name(), "BagPanel");
}

TEST_F(PanelManagerTest, ScriptSurface) {
    StartLua();
    EXPECT_TRUE(Eval("Tovrel.PanelManager.GetInst() ~= nil").ToBool());
    EXPECT_TRUE(Eval("type(Tovrel.PanelManager.Clear) == 'function'").ToBool());
    // CreatePanel and ClosePanelUI are reached through the instance, whereas Clear is called on
    // the class itself.
    EXPECT_TRUE(Eval("type(Tovrel.PanelManager.GetInst().CreatePanel) == 'function'").ToBool());
    EXPECT_TRUE(Eval("type(Tovrel.PanelManager.GetInst().ClosePanelUI) == 'function'").ToBool());
    // A content-bundle path that nothing can load: the name error, the script function never runs.
    Lua(R"(Tovrel.PanelManager.GetInst():CreatePanel("Missing_Panel", function() note("made") end, {}))");
    // The test steps no frame before this check, so a path that cannot be resolved is reported
    // within the call.
    EXPECT_TRUE(Logged("[PanelManager]name error:Missing_Panel"));
    EXPECT_EQ(Events(), "");
}

}  // namespace

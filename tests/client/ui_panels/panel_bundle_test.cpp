// Panels from the content bundles: packed templates answered by the loader a few frames later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/content/resource/Loader/ResourceModule.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/script/Lua/LuaBehaviour.h"
#include "client/script/Lua/LuaBinder.h"
#include "client/script/Manager/LuaManager.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/content/Resources.h"
#include "engine/lua/LuaState.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Canvas.h"
#include "tests/client/content_loader/LoaderFixture.h"
#include "tests/support/TestPaths.h"

namespace {

using KrelGame::Resource::ResourceModule;
using Tovrel::PanelManager;

// The chunk expected at the Lua host after a script callback has failed. It is compared as exact
// text and is never executed here.
constexpr const char* kTraceback = "Debug.LogError(debug.traceback())";

// Keeps the chunks handed to the Lua host; it has no state of its own.
class RecordingLua : public LuaManager {
public:
    // Stores the chunk instead of running it, so a test can see what was requested without a
    // second Lua state.
    void DoString(const std::string& cmd) override { chunks.push_back(cmd); }
    std::vector<std::string> chunks;
};

class PanelBundleTest : public loadertest::LoaderFixture {
protected:
    // The managers keep static state, so they are reset before any content is set up. The resource
    // root and the component registration follow, and the asset dictionary is loaded last, once
    // the loader has been started.
    void SetUp() override {
        LoaderFixture::SetUp();
        ResourceModule::ResetForTests();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        PanelManager::ResetForTests();
        namespace fs = std::filesystem;
        fs::create_directories(resources.path() / "GameBase");
        // Only the interface canvas is copied into the temporary resource folder. The panels
        // themselves come from the bundles, which keeps the two sources apart.
        fs::copy_file(krel::test::SourceDir() + "/sample/packaged/Resources/GameBase/UICanvas.prefab",
                      resources.path() / "GameBase/UICanvas.prefab");
        engine::Resources::SetRoot(resources.str());
        engine::Prototype::InstallAssetReader();
        RegisterUIComponents();
        Start("panels");
        loader->LoadAssetDict();
    }
    void TearDown() override {
        PanelManager::ResetForTests();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        ResourceModule::ResetForTests();
        // Behaviours look their facade up once: every object goes before the facade does.
        engine::FrameLoop::Instance().Reset();
        AppFacade::ResetForTests();
        // The Lua state goes after the objects, since a behaviour can hold references to Lua
        // functions up to its destruction.
        script.reset();
        engine::Resources::SetRoot("");
        LoaderFixture::TearDown();
    }
    // A name without an entry reads as 0, so a resource that was fully released looks the same as
    // one that was never loaded.
    int32_t Uses(const std::string& name) {
        auto c = ResourceModule::GetPreloadCount(name);
        return c ? c->count : 0;
    }
    // Counts how often the root holds the bundle. An unloaded bundle also gives 0, which lets the
    // tests check release without caring whether the bundle is still in memory.
    int32_t RootRefs(const std::string& bundle) {
        auto ab = loader->FindLoaded(bundle);
        return ab ? ab->DependenciesBy().GetCount(std::string(Root())) : 0;
    }
    static void Step() { engine::FrameLoop::Instance().Step(0.1); }
    // Registers the recorder with the facade under the name "LuaManager", where the traceback
    // request finds it. It must be in place before a script callback fails.
    RecordingLua* Lua() {
        auto* lua = engine::GameObject::Create("GameManager")->AddComponent<RecordingLua>();
        AppFacade::Instance().AddManager("LuaManager", lua);
        return lua;
    }

    krel::test::TempDir resources{"krel-panels-res-"};
    std::unique_ptr<engine::lua::LuaState> script;
};

// Neither request finds an existing panel when it is made, so both start a load, and the duplicate
// shows only when the second answer arrives. For BagPanel that makes two uses; the refused one is
// returned, leaving 1, and closing the panel brings it to 0.
TEST_F(PanelBundleTest, TwoRequestsBeforeTheAnswerMakeOnePanelAndTheSecondGivesBackItsUse) {
    for (const char* name : {"BagPanel", "UI_Shop_Panel"}) {
        SCOPED_TRACE(name);
        const std::string bundle = std::string(name) == "BagPanel" ? "bag.quorl3d" : "shop.quorl3d";
        std::vector<engine::GameObject*> made;
        PanelManager::CreatePanel(name, [&](engine::GameObject* p) { made.push_back(p); }, false);
        PanelManager::CreatePanel(name, [&](engine::GameObject* p) { made.push_back(p); }, false);
        Settle();
        Step();
        ASSERT_EQ(made.size(), 1u) << "the second callback never runs";
        EXPECT_EQ(made[0]->name(), name);
        EXPECT_TRUE(Log().HasPart(std::string(name) + " panel has existed that can NOT create again"));
        EXPECT_EQ(PanelManager::PanelCount(), 1u);
        if (std::string(name) == "BagPanel") {
            EXPECT_EQ(Uses(name), 1) << "the refused load's use is given back";
        }
        EXPECT_EQ(RootRefs(bundle), 1) << "only the live panel holds the bundle";

        PanelManager::ClosePanelUI(made[0]);
        // Checked before the next frame: closing returns the use and the root reference at once,
        // even though the object itself is destroyed later.
        EXPECT_EQ(Uses(name), 0);
        EXPECT_EQ(RootRefs(bundle), 0);
        // This message complains about a resource released without having been loaded. Its absence
        // shows that no use was given back twice.
        EXPECT_FALSE(Log().HasPart("资源未加载就被释放"));
        // Lets the closed panel disappear before the next name is tried.
        Step();
    }
}

// The failure is reported through the log alone. A caller that waits for its callback is not told,
// and no panel is recorded under the name.
TEST_F(PanelBundleTest, AnUnknownTemplateLogsTheNameErrorAndCallsNothing) {
    bool called = false;
    PanelManager::CreatePanel("GhostPanel", [&](engine::GameObject*) { called = true; }, false);
    Settle();
    Step();
    EXPECT_FALSE(called);
    EXPECT_TRUE(Log().HasPart("[PanelManager]name error:GhostPanel"));
    EXPECT_EQ(PanelManager::PanelCount(), 0u);
}

TEST_F(PanelBundleTest, ScriptFormCallsTheFunctionWithSelfAndPanel) {
    script = std::make_unique<engine::lua::LuaState>();
    script->Start();
    LuaBinder::Bind(*script);
    script->DoString(R"(
me = {}
function made(self, panel) self.panel = panel end
function broken(self, panel) error("boom") end
)");
    RecordingLua* lua = Lua();
    // In this form the table is handed to the function as its first argument and the panel as its
    // second.
    PanelManager::CreatePanel("BagPanel", script->GetFunction("made"), script->GetTable("me"));
    Settle();
    Step();
    auto r = script->DoStringResults("return me.panel ~= nil and me.panel.name == 'BagPanel'");
    ASSERT_FALSE(r.empty());
    EXPECT_TRUE(r[0].ToBool());
    engine::GameObject* panel = PanelManager::FindPanel("BagPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetComponent<engine::Canvas>()->overrideSorting());
    // A callback that succeeds must not ask for a traceback.
    EXPECT_TRUE(lua->chunks.empty());

    // A failing script function: the exception is logged and the script's stack follows.
    PanelManager::CreatePanel("UI_Shop_Panel", script->GetFunction("broken"), script->GetTable("me"));
    Settle();
    Step();
    EXPECT_TRUE(Log().HasPart("boom"));
    ASSERT_EQ(lua->chunks.size(), 1u);
    EXPECT_EQ(lua->chunks[0], kTraceback);
    // The callback runs after the panel has been recorded, so its error does not undo the
    // creation.
    EXPECT_NE(PanelManager::FindPanel("UI_Shop_Panel"), nullptr) << "the panel was made before the call failed";
}

}  // namespace

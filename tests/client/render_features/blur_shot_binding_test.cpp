// What the scripts reach of the blurred backgrounds, and a script's whole round: snapshot, mount, remove.
#include <gtest/gtest.h>

#include "client/scene/Rendering/RendererFeatures/ClientRenderer.h"
#include "client/scene/Rendering/RendererFeatures/SnapshotFeature/SnapshotFeature.h"
#include "client/ui/Other/BlurShotManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderPipeline.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/script/BoundLuaFixture.h"
#include "tests/support/TestPaths.h"

namespace krel::test {
namespace {

// Runs the blurred backgrounds through the Lua bindings. The pipeline gets a single
// SnapshotFeature by hand and the resource root points at the sample, where the background's
// template is found. TearDown drops the feature and the manager before the base fixture takes the
// script side down.
class BlurShotBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        engine::Screen::SetNativeResolution(64, 32);
        engine::Resources::SetRoot(SourceDir() + "/sample/packaged/Resources");
        BlurShotManager::ResetForTests();
        ClientRenderer::RegisterFeatureTypes();
        engine::Prototype::InstallAssetReader();
        engine::RenderPipeline::Instance().SetRendererAsset(nullptr);
        engine::RenderPipeline::Instance().AddFeature(std::make_shared<RplSnapshot::SnapshotFeature>());
    }
    void TearDown() override {
        engine::RenderPipeline::Instance().SetRendererAsset(nullptr);
        BlurShotManager::ResetForTests();
        engine::Resources::ResetForTests();
        engine::Resources::SetRoot("");
        BoundLuaFixture::TearDown();
    }
};

TEST_F(BlurShotBindingTest, MembersKeepTheirShape) {
    EXPECT_TRUE(Eval("BlurShotManager ~= nil"));
    for (const char* f : {"Lua_Snapshot", "Lua_Mount", "Lua_Remove"})
        EXPECT_TRUE(Eval(std::string("type(BlurShotManager.") + f + ") == 'function'")) << f;
    // Instance has to be read without a call, so a binding that exposed it as a function would
    // show up here as 'function'.
    EXPECT_TRUE(Eval("type(BlurShotManager.Instance) == 'userdata'")) << "a property reads as a value";
    EXPECT_TRUE(Eval("BlurShotManager.Instance.curTexture == nil"));
    // The snapshot's own classes stay native.
    EXPECT_TRUE(Eval("SnapshotFeature == nil and CopyColorManager == nil and CustomBlitter == nil"));
}

TEST_F(BlurShotBindingTest, AScriptSnapshotsMountsAFrameLaterAndRemoves) {
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* panel = engine::GameObject::CreateWith<engine::RectTransform>("Panel");
    panel->transform()->SetParent(canvas->transform(), false);
    lua->Set("panel", panel);
    // The one-argument form uses the default blur, which divides the size by four: 64 / 4 = 16.
    // Passing true asks for the picture before the UI is drawn.
    lua->DoString("BlurShotManager.Lua_Snapshot(true)");
    auto texture = BlurShotManager::Instance()->curTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 16);
    EXPECT_EQ(RplSnapshot::SnapshotFeature::Instance->RequestType, RplSnapshot::SnapshotType::BeforeUI);
    Step();
    // Mounting waits for a later point in the frame loop, so the child exists only after the Step.
    // The name ends in (Clone) because the background is an instance of a template.
    lua->DoString("BlurShotManager.Lua_Mount(panel, 0)");
    Step();
    ASSERT_EQ(panel->transform()->childCount(), 1);
    EXPECT_EQ(panel->transform()->GetChild(0)->gameObject()->name(), "UI_BlurBackgroundShot(Clone)");
    EXPECT_TRUE(Eval("BlurShotManager.Instance.curTexture ~= nil"));
    // The four-argument form takes the blur values one by one and the UI flag last. Snapshot and
    // Remove run in one chunk, so the new texture has to go as well, along with the background
    // mounted for the earlier one.
    lua->DoString("BlurShotManager.Lua_Snapshot(2, 0, 1, false) BlurShotManager.Lua_Remove()");
    Step();
    EXPECT_EQ(panel->transform()->childCount(), 0);
    EXPECT_FALSE(BlurShotManager::Instance()->curTexture);
    // Bad arguments from a script: no target, huge shifts.
    lua->DoString("BlurShotManager.Lua_Mount(nil, 0) BlurShotManager.Lua_Snapshot(99, 0, 1, false)");
    EXPECT_EQ(BlurShotManager::Instance()->curTexture->width(), 1);
}

}  // namespace
}  // namespace krel::test

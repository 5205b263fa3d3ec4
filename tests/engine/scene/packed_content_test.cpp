/*
 * Runs content through the whole pipeline: source files are packed into bundles, the bundles are
 * loaded, and a panel and a scene are created from them. The test passes only if the packer's
 * output is what the engine's readers expect, including asset names and references between
 * objects. The asset reader must be installed before the template is loaded from its bundle, and
 * the scene bundle must be loaded before its scene is asked for by name.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/scene/SceneLoader.h"
#include "tools/packer/lib/BundlePacker.h"

using namespace engine;
using namespace scene_test;

namespace {

class PackedContentTest : public SceneFixture {
protected:
    // Bundles are closed before the base fixture takes the engine down.
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        SceneFixture::TearDown();
    }
    TempDir sources, output;
};

TEST_F(PackedContentTest, PackedTemplateAndSceneLoadBackFromBundles) {
    Prototype::InstallAssetReader();
    // These paths have to match the "file" entries of the description below, which are relative to
    // the source folder.
    sources.Write("ui/login_panel.prefab", kPanelTemplate);
    sources.Write("scenes/Scenes_Login.scene", kLoginScene);
    auto description = krel::packer::PackDescription::Parse(nlohmann::json::parse(R"({
      "bundles": [
        {"name": "ui_login", "assets": [{"file": "ui/login_panel.prefab"}]},
        {"name": "scenes_login", "scenes": true, "assets": [{"file": "scenes/Scenes_Login.scene"}]}
      ]})"));
    krel::packer::BundlePacker packer(description, sources.str(), output.str());
    krel::packer::PackResult result = packer.Pack();

    AssetBundle* ui = AssetBundle::LoadFromFile(result.serverDir + "/ui_login.quorl3d");
    AssetBundle* scenes = AssetBundle::LoadFromFile(result.serverDir + "/scenes_login.quorl3d");
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(scenes, nullptr);

    // The asset is asked for by its file name without folder or extension.
    auto* proto = ui->LoadAsset<GameObject>("login_panel");
    ASSERT_NE(proto, nullptr);
    GameObject* panel = Instantiate(proto);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "LoginPanel(Clone)");
    auto* view = panel->GetComponent<PanelView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title, "Login");
    // The template's ref 12 must lead to the button inside this copy, not to the one in the
    // prototype.
    EXPECT_EQ(view->button.Get(), panel->transform()->GetChild(0)->GetComponent<ButtonLike>());

    auto op = SceneLoader::LoadSceneAsync("Scenes_Login");
    ASSERT_TRUE(op);
    // A load that may activate takes three steps to finish, so the operation is done right after
    // them.
    Step(0.125, 3);
    ASSERT_TRUE(op->isDone());
    ASSERT_NE(op->scene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), op->scene());
    EXPECT_NE(GameObject::Find("LoginRoot/Canvas"), nullptr);
    EXPECT_EQ(GameObject::Find("LoginPanel(Clone)"), nullptr);  // a single load replaced the scene it was in
}

}  // namespace

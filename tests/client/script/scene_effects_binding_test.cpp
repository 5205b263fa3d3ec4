// What the scripts reach of the scene effects: the model fade, added and driven from a script, and the town's
// hologram control through its own accessor and LuaHelper.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoundLuaFixture.h"
#include "client/scene/Effects/GameTownShaderControl.h"
#include "client/scene/Effects/ModelFade.h"
#include "engine/content/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Renderers.h"

namespace krel::test {
namespace {

using MatPtr = std::shared_ptr<engine::Material>;

// A model with two skinned meshes, Body and Face, so that a test can tell an effect on one mesh
// from an effect on both. Scripts see the model and the overlay material as globals.
class SceneEffectsBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        model = engine::GameObject::Create("Model");
        body = Mesh(model, "Body");
        face = Mesh(model, "Face");
        lua->Set("model", model);
        // The overlay starts with alpha 1, so the 0.3 found later on the fade's material can only
        // come from the animation.
        overlay->SetColor("_Color", engine::Color(0, 0, 0, 1));
        lua->Set("overlay", overlay);
    }
    // The property block is reached through a static accessor and so outlives a single test.
    // Without the clearing, values left in it would break the test that expects it to be empty.
    void TearDown() override {
        ModelFade::GetMaterialPropertyBlock().Clear();
        BoundLuaFixture::TearDown();
    }
    // Each mesh is a child of the model with one material to begin with, which is the count of 1
    // that the tests compare against.
    engine::SkinnedMeshRenderer* Mesh(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
        r->SetSharedMaterial(skin);
        return r;
    }
    // A script error is noticed through the traceback in the log, so a chunk that fails halfway
    // fails the test here instead of showing up only as odd values later.
    void Run(const std::string& chunk) {
        lua->DoString(chunk);
        EXPECT_FALSE(log->HasPart("traceback")) << chunk;
    }
    // Both materials are made while the fixture is constructed, before SetUp runs, so Mesh can
    // already hand out skin. The two meshes share that one object.
    MatPtr skin = engine::Material::Create("Test/Lit");
    MatPtr overlay = engine::Material::Create("Test/Overlay");
    engine::GameObject* model = nullptr;
    engine::SkinnedMeshRenderer *body = nullptr, *face = nullptr;
};

TEST_F(SceneEffectsBindingTest, BothClassesAreGlobalWithTheirMembers) {
    for (const char* f : {"ModelFade.SetMaterial", "ModelFade.AddFilter", "ModelFade.RemoveMaterial", "ModelFade.PlayAni",
                          "ModelFade.GetMaterialPropertyBlock", "ModelFade.AddMaterial", "ModelFade.SetAlpha",
                          "ModelFade.SetCurAniValue", "GameTownShaderControl.GetInst",
                          "GameTownShaderControl.AddHologramMaterial", "GameTownShaderControl.RemoveHologramMaterial"})
        EXPECT_TRUE(Eval("type(" + std::string(f) + ") == 'function'")) << f;
    // No town exists in this test, and the accessor answers nil instead of creating a control.
    EXPECT_TRUE(Eval("GameTownShaderControl.GetInst() == nil"));
    EXPECT_TRUE(Eval("ModelFade.GetMaterialPropertyBlock().isEmpty"));
    for (const char* hidden : {"HideOcclusionCtrl", "EnvLightingUpdater", "AreaEffectConfigObj", "AreaEffectConfig",
                               "CharacterShadowRendererFeature"})
        EXPECT_TRUE(Eval(std::string(hidden) + " == nil")) << hidden << " is not offered to the scripts";
}

TEST_F(SceneEffectsBindingTest, AScriptAddsAFadeFiltersAMeshAndSetsTheOverlayAlpha) {
    // The filter is filled before the material is set, so Face is already excluded when the
    // overlay goes on: Body ends with two materials and Face keeps one.
    Run(R"(
        fade = Tovrel.Util.GetOrAddComponent(model, "ModelFade")
        fade:AddFilter("Face")
        fade:SetMaterial(overlay)
        fade:PlayAni(0.3, 0, 0)
        names = fade.filter
    )");
    auto* fade = model->GetComponent<ModelFade>();
    ASSERT_TRUE(fade);
    ASSERT_TRUE(fade->blackMaterial);
    EXPECT_FLOAT_EQ(fade->blackMaterial->GetColor("_Color").a, 0.3f);
    EXPECT_EQ(body->sharedMaterials().size(), 2u);
    EXPECT_EQ(face->sharedMaterials().size(), 1u);
    EXPECT_TRUE(Eval("names[1] == 'Face' and #names == 1"));
    // Assigning a Lua table replaces the whole list of names, in order, and does not append to it.
    // Body keeps the overlay it already has, although the filter now names it.
    Run("fade.filter = {'Body', 'Face'}");
    EXPECT_EQ(fade->filter, (std::vector<std::string>{"Body", "Face"}));
    Run("fade:RemoveMaterial(overlay); fade:SetMaterial(nil); fade:PlayAni(0.5, 1, 0)");
    EXPECT_EQ(body->sharedMaterials().size(), 2u) << "the overlay on it is the fade's copy, not the original";
    // Three steps of half a second make 1.5 seconds, enough for the second animation to end. The
    // overlay copy has to go with the component, which brings Body back to one material.
    Step(0.5, 3);
    EXPECT_FALSE(model->GetComponent<ModelFade>()) << "the fade ran out and removed itself";
    EXPECT_EQ(body->sharedMaterials().size(), 1u);
}

TEST_F(SceneEffectsBindingTest, TheTownsControlAddsAndRemovesHologramsForAScript) {
    engine::GameObject* town = engine::GameObject::Create("Town");
    // The town stays inactive while the component is added and its material filled in, so
    // hologramMat is already there when the object becomes active.
    town->SetActive(false);
    auto* control = town->AddComponent<GameTownShaderControl>();
    MatPtr holo = engine::Material::Create("Test/Hologram");
    holo->SetName("Hologram");
    control->hologramMat = engine::AssetHandle<engine::Material>(holo);
    town->SetActive(true);
    lua->Set("statue", model);
    Run(R"(
        local c = Tovrel.LuaHelper.GetGameTownShaderControl()
        c:AddHologramMaterial(statue)
        same = GameTownShaderControl.GetInst() == c
        c:AddHologramMaterial(nil)
    )");
    EXPECT_TRUE(Eval("same"));
    // Both meshes hang under the statue, but only Body, the one created first, gets the hologram.
    // The comparison is by pointer, so the control adds the very material it was given, unlike the
    // fade, which adds a copy. The call with nil changes nothing.
    EXPECT_EQ(body->sharedMaterials(), (std::vector<MatPtr>{skin, holo}));
    EXPECT_EQ(face->sharedMaterials(), std::vector<MatPtr>{skin});
    Run("GameTownShaderControl.GetInst():RemoveHologramMaterial(statue)");
    EXPECT_EQ(body->sharedMaterials(), std::vector<MatPtr>{skin});
    engine::Object::Destroy(town);
    // A frame is stepped between destroying the town and asking for its control, so the check does
    // not depend on destruction taking effect at once.
    Step();
    EXPECT_TRUE(Eval("GameTownShaderControl.GetInst() == nil")) << "the unloaded town is not handed out";
}

}  // namespace
}  // namespace krel::test

// Lights, volumes and renderers' materials in templates, and their copies.
#include <gtest/gtest.h>

#include "engine/content/Material.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Volume.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {
// Registers its one parameter under the name "density", which is the key the test's profile object
// uses. The default of 0.5 differs from the 2 in the template, so a value that was not read would
// show up.
struct FogSettings : VolumeComponent {
    VolumeParameter<float> density{0.5f};
    FogSettings() { AddParameter("density", density); }
};
}  // namespace

class RenderTemplatesTest : public krel::test::EngineFixture {
protected:
    // The base fixture comes first. Component types, the volume type and the asset reader have to
    // be in place before a template is loaded, because the document names "Light", "Volume" and
    // "FogSettings" as plain strings. Pointing the resource root at the temporary folder makes
    // "Scene/Stage" find Scene/Stage.prefab there.
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterRenderTypes();
        VolumeManager::Register<FogSettings>("FogSettings");
        Prototype::InstallAssetReader();
        Resources::SetRoot(dir.str());
    }
    // Assets are dropped and the resource state is reset while the engine fixture is still up; the
    // base teardown runs last.
    void TearDown() override {
        Resources::UnloadUnusedAssetsImmediate();
        Resources::ResetForTests();
        EngineFixture::TearDown();
    }
    krel::test::TempDir dir{"krel-render-templates-"};
};

TEST_F(RenderTemplatesTest, FieldsLoadAndCopiesKeepThem) {
    dir.Write("Material/Skin.mat", R"({"shader": "Test/Skin", "colors": {"_Color": [0, 1, 0, 1]}})");
    dir.Write("Material/Outline.mat", R"({"shader": "Test/Outline"})");
    dir.Write("Scene/Stage.prefab", R"({"format": "krel-template", "version": 1, "root": {
        "name": "Stage",
        "components": [
          {"type": "Light", "fields": {"type": 1, "color": [1, 0.5, 0, 1], "intensity": 2, "bounceIntensity": 0,
                                       "range": 30, "cullingMask": 8, "shadowStrength": 3}},
          {"type": "Volume", "fields": {"isGlobal": true, "priority": 4, "weight": 0.5,
                                        "profile": {"FogSettings": {"density": {"override": true, "value": 2}}}}},
          {"type": "MeshRenderer", "fields": {"materials": [{"asset": "Material/Skin"}, null, {"asset": "Material/Outline"}],
                                              "sortingOrder": 3, "lightmapIndex": 2,
                                              "lightmapScaleOffset": [0.5, 0.5, 0.25, 0]}}]}})");
    // Asset paths leave out the extension: "Scene/Stage" is the .prefab written above, and
    // "Material/Skin" inside it is the .mat file.
    auto* prefab = Resources::Load<GameObject>("Scene/Stage");
    ASSERT_NE(prefab, nullptr);
    auto* light = prefab->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type(), LightType::Directional);
    EXPECT_EQ(light->color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(light->range(), 30);
    EXPECT_EQ(light->cullingMask(), 8);
    EXPECT_FLOAT_EQ(light->shadowStrength(), 1);  // kept within 0..1
    auto* volume = prefab->GetComponent<Volume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->priority, 4);
    auto* fog = volume->profile()->Get<FogSettings>();
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(fog->density.overrideState);
    EXPECT_FLOAT_EQ(fog->density.value, 2);

    // The same checks run on the template and on its copy, so a field that loads but is lost in
    // copying fails on the second pass.
    GameObject* copy = Instantiate(prefab);
    for (GameObject* go : {prefab, copy}) {
        auto* r = go->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->sharedMaterials().size(), 3u);
        EXPECT_EQ(r->sharedMaterials()[0]->GetColor("_Color"), Color::green);
        // A null entry keeps its slot. The list stays three long and the outline material stays at
        // index 2 instead of moving up to 1.
        EXPECT_EQ(r->sharedMaterials()[1], nullptr);
        EXPECT_EQ(r->sharedMaterials()[2]->shaderName(), "Test/Outline");
        EXPECT_EQ(r->sortingOrder(), 3);
        EXPECT_EQ(r->lightmapIndex(), 2);
        // The four numbers fill x, y, z and w in order, so z is the third entry of [0.5, 0.5,
        // 0.25, 0].
        EXPECT_FLOAT_EQ(r->lightmapScaleOffset().z, 0.25f);
        EXPECT_FLOAT_EQ(go->GetComponent<Light>()->intensity(), 2);
    }
    // Copies share the materials; an instance on the copy leaves the original's alone.
    auto* r = copy->GetComponent<MeshRenderer>();
    // Compared by pointer, and before material() below gives the copy an instance of its own.
    EXPECT_EQ(r->sharedMaterial(), prefab->GetComponent<MeshRenderer>()->sharedMaterial());
    r->material()->SetColor("_Color", Color::red);
    EXPECT_EQ(prefab->GetComponent<MeshRenderer>()->sharedMaterial()->GetColor("_Color"), Color::green);
}

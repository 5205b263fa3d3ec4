// Property blocks, the fixed render block, material switching and the model-wide extra material.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/scene/MaterialTool.h"
#include "client/scene/Rendering/Utilities/MatExcept.h"
#include "client/scene/Rendering/Utilities/MatPropertyBlock.h"
#include "client/scene/Rendering/Utilities/MaterialHolder.h"
#include "client/scene/Rendering/Utilities/RenderPropertyBlock.h"
#include "client/scene/SceneToolComponents.h"
#include "engine/content/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Renderer;

// EffectiveColor takes the integer id of a property, while most other calls here take its name.
int Id(const char* name) { return engine::ShaderProperties::PropertyToID(name); }

// A renderer without a block has a null propertyBlock, which counts here as not having the colour.
bool HasBlockColor(const Renderer* r, const char* name) {
    return r->propertyBlock() && r->propertyBlock()->HasColor(name);
}

// Gives each test the scene tool components and a temporary folder as resource root, so that
// templates can be written as text and loaded like assets.
class MaterialToolsTest : public krel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterSceneToolComponents();
        engine::Prototype::InstallAssetReader();
        engine::Resources::SetRoot(dir.str());
        // The block is static and keeps its values from one component to the next, so without this
        // a test could see colours written by an earlier one.
        MatPropertyBlock::GetMaterialPropertyBlock().Clear();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The root is static too and would otherwise still name this test's folder when the next
        // test begins.
        engine::Resources::SetRoot("");
    }
    // Writes a one-root template and loads it by name, giving null when it cannot be read.
    // `components` is pasted in as raw text just before the closing braces, so a caller may close
    // the array itself and add further keys such as "children".
    GameObject* Template(const std::string& name, const std::string& components) {
        dir.Write(name + ".prefab", R"({"format": "krel-template", "version": 1, "root": {"id": 1, "name": ")" + name +
                                        R"(", "components": )" + components + "}}");
        return engine::Resources::Load<GameObject>(name);
    }
    krel::test::TempDir dir;
    // An object with a mesh renderer holding one material, under `parent`.
    MeshRenderer* Model(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<MeshRenderer>();
        // Each model gets its own white material, so a tint shows as a difference from white and a
        // write to one model's material cannot reach another.
        auto m = engine::Material::Create("Test/Lit");
        m->SetName(name + "Mat");
        m->SetColor("_Color", Color::white);
        r->SetSharedMaterial(m);
        return r;
    }
    // A property-block component added disabled, so that the test decides when it applies.
    MatPropertyBlock* Block(GameObject* go) {
        // The whole object is switched off before the component is added, children included. The
        // block then applies when the test calls SetActive(true), after its fields are set.
        go->SetActive(false);
        auto* b = go->AddComponent<MatPropertyBlock>();
        return b;
    }
};

TEST_F(MaterialToolsTest, RefreshTintsAndRemovalWaitsForTheNextRefresh) {
    MeshRenderer* r = Model("Body");
    // Added to an active object, so it is enabled at once, but with no entries yet there is
    // nothing to apply.
    auto* b = r->gameObject()->AddComponent<MatPropertyBlock>();
    b->SetProperty("_Color", Color::red);
    EXPECT_EQ(r->EffectiveColor(Id("_Color")), Color::white) << "nothing applies before a refresh";
    b->RefreshProperty();
    EXPECT_EQ(r->EffectiveColor(Id("_Color")), Color::red);
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Color"), Color::white) << "the shared material is left alone";

    // This only drops the entry. The renderer keeps the values it was given until a refresh resets
    // it and writes the remaining entries.
    b->RemoveProperty("_Color");
    EXPECT_EQ(r->EffectiveColor(Id("_Color")), Color::red) << "removal alone changes nothing";
    b->RefreshProperty();
    EXPECT_EQ(r->EffectiveColor(Id("_Color")), Color::white);
    EXPECT_FALSE(r->HasPropertyBlock()) << "the reset sets an empty block, which removes the overrides";

    // Disabling resets; enabling applies again.
    b->SetProperty("_Color", Color::green);
    // Disabling clears the renderers but keeps the entries, so enabling can write green again
    // without another SetProperty.
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(r->EffectiveColor(Id("_Color")), Color::green);
    b->SetEnabled(false);
    EXPECT_EQ(r->EffectiveColor(Id("_Color")), Color::white);
}

TEST_F(MaterialToolsTest, EntriesKeepTheirObjectTypeAndOrder) {
    MeshRenderer* r = Model("Body");
    auto* b = Block(r->gameObject());
    // The same key is given in the list and by script with different values, so the result shows
    // which is written last.
    b->PropertyLst.push_back({"_Fade", Color::white, 0.25f, 0, {}, PropertyType::Float});
    // The red value is there to show that the type alone decides whether an entry is written.
    b->PropertyLst.push_back({"_Gone", Color::red, 0, 0, {}, PropertyType::None});
    b->SetProperty("_Fade", 0.75f);  // the script's entry is written after the list's
    b->SetProperty("_Mode", int32_t(3));
    b->SetProperty("_Tint", engine::Vector4(1, 2, 3, 4));
    b->SetProperty("_Tint", Color::blue);  // the entry is reused: its type changes
    // Switching the object on enables the component, which writes the list and then the script's
    // entries.
    r->gameObject()->SetActive(true);

    const engine::MaterialPropertyBlock* block = r->propertyBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->GetFloat("_Fade"), 0.75f);
    EXPECT_EQ(block->GetInt("_Mode"), 3);
    EXPECT_TRUE(block->HasColor("_Tint"));
    EXPECT_FALSE(block->HasProperty("_Gone")) << "None writes nothing";
    // _Fade, _Mode and _Tint. The list's entries are not added to the dictionary, and the second
    // _Tint reused the first.
    ASSERT_EQ(b->_propertyDic.size(), 3u);
    // Entries keep the order in which they were first set; changing the type of _Tint did not move
    // it.
    EXPECT_EQ(b->_propertyDic.entries()[2].key, "_Tint");
    // One entry holds a value for each type, and setting a colour leaves the earlier vector in
    // place.
    EXPECT_EQ(b->_propertyDic.Find("_Tint")->v4_value, engine::Vector4(1, 2, 3, 4)) << "other values stay unused";

    b->RemoveProperty("_Fade");
    // Removing the first entry moves _Tint from position 2 to 1, so a stale index would miss it or
    // find another entry.
    EXPECT_EQ(b->_propertyDic.Find("_Tint")->key, "_Tint") << "the index follows a removal";
    b->RemoveAllProperty();
    EXPECT_EQ(b->_propertyDic.size(), 0u);
}

TEST_F(MaterialToolsTest, UnknownTypeValuesWarnWithTheirName) {
    MeshRenderer* r = Model("Body");
    auto* b = Block(r->gameObject());
    // A number outside the types used elsewhere here, placed first so that the entry after it
    // shows whether writing goes on.
    b->PropertyLst.push_back({"_Odd", Color::white, 1, 0, {}, PropertyType(7)});
    b->PropertyLst.push_back({"_Fade", Color::white, 0.5f, 0, {}, PropertyType::Float});
    r->gameObject()->SetActive(true);
    EXPECT_TRUE(log->Has("【MaterialPropertyBlock】未实现得类型7"));
    EXPECT_FLOAT_EQ(r->propertyBlock()->GetFloat("_Fade"), 0.5f) << "the rest still applies";
}

TEST_F(MaterialToolsTest, TheSharedBlockCarriesValuesFromOneComponentToTheNext) {
    MeshRenderer* first = Model("First");
    MeshRenderer* second = Model("Second");
    auto* a = Block(first->gameObject());
    auto* b = Block(second->gameObject());
    a->SetProperty("_Color", Color::red);
    b->SetProperty("_Fade", 0.5f);
    // The order matters: the first component leaves red in the shared block, and the second adds
    // _Fade to it without clearing.
    first->gameObject()->SetActive(true);
    second->gameObject()->SetActive(true);
    // The later write of _Fade does not reach the first renderer, so it holds its own copy of the
    // block's values.
    EXPECT_FALSE(first->propertyBlock()->HasFloat("_Fade"));
    EXPECT_TRUE(HasBlockColor(second, "_Color")) << "the block is not cleared before writing";
    EXPECT_FLOAT_EQ(second->propertyBlock()->GetFloat("_Fade"), 0.5f);
    // The second component set no colour, so the red still in the shared block comes from the
    // first.
    EXPECT_EQ(MatPropertyBlock::GetMaterialPropertyBlock().GetColor("_Color"), Color::red);
}

TEST_F(MaterialToolsTest, ChildrenSearchAndResetReachDifferentRenderers) {
    MeshRenderer* root = Model("Root");
    MeshRenderer* awake = Model("Awake", root->gameObject());
    MeshRenderer* asleep = Model("Asleep", root->gameObject());
    GameObject* skinGo = GameObject::Create("Skin");
    skinGo->transform()->SetParent(root->transform(), false);
    auto* skin = skinGo->AddComponent<engine::SkinnedMeshRenderer>();
    // Inactive in its own right, so it stays inactive when the root is switched on again below.
    asleep->gameObject()->SetActive(false);

    auto* b = Block(root->gameObject());
    b->isInChildren = true;
    // Needed to reach the inactive child. isInChildren widens the search to the children but does
    // not cover inactive ones by itself.
    b->includeInactive = true;
    b->sortingOrder = 5;
    b->SetProperty("_Color", Color::red);
    root->gameObject()->SetActive(true);
    for (Renderer* r : std::vector<Renderer*>{root, awake, asleep}) {
        EXPECT_TRUE(HasBlockColor(r, "_Color")) << r->gameObject()->name();
        // The renderer gets sortingOrder - 1, here 5 - 1 = 4.
        EXPECT_EQ(r->sortingOrder(), 4) << r->gameObject()->name();
    }
    EXPECT_FALSE(skin->HasPropertyBlock()) << "mesh renderers only unless isSkinMesh";

    // The reset takes every active mesh renderer, whatever the search says.
    b->includeInactive = false;
    b->isInChildren = false;
    // The search and the reset cover different sets. Although isInChildren is now false, the
    // active child is reset as well, while the inactive one keeps its block and its order.
    b->ClearProperty();
    EXPECT_FALSE(root->HasPropertyBlock());
    EXPECT_FALSE(awake->HasPropertyBlock());
    EXPECT_EQ(awake->sortingOrder(), 0);
    EXPECT_TRUE(asleep->HasPropertyBlock()) << "an inactive child is not reset";
    EXPECT_EQ(asleep->sortingOrder(), 4);
}

TEST_F(MaterialToolsTest, SkinnedSearchAndSortingOrderEdges) {
    GameObject* go = GameObject::Create("Actor");
    go->SetActive(false);
    auto* skin = go->AddComponent<engine::SkinnedMeshRenderer>();
    // A starting value other than 0, so that the 0 expected below must have been written.
    skin->SetSortingOrder(9);
    auto* b = go->AddComponent<MatPropertyBlock>();
    b->isSkinMesh = true;
    b->sortingOrder = 1;
    b->SetProperty("_Color", Color::red);
    go->SetActive(true);
    EXPECT_TRUE(HasBlockColor(skin, "_Color"));
    EXPECT_EQ(skin->sortingOrder(), 0) << "sortingOrder 1 gives 0";

    // 0 means "do not touch", so it is not turned into -1 by the subtraction. This is why 1 is the
    // setting that gives an order of 0.
    b->sortingOrder = 0;
    skin->SetSortingOrder(9);
    b->RefreshProperty();
    EXPECT_EQ(skin->sortingOrder(), 9) << "0 leaves the sorting order alone";

    // Without any renderer nothing happens.
    GameObject* empty = GameObject::Create("Empty");
    auto* none = empty->AddComponent<MatPropertyBlock>();
    none->SetProperty("_Color", Color::red);
    none->RefreshProperty();
    // Destroying the object also takes the component through its disabling with no renderer to
    // reset.
    engine::Object::DestroyImmediate(empty);
    Step();
}

TEST_F(MaterialToolsTest, ATemplateBlockIsReadAndCopied) {
    // The text closes the components array itself and goes on with "children". In the list, type 1
    // is read as a colour.
    GameObject* prefab = Template("Crystal", R"([{"type": "MeshRenderer", "id": 2},
        {"type": "MatPropertyBlock", "id": 3, "fields": {"sortingOrder": 2, "isInChildren": true,
          "PropertyLst": [{"key": "_Color", "col_value": [0, 1, 0, 1], "type": 1},
                          {"key": "_Fade", "f_value": 0.5, "type": 2}]}}],
        "children": [{"id": 4, "name": "Shard", "components": [{"type": "MeshRenderer", "id": 5}]}])");
    ASSERT_NE(prefab, nullptr);
    GameObject* copy = engine::Instantiate(prefab);
    auto* b = copy->GetComponent<MatPropertyBlock>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->PropertyLst.size(), 2u);
    EXPECT_EQ(b->PropertyLst[1].key, "_Fade");
    EXPECT_TRUE(b->isInChildren);
    auto* r = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->EffectiveColor(Id("_Color")), Color::green);
    // The template's 2 less 1.
    EXPECT_EQ(r->sortingOrder(), 1);
    // Applied while the copy is being switched on: the child below is reached too.
    auto* shard = copy->transform()->Find("Shard")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(shard->EffectiveColor(Id("_Color")), Color::green);

    // A colour with only two numbers makes the whole template fail to load instead of dropping
    // that entry, and the log names the field.
    EXPECT_EQ(Template("Bad", R"([{"type": "MatPropertyBlock", "id": 2,
        "fields": {"PropertyLst": [{"key": "_Color", "col_value": [0, 1], "type": 1}]}}])"), nullptr);
    EXPECT_TRUE(log->HasPart("PropertyLst"));
}

TEST_F(MaterialToolsTest, RenderBlockWritesOwnInstancesAndSortingOrder) {
    MeshRenderer* root = Model("Island");
    MeshRenderer* child = Model("Tree", root->gameObject());
    // Taken before the block applies, because afterwards sharedMaterial() returns the renderer's
    // own instance.
    auto shared = child->sharedMaterial();
    // Kept off while the fields are set, since the block writes them when it is enabled.
    root->gameObject()->SetActive(false);
    auto* rb = root->gameObject()->AddComponent<RenderPropertyBlock>();
    rb->_Color = Color::red;
    rb->_EmissionColor = Color(0.5f, 0, 0, 1);
    rb->_TilingOffet = engine::Vector4(2, 2, 0.5f, 0);
    rb->_FogDensity = 0.25f;
    rb->sortingOrder = 3;
    root->gameObject()->SetActive(true);
    for (MeshRenderer* r : {root, child}) {
        auto m = r->sharedMaterial();
        // Unlike MatPropertyBlock, this component writes into material instances. Each renderer
        // must own its instance, or the values would spread to others that use the same material.
        EXPECT_TRUE(r->OwnsInstance(m.get())) << r->gameObject()->name();
        EXPECT_EQ(m->GetColor("_Color"), Color::red);
        EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0.5f, 0, 0, 1));
        // _TilingOffet is written under another name, _MainTex_ST, unlike the other values here.
        EXPECT_EQ(m->GetVector("_MainTex_ST"), engine::Vector4(2, 2, 0.5f, 0));
        EXPECT_FLOAT_EQ(m->GetFloat("_FogDensity"), 0.25f);
        EXPECT_EQ(r->sortingOrder(), 2);
    }
    EXPECT_EQ(shared->GetColor("_Color"), Color::white) << "the shared material is left alone";
    // Disabling resets the sorting order only. The instances keep their values, so the red tint
    // remains, whereas a MatPropertyBlock would remove it.
    rb->SetEnabled(false);
    EXPECT_EQ(child->sortingOrder(), 0);
    EXPECT_EQ(child->sharedMaterial()->GetColor("_Color"), Color::red) << "the material values stay";
}

TEST_F(MaterialToolsTest, HolderSwitchesOnlyWithinItsList) {
    MeshRenderer* r = Model("Body");
    auto original = r->sharedMaterial();
    auto* h = r->gameObject()->AddComponent<MaterialHolder>();
    auto other = engine::Material::Create("Test/Lit");
    h->Mats = {engine::AssetHandle<engine::Material>(original), engine::AssetHandle<engine::Material>(other)};
    // One below and one past the two valid indices, 0 and 1. Both must leave the renderer's
    // material as it is.
    for (int idx : {-1, 2}) {
        h->Render = r;
        h->SetRenderMat(idx);
        EXPECT_EQ(r->sharedMaterial(), original) << idx;
    }
    h->SetRenderMat(1);
    EXPECT_EQ(r->sharedMaterial(), other);
    h->Render = nullptr;
    // The index is valid, so only the missing renderer can be what stops the switch.
    h->SetRenderMat(0);
    EXPECT_EQ(r->sharedMaterial(), other) << "no renderer: nothing";
}

TEST_F(MaterialToolsTest, ExtraMaterialIsAddedAndRemovedAcrossTheModel) {
    MeshRenderer* root = Model("Model");
    MeshRenderer* arm = Model("Arm", root->gameObject());
    MeshRenderer* excepted = Model("Weapon", root->gameObject());
    // Marks the object for the filter passed below. It has an effect only in calls that name this
    // type.
    excepted->gameObject()->AddComponent<MatExcept>();
    MeshRenderer* hidden = Model("Hidden", root->gameObject());
    hidden->gameObject()->SetActive(false);
    GameObject* bare = GameObject::Create("Bare");
    bare->transform()->SetParent(root->transform(), false);
    auto* bareRenderer = bare->AddComponent<MeshRenderer>();  // no material: left alone
    auto outline = engine::Material::Create("Test/Outline");

    // Adds the material to each active renderer that has one already, except on objects with the
    // filter component.
    MaterialTool::AddMaterial(root->gameObject(), outline, std::type_index(typeid(MatExcept)));
    // The same material is added again without a filter. Duplicates are not merged, so the root
    // goes from 1 to 3 materials and the marked object from 1 to 2.
    MaterialTool::AddMaterial(root->gameObject(), outline);
    EXPECT_EQ(root->sharedMaterials().size(), 3u);
    EXPECT_EQ(arm->sharedMaterials().back(), outline);
    EXPECT_EQ(excepted->sharedMaterials().size(), 2u) << "filtered once, not the second time";
    // Inactive objects are passed over by both calls.
    EXPECT_EQ(hidden->sharedMaterials().size(), 1u);
    EXPECT_TRUE(bareRenderer->sharedMaterials().empty());

    // One call removes every copy, so the root drops from 3 back to 1. Removal takes no filter and
    // therefore reaches the marked object too.
    MaterialTool::RemoveMaterial(root->gameObject(), outline);
    for (MeshRenderer* r : {root, arm, excepted}) EXPECT_EQ(r->sharedMaterials().size(), 1u) << r->gameObject()->name();
    // What remains is the model's own material, not a leftover copy of the added one.
    EXPECT_NE(root->sharedMaterial(), outline);

    // Missing model or material: nothing.
    MaterialTool::AddMaterial(nullptr, outline);
    // A null material must not be appended as an empty slot; the count at the end would show it.
    MaterialTool::AddMaterial(root->gameObject(), nullptr);
    MaterialTool::RemoveMaterial(nullptr, outline);
    MaterialTool::RemoveMaterial(root->gameObject(), nullptr);
    EXPECT_EQ(root->sharedMaterials().size(), 1u);
}

}  // namespace

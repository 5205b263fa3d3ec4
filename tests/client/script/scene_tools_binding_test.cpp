// What the scripts reach of the material tools, property blocks, lightmap records, holders and scene tools, and the
// test component that starts the game manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoundLuaFixture.h"
#include "client/scene/CameraPreview.h"
#include "client/scene/GameObjectHolder.h"
#include "client/scene/IslandLightMapData.h"
#include "client/scene/Rendering/Utilities/MatExcept.h"
#include "client/scene/Rendering/Utilities/MatPropertyBlock.h"
#include "client/scene/Rendering/Utilities/MaterialHolder.h"
#include "client/scene/ShaderCollection.h"
#include "client/scene/TestBattle.h"
#include "client/scene/TestGame.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Lua/LuaBinder.h"
#include "engine/content/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Renderers.h"

namespace krel::test {
namespace {

class SceneToolsBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        model = engine::GameObject::Create("Model");
        renderer = model->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(engine::Material::Create("Test/Lit"));
        lua->Set("model", model);
    }
    // The property block behind the static accessor is shared between tests. It is emptied here
    // because the first test expects to find it without values.
    void TearDown() override {
        MatPropertyBlock::GetMaterialPropertyBlock().Clear();
        BoundLuaFixture::TearDown();
    }
    engine::GameObject* model = nullptr;
    engine::MeshRenderer* renderer = nullptr;
};

TEST_F(SceneToolsBindingTest, ClassesAndMembersKeepTheirShape) {
    const char* functions[] = {
        "MaterialTool.LoadFromResource", "MaterialTool.AddMaterial", "MaterialTool.RemoveMaterial",
        "MaterialHolder.SetRenderMat", "MatPropertyBlock.SetProperty", "MatPropertyBlock.RemoveProperty",
        "MatPropertyBlock.RemoveAllProperty", "MatPropertyBlock.RefreshProperty", "MatPropertyBlock.ClearProperty",
        "MatPropertyBlock.GetMaterialPropertyBlock", "IslandLightMapData.SetLightMapData",
        "IslandLightMapData.GetLightMapDataByKey", "CameraPreview.SetCamera", "AssetHolder.GetGameObject",
        "AssetHolder.FillRectParent"};
    for (const char* f : functions) EXPECT_TRUE(Eval("type(" + std::string(f) + ") == 'function'")) << f;
    // These names are only checked for being present, since they are tables or classes and not
    // functions.
    for (const char* c : {"MatExcept", "GameObjectHolder", "TestBattle", "ShaderVariantCollector.ShaderCollection"})
        EXPECT_TRUE(Eval(std::string(c) + " ~= nil")) << c;
    // No table has been added to the scene yet, so the value is nil. The test on cells below reads
    // the same property once an island is active.
    EXPECT_TRUE(Eval("IslandLightMapData.Instance == nil")) << "a property, read as a value";
    EXPECT_TRUE(Eval("MatPropertyBlock.GetMaterialPropertyBlock().isEmpty"));
    // The facade is used from C++ in the last test of this fixture, but scripts must not find it
    // under this name.
    EXPECT_TRUE(Eval("AppFacade == nil"));

    auto* t = engine::GameObject::Create("Battle")->AddComponent<TestBattle>();
    lua->Set("t", t);
    lua->DoString("t.MoreHP = 3; t.SceneName = 'Scenes_Arena'; t.ShowHP = true");
    EXPECT_EQ(t->MoreHP, 3);
    EXPECT_EQ(t->SceneName, "Scenes_Arena");
    // Only ShowHP was written by the script. The ids, levels and BlowSkill are read as the
    // component set them itself, which fixes its starting values.
    EXPECT_TRUE(Eval("t.SelfZindletId1 == 101 and t.EnemyZindletLv6 == 1 and t.BlowSkill and t.ShowHP"));

    auto* holder = model->AddComponent<GameObjectHolder>();
    lua->Set("holder", holder);
    lua->DoString("holder.go = model");
    // go is a handle on the C++ side, so the object has to be taken out with Get before it is
    // compared.
    EXPECT_EQ(holder->go.Get(), model);
    auto* shaders = model->AddComponent<ShaderVariantCollector::ShaderCollection>();
    // One entry is added from C++, so a length of 1 in Lua shows that the native vector arrives as
    // a list.
    shaders->shaderVariantCollections.emplace_back(std::make_shared<engine::ShaderVariantCollection>());
    lua->Set("shaders", shaders);
    EXPECT_TRUE(Eval("#shaders.shaderVariantCollections == 1"));
}

// The three SetProperty calls differ only in the kind of value: a table with r, g, b, a becomes a
// colour, a plain number a float, and a table with x, y, z, w a vector. The renderer is examined
// after RefreshProperty.
TEST_F(SceneToolsBindingTest, AScriptTintsThroughItsPropertyBlock) {
    auto* block = model->AddComponent<MatPropertyBlock>();
    lua->Set("block", block);
    lua->DoString(R"(
        block:SetProperty('_Color', {r = 1, g = 0, b = 0, a = 1})
        block:SetProperty('_Fade', 0.25)
        block:SetProperty('_MainTex_ST', {x = 2, y = 2, z = 0, w = 0})
        block.sortingOrder = 3
        before = block.PropertyLst
        block:RefreshProperty()
    )");
    const int color = engine::ShaderProperties::PropertyToID("_Color");
    EXPECT_EQ(renderer->EffectiveColor(color), engine::Color::red);
    EXPECT_FLOAT_EQ(renderer->propertyBlock()->GetFloat("_Fade"), 0.25f) << "a number takes the float form";
    EXPECT_EQ(renderer->propertyBlock()->GetVector("_MainTex_ST"), engine::Vector4(2, 2, 0, 0));
    // The number written to the block and the one on the renderer are not the same: 3 on the block
    // arrives as 2.
    EXPECT_EQ(renderer->sortingOrder(), 2);
    // The list was read after three SetProperty calls and is still empty, so values set that way
    // must not be looked for in PropertyLst.
    EXPECT_TRUE(Eval("#before == 0"));

    // Here the list itself is assigned from Lua, with a record built in the script. After the
    // refresh the renderer has _Glow from that record, and the removed _Color is gone from its
    // block instead of keeping its last value.
    lua->DoString(R"(
        local d = PropertyData.New()
        d.key = '_Glow'; d.f_value = 0.5; d.type = 2
        block.PropertyLst = {d}
        block:RemoveProperty('_Color')
        block:RefreshProperty()
    )");
    EXPECT_FALSE(renderer->propertyBlock()->HasColor("_Color"));
    EXPECT_FLOAT_EQ(renderer->propertyBlock()->GetFloat("_Glow"), 0.5f);
    lua->DoString("block:ClearProperty()");
    // Clearing takes the block off the renderer altogether; an empty block left in place would
    // fail this check.
    EXPECT_FALSE(renderer->HasPropertyBlock());
}

// The weapon is a child of the model and carries the marker component, so a call on the model
// reaches both renderers unless the filter leaves the weapon out.
TEST_F(SceneToolsBindingTest, ScriptsAddMaterialsWithAFilterByTypeName) {
    engine::GameObject* weapon = engine::GameObject::Create("Weapon");
    weapon->transform()->SetParent(model->transform(), false);
    auto* wr = weapon->AddComponent<engine::MeshRenderer>();
    wr->SetSharedMaterial(engine::Material::Create("Test/Lit"));
    weapon->AddComponent<MatExcept>();
    auto outline = engine::Material::Create("Test/Outline");
    lua->Set("outline", outline);
    // The third argument is the name of a component type, given as text. The model goes from one
    // material to two, while the weapon, which has that component, stays at one.
    lua->DoString("MaterialTool.AddMaterial(model, outline, 'MatExcept')");
    EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(wr->sharedMaterials().size(), 1u) << "the marked object keeps its materials";
    // Without a filter both renderers are reached. The model already holds the outline from the
    // call before, so ending at one material shows that adding it again and removing it once
    // leaves no second copy behind.
    lua->DoString("MaterialTool.AddMaterial(model, outline); MaterialTool.RemoveMaterial(model, outline)");
    EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
    EXPECT_EQ(wr->sharedMaterials().size(), 1u);
    // A nil target and a nil material are both ignored, the latter even with a type name that does
    // not exist.
    lua->DoString("MaterialTool.AddMaterial(nil, outline); MaterialTool.AddMaterial(model, nil, 'NoSuchType')");
    EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
    EXPECT_TRUE(Eval("MaterialTool.LoadFromResource('NoSuchMaterial') == nil"));

    auto* holder = model->AddComponent<MaterialHolder>();
    holder->Render = renderer;
    holder->Mats = {engine::AssetHandle<engine::Material>(outline)};
    lua->Set("holder", holder);
    // Mats has a single entry, so 0 is its only valid index. Both 1 and -1 fall outside and must
    // leave the renderer's material alone. The index counts from 0, unlike a Lua list.
    lua->DoString("holder:SetRenderMat(1); holder:SetRenderMat(-1)");
    EXPECT_NE(renderer->sharedMaterial(), outline);
    lua->DoString("holder:SetRenderMat(0)");
    EXPECT_EQ(renderer->sharedMaterial(), outline);
}

TEST_F(SceneToolsBindingTest, ScriptsReachCellsCamerasAndHeldObjects) {
    engine::GameObject* island = engine::GameObject::Create("Island");
    // The island is kept inactive until its list is filled, so the table already has its cell when
    // it becomes active and scripts ask for Instance.
    island->SetActive(false);
    auto* table = island->AddComponent<IslandLightMapData>();
    auto cell = std::make_shared<GridLightMapData>();
    cell->key = "1,0,1";
    // The record is named after the object it belongs to: "Model" is the name given to the model
    // in SetUp, and 6 is the lightmap index its renderer should receive.
    cell->lstLightMapData = {{"Model", 6, engine::Vector4(1, 1, 0, 0)}};
    table->gridlightMapLst = {cell};
    island->SetActive(true);
    lua->DoString(R"(
        local t = IslandLightMapData.Instance
        t:SetLightMapData('1,0,1', model)
        cellKey = t:GetLightMapDataByKey('1,0,1').key
        index = t:GetLightMapDataByKey('1,0,1'):GetLigthMapData('Model').lightMapIndex
        missing = t:GetLightMapDataByKey('7,7,7')
        count = #t.gridlightMapLst
    )");
    // The cell was found by its key and the record by the object's name, and the 6 from that
    // record has reached the renderer.
    EXPECT_EQ(renderer->lightmapIndex(), 6);
    EXPECT_TRUE(Eval("cellKey == '1,0,1' and index == 6 and missing == nil and count == 1"));

    auto* preview = model->AddComponent<CameraPreview>();
    auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    lua->Set("preview", preview);
    lua->Set("cam", cam);
    // The first nil comes before a camera is set and the last one after. Neither may raise an
    // error, and the last must not take away the camera already held.
    lua->DoString("preview:SetCamera(nil); preview:SetCamera(cam); preview:SetCamera(nil)");
    EXPECT_EQ(preview->ObjectCamera.Get(), cam);
    EXPECT_TRUE(Eval("preview.ObjectCamera == cam"));
}

TEST_F(SceneToolsBindingTest, TestGameStartsTheGameManager) {
    engine::GameObject* root = engine::GameObject::Create("GameManager");
    root->AddComponent<TestGame>();
    // The manager is looked up only after a frame has run, which gives the test component the
    // chance to start it.
    Step();
    auto* gm = AppFacade::Instance().GetManager<Tovrel::GameManager>(ManagerName::Game);
    // The check has to stop the test, because the next line uses the pointer.
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->gameObject(), root);
    EXPECT_EQ(root->scene()->name(), "DontDestroyOnLoad") << "initialised: kept across scene loads";
    // Three more frames are run so that the started manager is also ticked; there is no value to
    // compare, only that nothing fails.
    Step(0.125, 3);
}

}  // namespace
}  // namespace krel::test

// Materials, property blocks, renderers' material arrays and own instances.
#include <gtest/gtest.h>

#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/content/Mesh.h"
#include "engine/content/Resources.h"
#include "engine/content/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Renderers.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;

// Adds no set-up of its own. The engine state, and the `log` that the unknown-shader test counts
// lines in, come from the base fixture.
class MaterialsTest : public krel::test::EngineFixture {};

TEST_F(MaterialsTest, PropertyIdsAreInternedOnceAndReadBack) {
    const int color = ShaderProperties::PropertyToID("_Color");
    EXPECT_EQ(color, ShaderProperties::PropertyToID("_Color"));
    EXPECT_NE(color, ShaderProperties::PropertyToID("_Colour"));
    EXPECT_EQ(ShaderProperties::IDToName(color), "_Color");
    // An id that stands for no property reads back as an empty name instead of failing.
    EXPECT_EQ(ShaderProperties::IDToName(-5), "");

    // The third argument is the shader's own render queue, which a material reports until it is
    // given one: 2450 here, then 3000 once set.
    auto shader = Shader::Create("Test/Lit", {"KrelForward", "CharacterShadowCaster"}, 2450);
    auto m = Material::Create(shader);
    m->SetName("Skin");
    EXPECT_EQ(m->renderQueue(), 2450);
    m->SetRenderQueue(3000);
    EXPECT_EQ(m->renderQueue(), 3000);
    // -1 takes the material's own queue away again, so the reading falls through to the shader's
    // 2450.
    m->SetRenderQueue(-1);
    EXPECT_EQ(m->renderQueue(), 2450);
    // The lookup gives the zero-based index of the pass with that tag. The tag is second in the
    // list, hence 1; a tag no pass carries gives -1.
    EXPECT_EQ(shader->FindPassTagValue("CharacterShadowCaster"), 1);
    EXPECT_EQ(shader->FindPassTagValue("Missing"), -1);

    // Set by id here and read by name further down: both forms reach the same slot.
    m->SetColor(color, Color::red);
    m->SetFloat("_Stencil", 2);
    m->SetInt("_StencilComp", 3);
    m->SetVector("_MainTex_ST", Vector4{2, 2, 0.5f, 0});
    m->SetMatrix("_World", Matrix4x4::Translate({1, 2, 3}));
    m->EnableKeyword("_EMISSION");
    EXPECT_TRUE(m->HasColor("_Color"));
    EXPECT_TRUE(m->HasVector("_Color"));  // colours and vectors share a slot
    EXPECT_FALSE(m->HasFloat("_Color"));
    // Floats and ints can be read through each other's getter: the 2 stored as a float comes back
    // from GetInt, the 3 stored as an int from GetFloat.
    EXPECT_FLOAT_EQ(m->GetInt("_Stencil"), 2);
    EXPECT_FLOAT_EQ(m->GetFloat("_StencilComp"), 3);
    EXPECT_FLOAT_EQ(m->GetVector("_MainTex_ST").z, 0.5f);
    // Indices are (row, column). A translation sits in column 3, so row 1 holds its y, which is 2.
    EXPECT_FLOAT_EQ(m->GetMatrix("_World")(1, 3), 2);
    // A matrix that was not set reads as identity, so a caller who must tell the two apart has to
    // ask HasProperty.
    EXPECT_EQ(m->GetMatrix("_Missing"), Matrix4x4::identity);
    EXPECT_FALSE(m->HasProperty("_Missing"));

    // A copy keeps values, keywords, queue and name, and is independent.
    auto copy = Material::CreateCopy(*m);
    EXPECT_EQ(copy->name(), "Skin");
    EXPECT_EQ(copy->GetColor(color), Color::red);
    EXPECT_TRUE(copy->IsKeywordEnabled("_EMISSION"));
    // The shader is shared by pointer between a material and its copy, while the values are
    // separate: blue in the copy leaves red in the source.
    EXPECT_EQ(copy->shader(), shader.get());
    copy->SetColor(color, Color::blue);
    EXPECT_EQ(m->GetColor(color), Color::red);
}

TEST_F(MaterialsTest, UnknownShaderHasNoPassesAndWarnsOncePerName) {
    // Neither material fails to build. Each one keeps the shader's name and has a null shader and
    // no passes until that name is registered.
    auto a = Material::Create("Nowhere/Shader");
    auto b = Material::Create("Nowhere/Shader");
    EXPECT_EQ(a->shader(), nullptr);
    EXPECT_EQ(a->passCount(), 0);
    EXPECT_EQ(b->passCount(), 0);
    // Two materials and several queries ask for the same name, yet the quoted name turns up in the
    // log once.
    EXPECT_EQ(log->CountPart("\"Nowhere/Shader\""), 1u);
    // Registered later, it is found.
    auto s = Shader::Create("Nowhere/Shader", {"A"});
    // `a` was made before the shader existed, so a failed lookup must not be remembered as final;
    // the name is looked up again.
    EXPECT_EQ(a->shader(), s.get());
    EXPECT_EQ(a->passCount(), 1);
}

TEST_F(MaterialsTest, RecordsLoadAsTheyStandAndWithValues) {
    krel::test::TempDir dir{"krel-mat-"};
    // The first record has no "properties" at all and the second an empty one; both have to load.
    dir.Write("Material/Old.mat", R"({"shader": "UI/Overlay"})");
    dir.Write("Material/Font.mat", R"({"shader": "Rich/Distance Field", "properties": {}})");
    // Covers the tolerant side of the loader: a colour of three numbers gets alpha 1, a vector
    // with a single number is dropped, and a keyword that is not a string (7) is skipped while
    // "K1" stays.
    dir.Write("Material/Full.mat", R"({"shader": "X", "renderQueue": 3100, "floats": {"_Stencil": 4},
        "ints": {"_Mode": 2}, "colors": {"_Color": [1, 0, 0]}, "vectors": {"_V": [1, 2, 3, 4], "_Bad": [1]},
        "keywords": ["K1", 7]})");
    // Load paths are relative to this root and leave out the extension: "Material/Old" finds
    // Material/Old.mat.
    Resources::SetRoot(dir.str());
    auto* old = Resources::Load<Material>("Material/Old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->shaderName(), "UI/Overlay");
    ASSERT_NE(Resources::Load<Material>("Material/Font"), nullptr);
    auto* full = Resources::Load<Material>("Material/Full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->renderQueue(), 3100);
    EXPECT_FLOAT_EQ(full->GetFloat("_Stencil"), 4);
    EXPECT_EQ(full->GetInt("_Mode"), 2);
    EXPECT_EQ(full->GetColor("_Color"), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(full->GetVector("_V").w, 4);
    EXPECT_FALSE(full->HasProperty("_Bad"));
    EXPECT_EQ(full->shaderKeywords(), std::vector<std::string>{"K1"});
    // The loaded pointers are raw and not used after this point. Unload and reset both run before
    // `dir` goes out of scope, and they keep this test's assets out of the next one.
    Resources::UnloadUnusedAssetsImmediate();
    Resources::ResetForTests();
}

TEST_F(MaterialsTest, BlockOverridesMaterialAndEmptyBlockRemovesIt) {
    auto* go = GameObject::Create("Box");
    auto* r = go->AddComponent<MeshRenderer>();
    auto mat = Material::Create("Test/Unlit");
    const int color = ShaderProperties::PropertyToID("_Color");
    mat->SetColor(color, Color::white);
    r->SetSharedMaterial(mat);
    // With no block set, the effective colour is the material's own.
    EXPECT_EQ(r->EffectiveColor(color), Color::white);

    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_Color", Color::red);
    r->SetPropertyBlock(block);
    block.SetColor("_Color", Color::green);  // the renderer keeps its own copy
    EXPECT_EQ(r->EffectiveColor(color), Color::red);
    // The override lives on the renderer. The shared material must stay white, or other renderers
    // using it would turn red too.
    EXPECT_EQ(mat->GetColor(color), Color::white);
    MaterialPropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor(color), Color::red);

    block.Clear();
    EXPECT_TRUE(block.isEmpty());
    // Setting an empty block is how an override is taken off: the renderer then reports no block
    // at all and falls back to the material's white.
    r->SetPropertyBlock(block);
    EXPECT_FALSE(r->HasPropertyBlock());
    EXPECT_EQ(r->EffectiveColor(color), Color::white);
}

TEST_F(MaterialsTest, OwnInstancesAreMadeOnceAndDieWithTheRenderer) {
    auto* go = GameObject::Create("Hero");
    auto* r = go->AddComponent<MeshRenderer>();
    auto body = Material::Create("Test/Unlit");
    body->SetName("Body");
    body->SetFloat("_Fade", 0.25f);
    auto eyes = Material::Create("Test/Unlit");
    eyes->SetName("Eyes");
    // The empty middle slot checks that a null material keeps its place in the array and does not
    // shift the ones after it.
    r->SetSharedMaterials({body, nullptr, eyes});
    EXPECT_EQ(r->sharedMaterial(), body);

    // The first call copies slot 0 and puts the copy in its place. The source name gains "
    // (Instance)" and the values come along.
    auto inst = r->material();
    ASSERT_NE(inst, nullptr);
    EXPECT_NE(inst, body);
    EXPECT_EQ(inst->name(), "Body (Instance)");
    EXPECT_FLOAT_EQ(inst->GetFloat("_Fade"), 0.25f);
    EXPECT_EQ(r->material(), inst);  // reused
    // This does the same for the whole array: slot 0 keeps the instance it already has, the null
    // slot stays null, and slot 2 gets its copy now.
    auto all = r->materials();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], inst);
    EXPECT_EQ(all[1], nullptr);
    EXPECT_EQ(all[2]->name(), "Eyes (Instance)");
    EXPECT_EQ(r->sharedMaterials()[2], all[2]);  // the shared array now holds the instances
    inst->SetFloat("_Fade", 1);
    EXPECT_FLOAT_EQ(body->GetFloat("_Fade"), 0.25f);
    EXPECT_FALSE(body->IsDestroyed());

    // The renderer destroys the instances it made, but not `body`, which was handed to it. `inst`
    // and `all` still hold their materials, so they can be asked afterwards.
    Object::DestroyImmediate(go);
    EXPECT_TRUE(inst->IsDestroyed());
    EXPECT_TRUE(all[2]->IsDestroyed());
    EXPECT_FALSE(body->IsDestroyed());
}

TEST_F(MaterialsTest, RendererKindsAndBounds) {
    auto* go = GameObject::Create("Kinds");
    // Each renderer goes on a game object of its own, so the kinds are checked independently of
    // each other.
    struct Case {
        Renderer* r;
        RendererKind kind;
    } cases[] = {
        {GameObject::Create("m")->AddComponent<MeshRenderer>(), RendererKind::Mesh},
        {GameObject::Create("s")->AddComponent<SkinnedMeshRenderer>(), RendererKind::SkinnedMesh},
        {GameObject::Create("p")->AddComponent<ParticleSystemRenderer>(), RendererKind::Particle},
        {GameObject::Create("t")->AddComponent<TrailRenderer>(), RendererKind::Trail},
        {GameObject::Create("sp")->AddComponent<SpriteRenderer>(), RendererKind::Sprite},
    };
    for (auto& c : cases) EXPECT_EQ(c.r->kind(), c.kind);

    auto mesh = std::make_shared<Mesh>();
    // The local box runs over x -1 .. 1, y 0 .. 2 and z 0 .. 1, so its centre is (0, 1, 0.5) and
    // its extents are (1, 1, 0.5).
    mesh->SetVertices({{-1, 0, 0}, {1, 0, 0}, {0, 2, 1}});
    EXPECT_TRUE(mesh->SetTriangles({0, 1, 2}, 0));
    // Index 5 is past the three vertices, so the call is refused and returns false.
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 5}, 1));
    EXPECT_EQ(mesh->GetTriangles(0).size(), 3u);
    // Asking for a submesh that does not exist gives an empty list, not an error.
    EXPECT_TRUE(mesh->GetTriangles(7).empty());
    // The renderer is not given the mesh directly; it takes it from the filter on the same object.
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetLocalScale({2, 2, 2});
    // World bounds are the local box scaled by 2 and then moved by 10 in x: centre (10, 2, 1),
    // extents (2, 2, 1).
    Bounds b = r->bounds();
    EXPECT_FLOAT_EQ(b.center.x, 10);
    EXPECT_FLOAT_EQ(b.center.y, 2);
    EXPECT_FLOAT_EQ(b.extents.x, 2);
    EXPECT_FLOAT_EQ(b.extents.y, 2);
    EXPECT_FLOAT_EQ(b.extents.z, 1);
}

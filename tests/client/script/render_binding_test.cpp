// What the scripts reach of materials, property blocks, renderers' materials and lights.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoundLuaFixture.h"
#include "client/script/Lua/LuaBinder.h"
#include "engine/content/Material.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Light.h"
#include "engine/ui/Renderers.h"

namespace krel::test {
namespace {

// One object carries both a mesh renderer and a light, and both components are published as Lua
// globals. A test can therefore write from a script and read the result back through the C++
// pointers, or the other way round.
class RenderBindingTest : public BoundLuaFixture {
protected:
    void SetUp() override {
        BoundLuaFixture::SetUp();
        auto* go = engine::GameObject::Create("Box");
        renderer = go->AddComponent<engine::MeshRenderer>();
        auto mat = engine::Material::Create("Test/Unlit");
        // The name matters later: the per-renderer instance is expected to be called "Body
        // (Instance)", which is built from it.
        mat->SetName("Body");
        renderer->SetSharedMaterial(mat);
        light = go->AddComponent<engine::Light>();
        lua->Set("renderer", renderer);
        lua->Set("light", light);
    }
    engine::MeshRenderer* renderer = nullptr;
    engine::Light* light = nullptr;
};

TEST_F(RenderBindingTest, ClassesAndMembersKeepTheirShape) {
    for (const char* path : {"KrelEngine.Material", "KrelEngine.MaterialPropertyBlock", "KrelEngine.Shader",
                             "KrelEngine.Renderer", "KrelEngine.Light", "KrelEngine.LightType"})
        EXPECT_TRUE(Eval(path + std::string(" ~= nil"))) << path;
    EXPECT_TRUE(Eval("type(KrelEngine.MaterialPropertyBlock.New) == 'function'"));
    EXPECT_TRUE(Eval("type(KrelEngine.Shader.PropertyToID('_Color')) == 'number'"));
    // Properties read as values.
    EXPECT_TRUE(Eval("renderer.sharedMaterial.name == 'Body'"));
    // SetUp never touches the light's range or type, so 10 and Point are the values a newly added
    // light starts with.
    EXPECT_TRUE(Eval("light.range == 10"));
    EXPECT_TRUE(Eval("light.type == KrelEngine.LightType.Point"));
}

TEST_F(RenderBindingTest, ScriptsUseInstancesAndBlocks) {
    // same, instName and wasEmpty are left global on purpose, because the Eval calls below run as
    // separate chunks and could not see locals.
    lua->DoString(R"(
        local m = renderer.material
        m:SetFloat('_Fade', 0.5)
        same = renderer.material == m
        instName = m.name
        local b = KrelEngine.MaterialPropertyBlock.New()
        wasEmpty = b.isEmpty
        b:SetColor('_Color', {r = 1, g = 0, b = 0, a = 1})
        renderer:SetPropertyBlock(b)
        light.intensity = 3
    )");
    EXPECT_TRUE(Eval("same"));
    EXPECT_TRUE(Eval("instName == 'Body (Instance)'"));
    EXPECT_TRUE(Eval("wasEmpty"));
    EXPECT_FLOAT_EQ(renderer->material()->GetFloat("_Fade"), 0.5f);
    // The script wrote _Color only to the property block, never to a material, so red here shows
    // that the block's value counts once it is set on the renderer.
    EXPECT_EQ(renderer->EffectiveColor(engine::ShaderProperties::PropertyToID("_Color")), engine::Color::red);
    EXPECT_FLOAT_EQ(light->intensity(), 3);
}

}  // namespace
}  // namespace krel::test

/*
 * Binds shaders, materials, property blocks, renderers and lights into the KrelEngine module.
 * BindValues holds the typed get and set entries that materials and blocks have in common, and
 * BindRender applies it to both class builders. A script can look up a shader or property id, make
 * a material or block, set values on it and then hand it to a renderer. Material pointers are
 * shared_ptr throughout, so a renderer and a script can own the same material together.
 */
#include "client/script/Lua/LuaBinderRender.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/content/Shader.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Renderers.h"

using engine::lua::LuaModule;
using engine::lua::LuaState;

namespace {

using engine::Material;
using engine::MaterialPropertyBlock;
using MatPtr = std::shared_ptr<Material>;

// Typed values by name or by id, on materials and blocks alike.
template <class C, class T>
void BindValues(C& c) {
    // C is the class builder and T the bound native type; T cannot be deduced from the argument,
    // so callers name both. The list compiles for each T that has methods of these names. Apart
    // from the texture pair, which takes names only, each entry comes twice, and a string or a
    // number in first place picks the overload. The builder is taken by reference, so the entries
    // join the class the caller has already started.
    c.Method("HasProperty", [](T* t, std::string n) { return t->HasProperty(n); })
        .Method("HasProperty", [](T* t, int id) { return t->HasProperty(id); })
        .Method("SetFloat", [](T* t, std::string n, float v) { t->SetFloat(n, v); })
        .Method("SetFloat", [](T* t, int id, float v) { t->SetFloat(id, v); })
        .Method("GetFloat", [](T* t, std::string n) { return t->GetFloat(n); })
        .Method("GetFloat", [](T* t, int id) { return t->GetFloat(id); })
        .Method("SetInt", [](T* t, std::string n, int32_t v) { t->SetInt(n, v); })
        .Method("SetInt", [](T* t, int id, int32_t v) { t->SetInt(id, v); })
        .Method("GetInt", [](T* t, std::string n) { return t->GetInt(n); })
        .Method("GetInt", [](T* t, int id) { return t->GetInt(id); })
        .Method("SetColor", [](T* t, std::string n, engine::Color v) { t->SetColor(n, v); })
        .Method("SetColor", [](T* t, int id, engine::Color v) { t->SetColor(id, v); })
        .Method("GetColor", [](T* t, std::string n) { return t->GetColor(n); })
        .Method("GetColor", [](T* t, int id) { return t->GetColor(id); })
        .Method("SetVector", [](T* t, std::string n, engine::Vector4 v) { t->SetVector(n, v); })
        .Method("SetVector", [](T* t, int id, engine::Vector4 v) { t->SetVector(id, v); })
        .Method("GetVector", [](T* t, std::string n) { return t->GetVector(n); })
        .Method("GetVector", [](T* t, int id) { return t->GetVector(id); })
        .Method("SetTexture", [](T* t, std::string n, std::shared_ptr<engine::Texture> v) { t->SetTexture(n, v); })
        .Method("GetTexture", [](T* t, std::string n) { return t->GetTexture(n); });
}

}  // namespace

// Each class names its native base in the second template argument, so members bound on a base
// need not be repeated.
void BindRender(LuaState& state) {
    engine::RegisterRenderTypes();
    LuaModule m = state.Module("KrelEngine");
    // PropertyToID turns a name into the number that the id overloads accept. A script that sets a
    // value often can look the id up once, keep it, and call mat:SetFloat(id, v) from then on.
    m.Class<engine::Shader, engine::Object>("Shader")
        .Static("PropertyToID", [](std::string n) { return engine::ShaderProperties::PropertyToID(n); })
        .Static("Find", [](std::string n) { return engine::Shader::Find(n); })
        .Property("renderQueue", [](engine::Shader* s) { return s->renderQueue(); });

    // Kept as a named builder because the shared value entries are added to it after its own
    // members.
    auto mat = m.Class<Material, engine::Object>("Material");
    // The argument type picks the factory: a string makes a material from a shader name, and a
    // material makes a copy of it. A null source gives a null result, since the copy would
    // otherwise dereference it.
    mat.Factory([](std::string shaderName) { return Material::Create(std::move(shaderName)); })
        .Factory([](Material* source) { return source ? Material::CreateCopy(*source) : nullptr; })
        .Property("shader", [](Material* x) { return x->shader(); })
        .Property("renderQueue", [](Material* x) { return x->renderQueue(); }, [](Material* x, int q) { x->SetRenderQueue(q); })
        .Property("mainTexture", [](Material* x) { return x->mainTexture; },
                  [](Material* x, std::shared_ptr<engine::Texture> t) { x->mainTexture = std::move(t); })
        .Property("shaderKeywords", [](Material* x) { return x->shaderKeywords(); })
        .Method("EnableKeyword", [](Material* x, std::string k) { x->EnableKeyword(k); })
        .Method("DisableKeyword", [](Material* x, std::string k) { x->DisableKeyword(k); })
        .Method("IsKeywordEnabled", [](Material* x, std::string k) { return x->IsKeywordEnabled(k); });
    // Gives the material the same value calls as the property block, so script code can be written
    // alike for both.
    BindValues<decltype(mat), Material>(mat);

    // A block starts out empty and is owned jointly by Lua and any native holder of the
    // shared_ptr.
    auto block = m.Class<MaterialPropertyBlock>("MaterialPropertyBlock");
    block.Factory([] { return std::make_shared<MaterialPropertyBlock>(); })
        .Property("isEmpty", [](MaterialPropertyBlock* b) { return b->isEmpty(); })
        .Method("Clear", [](MaterialPropertyBlock* b) { b->Clear(); });
    BindValues<decltype(block), MaterialPropertyBlock>(block);

    // Members of the renderer that the canvas table registered.
    m.Class<engine::Renderer, engine::Behaviour>("Renderer")
        .Property("material", [](engine::Renderer* r) { return r->material(); },
                  [](engine::Renderer* r, MatPtr x) { r->SetMaterial(std::move(x)); })
        .Property("materials", [](engine::Renderer* r) { return r->materials(); },
                  [](engine::Renderer* r, std::vector<MatPtr> x) { r->SetMaterials(std::move(x)); })
        .Property("sharedMaterial", [](engine::Renderer* r) { return r->sharedMaterial(); },
                  [](engine::Renderer* r, MatPtr x) { r->SetSharedMaterial(std::move(x)); })
        .Property("sharedMaterials", [](engine::Renderer* r) { return r->sharedMaterials(); },
                  [](engine::Renderer* r, std::vector<MatPtr> x) { r->SetSharedMaterials(std::move(x)); })
        .Property("lightmapIndex", [](engine::Renderer* r) { return r->lightmapIndex(); },
                  [](engine::Renderer* r, int i) { r->SetLightmapIndex(i); })
        .Property("lightmapScaleOffset", [](engine::Renderer* r) { return r->lightmapScaleOffset(); },
                  [](engine::Renderer* r, engine::Vector4 v) { r->SetLightmapScaleOffset(v); })
        .Method("SetPropertyBlock", [](engine::Renderer* r, MaterialPropertyBlock* b) {
            // Passing nil hands the renderer an empty block, so a script can drop its overrides
            // with r:SetPropertyBlock(nil) and needs no block of its own.
            r->SetPropertyBlock(b ? *b : MaterialPropertyBlock());
        })
        .Method("GetPropertyBlock", [](engine::Renderer* r, MaterialPropertyBlock* b) {
            // The block is an output argument: the renderer writes into the one the script
            // supplies, and nothing is returned. With nil there is nowhere to write, so the call
            // does nothing.
            if (b) r->GetPropertyBlock(*b);
        })
        .Method("HasPropertyBlock", [](engine::Renderer* r) { return r->HasPropertyBlock(); });
    // Adds no members of its own; it is declared so that such a renderer has a Lua class of its
    // own with Renderer as its base.
    m.Class<engine::SkinnedMeshRenderer, engine::Renderer>("SkinnedMeshRenderer");

    // Scripts handle light types as plain integers, so these numbers must match the native enum
    // and the range test in the type setter.
    m.Enum<int>("LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
    // Type is the only light property whose setter tests its value here; the others pass the
    // script's value straight to the native setter.
    m.Class<engine::Light, engine::Behaviour>("Light")
        .Property("type", [](engine::Light* l) { return int(l->type()); }, [](engine::Light* l, int t) {
            // Only 0 to 2 name a light type. Setting 2 makes a point light, while 3 or -1 leaves
            // the current type as it is, without an error. A new light type needs both a wider
            // range here and an entry in the LightType table.
            if (t >= 0 && t <= 2) l->SetType(engine::LightType(t));
        })
        .Property("color", [](engine::Light* l) { return l->color(); }, [](engine::Light* l, engine::Color c) { l->SetColor(c); })
        .Property("intensity", [](engine::Light* l) { return l->intensity(); }, [](engine::Light* l, float v) { l->SetIntensity(v); })
        .Property("bounceIntensity", [](engine::Light* l) { return l->bounceIntensity(); }, [](engine::Light* l, float v) { l->SetBounceIntensity(v); })
        .Property("range", [](engine::Light* l) { return l->range(); }, [](engine::Light* l, float v) { l->SetRange(v); })
        .Property("cullingMask", [](engine::Light* l) { return l->cullingMask(); }, [](engine::Light* l, int v) { l->SetCullingMask(v); })
        .Property("shadowStrength", [](engine::Light* l) { return l->shadowStrength(); }, [](engine::Light* l, float v) { l->SetShadowStrength(v); });
}

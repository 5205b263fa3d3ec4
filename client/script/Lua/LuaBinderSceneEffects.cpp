/*
 * Lets Lua scripts fade models through their materials and add or remove the hologram material on
 * a statue. The component types are registered first, then both classes are bound in the global
 * table with lambdas that forward to the components. Materials cross as shared pointers, and one
 * that is to be added is first given a real owner.
 */
#include "client/script/Lua/LuaBinderSceneEffects.h"

#include <memory>

#include "client/scene/Effects/GameTownShaderControl.h"
#include "client/scene/Effects/ModelFade.h"
#include "client/scene/Effects/SceneEffectComponents.h"
#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"

namespace {
using MatPtr = std::shared_ptr<engine::Material>;

// A material a script holds by a plain handle (a built-in resource) becomes one a renderer can keep.
MatPtr Owned(MatPtr m) {
    // A non-null shared_ptr with a use count of 0 points at a material but owns nothing, so
    // keeping it would not keep the material alive. The asset handle supplies an owning pointer
    // instead.
    if (m && m.use_count() == 0)
        if (auto h = engine::AssetHandle<engine::Material>::Of(m.get())) return h.shared();
    // Reached for null, for a pointer that already has an owner, and when the handle finds no
    // material; the argument is returned as it came.
    return m;
}
}  // namespace

void BindSceneEffects(engine::lua::LuaState& state) {
    RegisterSceneEffectComponents();
    engine::lua::LuaModule g = state.Global();
    // Only AddMaterial passes its argument through Owned; SetMaterial and RemoveMaterial forward
    // the pointer as received. GetMaterialPropertyBlock returns the address of the block itself,
    // so script changes act on that object and not on a copy.
    g.Class<ModelFade, engine::Behaviour>("ModelFade")
        .Method("SetMaterial", [](ModelFade* f, MatPtr m) { f->SetMaterial(m); })
        .Method("AddFilter", [](ModelFade* f, std::string name) { f->AddFilter(name); })
        .Method("RemoveMaterial", [](ModelFade* f, MatPtr m) { f->RemoveMaterial(m); })
        .Method("PlayAni", [](ModelFade* f, float alpha, float time, float delay) { f->PlayAni(alpha, time, delay); })
        .Method("AddMaterial", [](ModelFade* f, MatPtr m) { f->AddMaterial(Owned(m)); })
        .Method("SetAlpha", [](ModelFade* f, float alpha) { f->SetAlpha(alpha); })
        .Method("SetCurAniValue", [](ModelFade* f, float fraction) { f->SetCurAniValue(fraction); })
        .Static("GetMaterialPropertyBlock", [] { return &ModelFade::GetMaterialPropertyBlock(); })
        .Field("filter", &ModelFade::filter);
    g.Class<GameTownShaderControl, engine::Behaviour>("GameTownShaderControl")
        .Static("GetInst", [] { return GameTownShaderControl::GetInst(); })
        .Method("AddHologramMaterial", [](GameTownShaderControl* c, engine::GameObject* statue) { c->AddHologramMaterial(statue); })
        .Method("RemoveHologramMaterial",
                [](GameTownShaderControl* c, engine::GameObject* statue) { c->RemoveHologramMaterial(statue); });
}

/*
 * Binds scene utilities to Lua: material helpers and property overrides, lightmap records, object
 * and asset holders, the battle test settings and shader variant collections. BindSceneTools
 * registers the component types, then passes one global module to a helper for each group. Records
 * stored by value cross as separate shared copies, so a script changes a native list by assigning
 * a whole new one. Engine references are unwrapped on reading and wrapped again on writing.
 */
#include "client/script/Lua/LuaBinderSceneTools.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/scene/AssetHolder.h"
#include "client/scene/CameraPreview.h"
#include "client/scene/GameObjectHolder.h"
#include "client/scene/GridLightMapData.h"
#include "client/scene/IslandLightMapData.h"
#include "client/scene/MaterialTool.h"
#include "client/scene/Rendering/Utilities/MatExcept.h"
#include "client/scene/Rendering/Utilities/MatPropertyBlock.h"
#include "client/scene/Rendering/Utilities/MaterialHolder.h"
#include "client/scene/SceneToolComponents.h"
#include "client/scene/ShaderCollection.h"
#include "client/scene/TestBattle.h"
#include "engine/content/Material.h"
#include "engine/content/MaterialPropertyBlock.h"
#include "engine/core/AssetHandle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Camera.h"

namespace {

using engine::lua::LuaModule;
using engine::lua::LuaState;
using MatPtr = std::shared_ptr<engine::Material>;

// A material a script holds by a plain handle (a built-in resource) becomes one the renderer can keep.
MatPtr Owned(MatPtr m) {
    // A use count of 0 on a non-null pointer means that it refers to a material without owning it.
    // The handle's shared pointer replaces it, so that the receiver can hold on to the material.
    // Pointers with an owner, and null, skip this step.
    if (m && m.use_count() == 0)
        if (auto h = engine::AssetHandle<engine::Material>::Of(m.get())) return h.shared();
    return m;
}

// A component type named by its registered name; none for an unknown name.
std::optional<std::type_index> TypeByName(const std::optional<std::string>& name) {
    // An omitted name and an unregistered one give the same empty result, so AddMaterial cannot
    // tell a misspelt filter from no filter.
    if (!name) return std::nullopt;
    const engine::ComponentType* t = engine::ComponentRegistry::Instance().Find(*name);
    if (!t) return std::nullopt;
    return t->type;
}

// Gives every element its own shared object, so a script can keep an entry after the native vector
// is changed or destroyed. Writing to such an entry does not reach the vector; Values carries the
// edits back when the list is assigned.
template <class T>
std::vector<std::shared_ptr<T>> Copies(const std::vector<T>& list) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(list.size());
    for (const T& v : list) out.push_back(std::make_shared<T>(v));
    return out;
}
// The reverse of Copies: copies each object back into a plain vector and skips null pointers,
// since a value list has no way to hold them. Three entries with a null in the middle become two,
// and the third moves to index 1.
template <class T>
std::vector<T> Values(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    for (const auto& p : list)
        if (p) out.push_back(*p);
    return out;
}

// Only the two AddMaterial forms use Owned, because adding is where a renderer comes to keep the
// material; RemoveMaterial forwards the pointer unchanged. The type of a PropertyData crosses as
// its enum number. An entry read from PropertyLst is a copy, so editing it takes effect only once
// the list is assigned back.
void BindMaterials(LuaModule& g) {
    g.Class<MaterialTool>("MaterialTool")
        .Static("LoadFromResource",
                [](std::string name) -> MatPtr {
                    engine::Material* m = MaterialTool::LoadFromResource(name);
                    // Wraps the plain pointer through an asset handle, so the script receives an
                    // owning pointer. A material that was not found is returned as null without
                    // making a handle.
                    return m ? engine::AssetHandle<engine::Material>::Of(m).shared() : nullptr;
                })
        .Static("AddMaterial", [](engine::GameObject* model, MatPtr mat) { MaterialTool::AddMaterial(model, Owned(mat)); })
        // The filter type is a component type's registered name.
        .Static("AddMaterial", [](engine::GameObject* model, MatPtr mat, std::optional<std::string> filterType) {
            MaterialTool::AddMaterial(model, Owned(mat), TypeByName(filterType));
        })
        .Static("RemoveMaterial", [](engine::GameObject* model, MatPtr mat) { MaterialTool::RemoveMaterial(model, mat); });
    g.Class<MatExcept, engine::Behaviour>("MatExcept");
    g.Class<MaterialHolder, engine::Behaviour>("MaterialHolder").Method("SetRenderMat", &MaterialHolder::SetRenderMat);

    g.Class<PropertyData>("PropertyData")
        .Constructor<>()
        .Field("key", &PropertyData::key)
        .Field("col_value", &PropertyData::col_value)
        .Field("f_value", &PropertyData::f_value)
        .Field("i_value", &PropertyData::i_value)
        .Field("v4_value", &PropertyData::v4_value)
        .Property("type", [](PropertyData* d) { return int32_t(d->type); },
                  [](PropertyData* d, int32_t t) { d->type = PropertyType(t); });
    using B = MatPropertyBlock;
    // A number reaches the float form, a colour the colour form, a 4-vector the vector form; Lua numbers carry no
    // int, so the int form is native only.
    g.Class<B, engine::Behaviour>("MatPropertyBlock")
        .Method("SetProperty", [](B* b, std::string key, float v) { b->SetProperty(key, v); })
        .Method("SetProperty", [](B* b, std::string key, engine::Color v) { b->SetProperty(key, v); })
        .Method("SetProperty", [](B* b, std::string key, engine::Vector4 v) { b->SetProperty(key, v); })
        .Method("RemoveProperty", [](B* b, std::string key) { b->RemoveProperty(key); })
        .Method("RemoveAllProperty", &B::RemoveAllProperty)
        .Method("RefreshProperty", &B::RefreshProperty)
        .Method("ClearProperty", &B::ClearProperty)
        .Static("GetMaterialPropertyBlock", [] { return &B::GetMaterialPropertyBlock(); })
        // Scripts get copies of the entries and set a new list whole.
        .Property("PropertyLst", [](B* b) { return Copies(b->PropertyLst); },
                  [](B* b, std::vector<std::shared_ptr<PropertyData>> list) { b->PropertyLst = Values(list); })
        .Field("isSkinMesh", &B::isSkinMesh)
        .Field("isInChildren", &B::isInChildren)
        .Field("includeInactive", &B::includeInactive)
        .Field("sortingOrder", &B::sortingOrder);
}

void BindLightmaps(LuaModule& g) {
    g.Class<LightMapData>("LightMapData")
        .Constructor<>()
        .Field("goName", &LightMapData::goName)
        .Field("lightMapIndex", &LightMapData::lightMapIndex)
        .Field("lightmapScaleOffset", &LightMapData::lightmapScaleOffset);
    // Inside these lambdas g is the data object and hides the module parameter of the same name.
    // Reading lstLightMapData gives copies, so a changed entry must go back through the setter.
    g.Class<GridLightMapData>("GridLightMapData")
        .Factory([](std::string key, engine::GameObject* cell) { return std::make_shared<GridLightMapData>(key, cell); })
        .Field("key", &GridLightMapData::key)
        .Property("lstLightMapData", [](GridLightMapData* g) { return Copies(g->lstLightMapData); },
                  [](GridLightMapData* g, std::vector<std::shared_ptr<LightMapData>> list) {
                      g->lstLightMapData = Values(list);
                      // Must follow the assignment, so that it works on the new entries. Scripts
                      // that assign the list therefore need no SetDicLightMapData call of their
                      // own, while native code that writes the field directly does not pass
                      // through here.
                      g->SetDicLightMapData();
                  })
        .Method("SetDicLightMapData", &GridLightMapData::SetDicLightMapData)
        .Method("GetLigthMapData", [](GridLightMapData* g, std::string name) -> std::shared_ptr<LightMapData> {
            const LightMapData* d = g->GetLigthMapData(name);
            // The lookup yields a pointer to a native record, which a later change of the list
            // could leave dangling. The script gets its own copy instead, or null when the name
            // has no record, and changes to that copy do not alter the stored data.
            return d ? std::make_shared<LightMapData>(*d) : nullptr;
        });
    using I = IslandLightMapData;
    // Instance can only be read from scripts; the getter unwraps the stored reference at each
    // access, so it follows a change of instance.
    g.Class<I, engine::Behaviour>("IslandLightMapData")
        .StaticProperty("Instance", [] { return I::Instance.Get(); })
        .Method("SetLightMapData", [](I* i, std::string key, engine::GameObject* go) { i->SetLightMapData(key, go); })
        .Method("GetLightMapDataByKey", [](I* i, std::string key) { return i->GetLightMapDataByKey(key); })
        .Field("gridRoot", &I::gridRoot)
        .Field("gridlightMapLst", &I::gridlightMapLst);
}

void BindHolders(LuaModule& g) {
    // Assigning ObjectCamera writes the reference alone, while SetCamera runs the component's own
    // method.
    g.Class<CameraPreview, engine::Behaviour>("CameraPreview")
        .Property("ObjectCamera", [](CameraPreview* p) { return p->ObjectCamera.Get(); },
                  [](CameraPreview* p, engine::Camera* c) { p->ObjectCamera = c; })
        .Method("SetCamera", [](CameraPreview* p, engine::Camera* c) { p->SetCamera(c); });
    // Asset is stored as a handle, so the setter makes one from the plain object and the getter
    // returns the object behind it. GetGameObject has a second form that takes the parent
    // transform.
    g.Class<AssetHolder, engine::Behaviour>("AssetHolder")
        .Method("GetGameObject", [](AssetHolder* h) { return h->GetGameObject(); })
        .Method("GetGameObject", [](AssetHolder* h, engine::Transform* parent) { return h->GetGameObject(parent); })
        .Method("FillRectParent", [](AssetHolder* h) { h->FillRectParent(); })
        .Property("Asset", [](AssetHolder* h) { return h->Asset.Get(); },
                  [](AssetHolder* h, engine::Object* o) { h->Asset = engine::AssetHandle<engine::Object>::Of(o); });
    // The reference is unwrapped for reading and rebuilt from the plain pointer on writing, so
    // scripts deal only with game objects.
    g.Class<GameObjectHolder, engine::Behaviour>("GameObjectHolder")
        .Property("go", [](GameObjectHolder* h) { return h->go.Get(); },
                  [](GameObjectHolder* h, engine::GameObject* o) { h->go = o; });
}

void BindTestBattle(LuaModule& g) {
    using T = TestBattle;
    // Plain settings are bound by member pointer, so a script writes straight into the component.
    // Canvas and HPPanel are held in references and need a getter and setter pair to cross as game
    // objects. A new numbered slot needs its own row here, because rows are not generated from the
    // type.
    g.Class<T, engine::Behaviour>("TestBattle")
        .Field("SceneName", &T::SceneName)
        .Field("ShowGroup1", &T::ShowGroup1)
        .Field("ShowGroup2", &T::ShowGroup2)
        .Field("SelfTrainerID", &T::SelfTrainerID)
        .Field("SelfZindletId1", &T::SelfZindletId1)
        .Field("SelfZindletId2", &T::SelfZindletId2)
        .Field("SelfZindletId3", &T::SelfZindletId3)
        .Field("SelfZindletId4", &T::SelfZindletId4)
        .Field("SelfZindletId5", &T::SelfZindletId5)
        .Field("SelfZindletId6", &T::SelfZindletId6)
        .Field("SelfZindletLv1", &T::SelfZindletLv1)
        .Field("SelfZindletLv2", &T::SelfZindletLv2)
        .Field("SelfZindletLv3", &T::SelfZindletLv3)
        .Field("SelfZindletLv4", &T::SelfZindletLv4)
        .Field("SelfZindletLv5", &T::SelfZindletLv5)
        .Field("SelfZindletLv6", &T::SelfZindletLv6)
        .Field("EnemyTrainerID", &T::EnemyTrainerID)
        .Field("EnemyZindletId1", &T::EnemyZindletId1)
        .Field("EnemyZindletId2", &T::EnemyZindletId2)
        .Field("EnemyZindletId3", &T::EnemyZindletId3)
        .Field("EnemyZindletId4", &T::EnemyZindletId4)
        .Field("EnemyZindletId5", &T::EnemyZindletId5)
        .Field("EnemyZindletId6", &T::EnemyZindletId6)
        .Field("EnemyZindletLv1", &T::EnemyZindletLv1)
        .Field("EnemyZindletLv2", &T::EnemyZindletLv2)
        .Field("EnemyZindletLv3", &T::EnemyZindletLv3)
        .Field("EnemyZindletLv4", &T::EnemyZindletLv4)
        .Field("EnemyZindletLv5", &T::EnemyZindletLv5)
        .Field("EnemyZindletLv6", &T::EnemyZindletLv6)
        .Field("NormalSkill", &T::NormalSkill)
        .Field("BlowSkill", &T::BlowSkill)
        .Field("MoreHP", &T::MoreHP)
        .Field("ShowUI", &T::ShowUI)
        .Field("ShowHP", &T::ShowHP)
        .Property("Canvas", [](T* t) { return t->Canvas.Get(); }, [](T* t, engine::GameObject* o) { t->Canvas = o; })
        .Field("HPS", &T::HPS)
        .Property("HPPanel", [](T* t) { return t->HPPanel.Get(); }, [](T* t, engine::GameObject* o) { t->HPPanel = o; });
}

}  // namespace

void BindSceneTools(LuaState& state) {
    // Comes before the classes are bound, as in the scene effects binder. TypeByName looks in the
    // component registry when a script calls it, so a type may be registered later and still be
    // found as a filter.
    RegisterSceneToolComponents();
    // Registers the type of the elements that shaderVariantCollections exchanges with scripts
    // further down.
    state.Module("KrelEngine").Class<engine::ShaderVariantCollection, engine::Object>("ShaderVariantCollection");
    // One module object is passed by reference to all four helpers, so their classes land in the
    // same global table.
    LuaModule g = state.Global();
    BindMaterials(g);
    BindLightmaps(g);
    BindHolders(g);
    BindTestBattle(g);
    using S = ShaderVariantCollector::ShaderCollection;
    state.Module("ShaderVariantCollector")
        .Class<S, engine::Behaviour>("ShaderCollection")
        .Property("shaderVariantCollections",
                  [](S* s) {
                      std::vector<std::shared_ptr<engine::ShaderVariantCollection>> out;
                      // An entry whose handle resolves to nothing becomes a null pointer instead
                      // of being dropped, so the index a script sees matches the native one.
                      // Values, by contrast, closes such gaps.
                      for (const auto& h : s->shaderVariantCollections) out.push_back(h.Get() ? h.shared() : nullptr);
                      return out;
                  },
                  [](S* s, std::vector<std::shared_ptr<engine::ShaderVariantCollection>> list) {
                      // The incoming list is a separate vector of shared pointers, so clearing
                      // first does not lose collections that the script read from this property
                      // and is now storing back.
                      s->shaderVariantCollections.clear();
                      // Each pointer is moved into a new handle, nulls included, so two entries in
                      // give two handles out, in the same order.
                      for (auto& p : list) s->shaderVariantCollections.emplace_back(std::move(p));
                  });
}

/*
 * Gives scripts the resource loader, its helper, the object pools and the actor controllers.
 * FacadeStatics attaches one shared set of entries to both ResourceModule and
 * ResourceModuleHelper, and BindResource then adds what is particular to each. Loading calls take
 * a resource name and often a Lua callback, which arrives as a std::function and is moved on to
 * the native side. Pools come back to Lua as GameObjectPool objects or are reached by name through
 * KrelPrefabPool. The loader and pool classes live in KrelGame.Resource, while the prefab pool,
 * the root types and the actor controller are global.
 */
#include "client/script/Lua/LuaBinderResource.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/content/resource/Pool/KrelPrefabPool.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"

namespace {
using namespace KrelGame::Resource;
using engine::GameObject;
using engine::Object;
using ObjCb = std::function<void(Object*)>;
using PoolCb = std::function<void(GameObjectPool*)>;

// Lua strings can hold raw bytes, so file contents cross over as a string. Building it from the
// iterator range keeps zero bytes that a C string would cut off. A missing result and a file of no
// bytes both come out as an empty string, so scripts test the length, not for nil.
std::string Bytes(const std::optional<std::vector<uint8_t>>& b) { return b ? std::string(b->begin(), b->end()) : std::string(); }

// The facade's statics, offered on the facade and again on the helper.
template <class C>
void FacadeStatics(engine::lua::LuaClass<C>& c) {
    // C is the class being filled, either the facade or the helper. The static entries call
    // ResourceModule directly, whichever class the script went through, so both reach the same
    // native functions. Print and the two load flags do use C, since they need an instance of the
    // bound class. Each flag has one native name for reading and writing: with no argument it
    // reads, with a bool it writes. LoadLuaFile returns an empty string when there is no file
    // content, in line with the byte loaders.
    c.Static("LoadPrefabAsync", [](const std::string& n, ObjCb cb, bool cache) { return ResourceModule::LoadPrefabAsync(n, std::move(cb), cache); })
        .Static("LoadPrefabSync", [](const std::string& n) { return ResourceModule::LoadPrefabSync(n); })
        .Static("CreateGameObjectPool", [](const std::string& n, GameObject* p, GameObject* parent, int32_t count) {
            // The native result is returned, so the script gets the pool at once and need not wait
            // for a callback.
            return ResourceModule::CreateGameObjectPool(n, p, parent, count);
        })
        .Static("LoadVideoClipAsync", [](const std::string& n, ObjCb cb, bool cache) { ResourceModule::LoadVideoClipAsync(n, std::move(cb), cache); })
        .Static("AddIfNotPreload", [](const std::string& n, bool cache) { ResourceModule::AddIfNotPreload(n, cache); })
        .Static("AddOrUpdatePreloadCount", [](const std::string& n, int32_t count, int32_t times, bool cache, bool pool) {
            // The two numbers stand next to each other and so do the two flags, so swapped
            // arguments would still compile and run; keep the order count, times, cache, pool.
            ResourceModule::AddOrUpdatePreloadCount(n, count, times, cache, pool);
        })
        .Static("IsInPreloadDic", [](const std::string& n) { return ResourceModule::IsInPreloadDic(n); })
        .Static("CheckIsPreloadPrefab", [](const std::string& n) { return ResourceModule::CheckIsPreloadPrefab(n); })
        .Static("AddCallBack", [](ObjCb cb) { return ResourceModule::AddCallBack(std::move(cb)); })
        .Static("DoCallBack", [](int32_t id, const std::string& n, Object* o, bool prefab) { ResourceModule::DoCallBack(id, n, o, prefab); })
        .Static("CloseCallBack", [](int32_t id) { ResourceModule::CloseCallBack(id); })
        .Static("CheckAndListenLoadFinish", [](std::function<void()> a) { return ResourceModule::CheckAndListenLoadFinish(std::move(a)); })
        .Static("ReleaseResource", [](const std::string& n, bool now) { ResourceModule::ReleaseResource(n, now); })
        .Static("ReleasePool", [](const std::string& n, bool now) { ResourceModule::ReleasePool(n, now); })
        .Static("ClearCache", [] { return ResourceModule::ClearCache(); })
        .Static("ForceUpdateLocalFileDict", [](bool enc) { return ResourceModule::ForceUpdateLocalFileDict(enc); })
        .Static("LoadStringFromConfigFile", [](const std::string& n, const std::string& e) { return ResourceModule::LoadStringFromConfigFile(n, e); })
        .Static("LoadBytesFromConfigFile", [](const std::string& n, const std::string& e) { return Bytes(ResourceModule::LoadBytesFromConfigFile(n, e)); })
        .Static("LoadConfig", [](const std::string& n) { return ResourceModule::LoadConfig(n); })
        .Static("LoadMultiVersionConfig", [](const std::string& n) { return ResourceModule::LoadMultiVersionConfig(n); })
        .Static("LoadMultiLngConfig", [](const std::string& n) { return ResourceModule::LoadMultiLngConfig(n); })
        .Static("LoadConfigBytes", [](const std::string& n, const std::string& e) { return Bytes(ResourceModule::LoadConfigBytes(n, e)); })
        .Static("LoadLuaFile", [](const std::string& n) { return ResourceModule::LoadLuaFile(n).value_or(std::string()); })
        .Static("GetConfigVariantName", [] { return ResourceModule::GetConfigVariantName(); })
        .Static("GetLanguageVariantName", [] { return ResourceModule::GetLanguageVariantName(); })
        .Static("GetDefaultConfigPath", [](const std::string& n) { return ResourceModule::GetDefaultConfigPath(n); })
        .Static("LoadPrefabFromResource", [](const std::string& p) { return ResourceModule::LoadPrefabFromResource(p); })
        .Static("LoadSpriteFromResources", [](const std::string& p, const std::string& s) { return ResourceModule::LoadSpriteFromResources(p, s); })
        .Static("SetResidentResWhiteList", [](std::vector<std::string> l) { ResourceModule::SetResidentResWhiteList(l); })
        .Static("CheckIsResidentRes", [](const std::string& n) { return ResourceModule::CheckIsResidentRes(n); })
        .Static("AddSearchPath", [](const std::string& p, bool front) { return ResourceModule::AddSearchPath(p, front); })
        .Static("InitConfigPath", [] {})
        .Static("PreloadLog", [] {})
        .Method("Print", [](C* self) { self->Print(); })
        .Property("ResourceLoadOk", [](C* self) { return self->ResourceLoadOk(); },
                  [](C* self, bool v) { self->ResourceLoadOk(v); })
        .Property("ResourceLoading", [](C* self) { return self->ResourceLoading(); },
                  [](C* self, bool v) { self->ResourceLoading(v); });
}
}  // namespace

// The shared entries go on each class before its own ones. Both classes add a
// LoadPrefabAsyncAndCreatePool, which is left out of FacadeStatics because its third argument
// differs: the facade takes a parent object, the helper a root type number.
void BindResource(engine::lua::LuaState& state) {
    engine::lua::LuaModule res = state.Module("KrelGame.Resource");
    // The builder is held in a variable because FacadeStatics takes it by reference and more
    // entries follow.
    auto facade = res.Class<ResourceModule>("ResourceModule");
    FacadeStatics(facade);
    facade.Static("GetInst", [] { return ResourceModule::GetInst(); })
        .Static("LoadPrefabAsyncAndCreatePool", [](const std::string& n, PoolCb cb, GameObject* parent, bool cache) {
            // This form lets the script choose the cache flag; the callback receives the pool, not
            // the prefab.
            return ResourceModule::LoadPrefabAsyncAndCreatePool(n, std::move(cb), parent, cache);
        })
        .Static("LoadPrefabAsyncAndCreatePool", [](const std::string& n, PoolCb cb, GameObject* parent) {
            // Lua does not see C++ default arguments, so the three-argument form is an overload of
            // its own, with caching off.
            return ResourceModule::LoadPrefabAsyncAndCreatePool(n, std::move(cb), parent, false);
        });

    // The helper is declared after its base ResourceModule, which its second template argument
    // names.
    auto helper = res.Class<ResourceModuleHelper, ResourceModule>("ResourceModuleHelper");
    FacadeStatics(helper);
    // Returns the helper's own instance, so that scripts can reach the methods that need one, such
    // as PreloadPrefabListAsync and ClearPoolByList.
    helper.Static("GetInst", [] { return ResourceModuleHelper::GetInst(); })
        .Static("GetRootGoByRootType", [](int32_t t) { return ResourceModuleHelper::GetRootGoByRootType(t); })
        .Static("LoadPrefabAsyncAndCreatePool", [](const std::string& n, PoolCb cb, int32_t rootType, bool cache) {
            // The third argument is a root type number here, and the helper finds the parent from
            // it; a script holding a parent object uses the facade's version.
            return ResourceModuleHelper::LoadPrefabAsyncAndCreatePool(n, std::move(cb), rootType, cache);
        })
        .Static("LoadPrefabSyncAndCreateActorCtrl", [](int32_t f, int32_t force, float x, float y, float z, float dx,
                                                       float dy, const std::string& n, int32_t scale, const std::string& layer) {
            // Returns the controller directly, as the load is synchronous. The position comes as
            // three loose floats, with two more before the resource name, so the script creates no
            // vector for the call.
            return ResourceModuleHelper::LoadPrefabSyncAndCreateActorCtrl(f, force, x, y, z, dx, dy, n, scale, layer);
        })
        .Static("LoadPrefabAsyncAndCreateActorCtrl",
                [](int32_t f, int32_t force, float x, float y, float z, float dx, float dy, const std::string& n,
                   int32_t scale, std::function<void(KrelGame::QuorlActorCtrl*)> cb, const std::string& layer) {
                    // Takes the arguments of the synchronous form, but the callback goes between
                    // scale and layer, so layer is the last argument in both. The controller
                    // arrives through the callback.
                    return ResourceModuleHelper::LoadPrefabAsyncAndCreateActorCtrl(f, force, x, y, z, dx, dy, n, scale,
                                                                                  std::move(cb), layer);
                })
        .Static("LoadMaterialAsync", [](const std::string& n, ObjCb cb) { return ResourceModuleHelper::LoadMaterialAsync(n, std::move(cb)); })
        .Method("PreloadPrefabListAsync", [](ResourceModuleHelper* self, std::map<std::string, int32_t> t, PoolCb cb) {
            // The script passes a table from resource name to count, such as { tree = 5, rock = 2
            // }. A std::map sorts its keys, so the native list starts with rock and then tree,
            // whatever order the script wrote them in. A name can occur only once.
            self->PreloadPrefabListAsync({t.begin(), t.end()}, std::move(cb));
        })
        .Static("GetPool", [](const std::string& n) { return ResourceModuleHelper::GetPool(n); })
        .Method("ClearPoolByList", [](ResourceModuleHelper* self, std::map<std::string, engine::lua::LuaValue> t) {
            // Only the keys of the script's table matter: { tree = true, rock = 1 } gives the
            // names rock and tree. Reading the values as LuaValue lets the script put anything
            // there, and an empty table gives an empty list.
            std::vector<std::string> names;
            for (const auto& [k, v] : t) names.push_back(k);
            self->ClearPoolByList(names);
        })
        .Method("LoadResource", [](ResourceModuleHelper* self, std::function<void()> a) { self->LoadResource(std::move(a)); })
        .Static("LoadVariantConfigBytes", [](const std::string& n, const std::string& v) {
            // Goes through Bytes like the other binary loaders, so a failed load reads as an empty
            // string here too.
            return Bytes(ResourceModuleHelper::LoadVariantConfigBytes(n, v));
        })
        .Static("UnloadTextBundles", [] { ResourceModuleHelper::UnloadTextBundles(); })
        .Static("UnloadAssetsImmediate", [](std::function<void()> done) { ResourceModuleHelper::UnloadAssetsImmediate(std::move(done)); })
        .StaticProperty("EnableUnloadImmediate", [] { return ResourceModuleHelper::EnableUnloadImmediate(); },
                        [](bool on) { ResourceModuleHelper::EnableUnloadImmediate(on); });

    // Release has two forms told apart by argument count: without a number it takes no delay, with
    // one it passes the delay on. SetReleaseFunc stores a Lua function that is handed a
    // GameObject.
    res.Class<PoolCtrl>("PoolCtrl")
        .Method("Initialize", [](PoolCtrl* self, bool allowPause) { self->Initialize(allowPause); })
        .Method("IsInitialized", [](PoolCtrl* self) { return self->IsInitialized(); })
        .Method("SetReleaseFunc", [](PoolCtrl* self, std::function<void(GameObject*)> f) { self->SetReleaseFunc(std::move(f)); })
        .Method("Release", [](PoolCtrl* self) { self->Release(); })
        .Method("Release", [](PoolCtrl* self, float delay) { self->Release(delay); })
        .Method("Preload", [](PoolCtrl* self) { self->Preload(); });

    // Lua functions stand for the facade's callbacks and the pools' per-object delegates.
    res.Delegate<void(ResourceMessageType, std::function<void()>, std::function<void()>)>("ResourceMessageOkCancelCallBack");
    // The form with a single callback; the one above it takes two, so scripts must pick the
    // delegate that fits the number of choices offered.
    res.Delegate<void(ResourceMessageType, std::function<void()>)>("ResourceMessageOkCallBack");
    // The first argument is a 64-bit number and the second a function without arguments, which the
    // receiving Lua function can call to go on.
    res.Delegate<void(int64_t, std::function<void()>)>("AssetsNeedUpdateCallBack");
    // Names the class again only to reach its nested table, so the type is found as
    // PoolCtrl.ReleaseFunc. This counts on a repeated Class call with the same name adding to the
    // existing entry.
    res.Class<PoolCtrl>("PoolCtrl").Nested().Delegate<void(GameObject*)>("ReleaseFunc");
    // Excute is the type that ForEach takes below, so it is declared before the pool's methods.
    res.Class<GameObjectPool>("GameObjectPool").Nested().Delegate<void(GameObject*)>("Excute");

    // Spawn and UnSpawn are a pair: an object taken from a pool goes back to the same pool.
    // Scripts can reach the capacity both through SetMaxCapcity and as the plain field maxCapcity.
    // ForEach takes a flag that limits the walk to active objects, and the count methods report
    // active, available and all objects separately.
    res.Class<GameObjectPool>("GameObjectPool")
        .Method("Spawn", [](GameObjectPool* self, engine::Vector3 p, engine::Quaternion r) { return self->Spawn(p, r); })
        .Method("UnSpawn", [](GameObjectPool* self, GameObject* go) { return self->UnSpawn(go); })
        .Method("PrePopulate", [](GameObjectPool* self, int32_t n) { self->PrePopulate(n); })
        .Method("UnSpawnAll", [](GameObjectPool* self) { self->UnSpawnAll(); })
        .Method("ClearAll", [](GameObjectPool* self, bool now) { self->ClearAll(now); })
        .Method("GetActiveCount", [](GameObjectPool* self) { return self->GetActiveCount(); })
        .Method("GetAvailableCount", [](GameObjectPool* self) { return self->GetAvailableCount(); })
        .Method("GetAllCount", [](GameObjectPool* self) { return self->GetAllCount(); })
        .Method("ForEach", [](GameObjectPool* self, GameObjectPool::Excute f, bool onlyActive) { self->ForEach(f, onlyActive); })
        .Method("RecycleGameObject", [](GameObjectPool* self, bool now) { self->RecycleGameObject(now); })
        .Method("CheckIsMaxCapcity", [](GameObjectPool* self) { return self->CheckIsMaxCapcity(); })
        .Method("SetMaxCapcity", [](GameObjectPool* self, int32_t c) { self->SetMaxCapcity(c); })
        .Method("GetUnspawnObjects", [](GameObjectPool* self) { return self->GetUnspawnObjects(); })
        .Method("GetAllObjects", [](GameObjectPool* self) { return self->GetAllObjects(); })
        .Property("Name", [](GameObjectPool* self) { return self->Name(); })
        .Property("Prefab", [](GameObjectPool* self) { return self->Prefab(); },
                  [](GameObjectPool* self, GameObject* p) { self->SetPrefab(p); })
        .Field("LastUseTime", &GameObjectPool::LastUseTime)
        .Field("IsCreateFromAB", &GameObjectPool::IsCreateFromAB)
        .Field("maxCapcity", &GameObjectPool::maxCapcity);

    // From here on the classes are global, so scripts use them without the KrelGame.Resource
    // prefix.
    engine::lua::LuaModule g = state.Global();
    // All entries are static and find their pool by name, so scripts need not keep a pool object.
    // Clear with a name concerns that one pool and returns the native result; without a name it
    // returns nothing. The spelling UnSpwan is the name scripts call and has to stay in step with
    // them.
    g.Class<KrelPrefabPool>("KrelPrefabPool")
        .Static("CreateAsync", [](const std::string& n, int32_t count, int32_t cap, PoolCb cb, GameObject* parent) {
            // The pool is delivered through cb, so this form returns nothing. The order is count,
            // capacity, callback and then parent.
            KrelPrefabPool::CreateAsync(n, count, cap, std::move(cb), parent);
        })
        .Static("CreateSync", [](const std::string& n, GameObject* p, int32_t count, int32_t cap, GameObject* parent) {
            // The caller supplies a prefab that is already loaded, which is why this form can
            // return the pool at once.
            return KrelPrefabPool::CreateSync(n, p, count, cap, parent);
        })
        .Static("Exist", [](const std::string& n) { return KrelPrefabPool::Exist(n); })
        .Static("Get", [](const std::string& n) { return KrelPrefabPool::Get(n); })
        .Static("Spawn", [](const std::string& n) { return KrelPrefabPool::Spawn(n); })
        .Static("UnSpwan", [](const std::string& n, GameObject* go) { KrelPrefabPool::UnSpwan(n, go); })
        .Static("Clear", [](const std::string& n) { return KrelPrefabPool::Clear(n); })
        .Static("Clear", [] { KrelPrefabPool::Clear(); });
    // These have getters and no setters, so scripts can read the constants but have no way to
    // change them here.
    g.Class<PoolRootType>("PoolRootType")
        .StaticProperty("ACTOR", [] { return PoolRootType::ACTOR; })
        .StaticProperty("SKILL", [] { return PoolRootType::SKILL; })
        .StaticProperty("OTHER", [] { return PoolRootType::OTHER; })
        .StaticProperty("UI", [] { return PoolRootType::UI; });
    // Declared after PoolCtrl because it names it as its base. Its own Initialize takes two
    // integers, while the one bound on PoolCtrl takes a bool, so a script must know which kind of
    // controller it holds before it calls Initialize.
    g.Class<KrelGame::QuorlActorCtrl, PoolCtrl>("QuorlActorCtrl")
        .Method("SetActorLayer", [](KrelGame::QuorlActorCtrl* self, const std::string& l) { self->SetActorLayer(l); })
        .Method("Initialize", [](KrelGame::QuorlActorCtrl* self, int32_t f, int32_t force) { self->Initialize(f, force); });
}

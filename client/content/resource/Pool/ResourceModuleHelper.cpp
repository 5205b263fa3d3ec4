/*
 * Adds game-side helpers on top of the resource module: spawning actors from pools, loading assets
 * by type, and unloading bundles on demand. GetInst sets up the persistent objects and hooks
 * _BeforeGoPoolCreate into PoolModule, so the hook acts on pools created after that. Both actor
 * paths obtain a pool, call Spawn on it and finish in MakeActor, which ties the actor's release to
 * that pool. Asset loads hand back an id and report through DoCallBack, also when no bundle is
 * found.
 */
#include "client/content/resource/Pool/ResourceModuleHelper.h"

#include <algorithm>
#include <memory>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/Pool/GameObjectPool.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "client/platform/Device/DeviceRating.h"
#include "engine/content/Material.h"
#include "engine/content/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace KrelGame::Resource {

using AssetBundleModule::AssetBundleManager;

namespace {
// Used for log text; a value outside the known types is shown as its number.
std::string RootTypeName(int32_t t) {
    switch (t) {
        case PoolRootType::ACTOR: return "ACTOR";
        case PoolRootType::SKILL: return "SKILL";
        case PoolRootType::OTHER: return "OTHER";
        case PoolRootType::UI: return "UI";
        default: return std::to_string(t);
    }
}

// The two direction values lie on the ground plane, so dirY becomes z: (0, 1) faces along +z.
engine::Quaternion Facing(float dirX, float dirY) {
    return engine::Quaternion::LookRotation(engine::Vector3(dirX, 0, dirY), engine::Vector3::up);
}

// Scales, layers, binds and initialises a spawned actor.
QuorlActorCtrl* MakeActor(engine::GameObject* go, GameObjectPool* pool, int32_t formationId, int32_t forceId,
                          int32_t modelScale, const std::string& layer) {
    // Converted to float first, so a modelScale below ScaleFixParam gives a fraction and not zero.
    const float s = float(modelScale) / ResourceModuleHelper::ScaleFixParam;
    go->transform()->SetLocalScale(engine::Vector3(s, s, s));
    auto* actor = go->GetComponent<QuorlActorCtrl>();
    if (!actor) actor = go->AddComponent<QuorlActorCtrl>();
    actor->SetActorLayer(layer);
    // The function keeps a plain pool pointer, so the pool must stay registered for as long as the
    // actor can still be released. It is set again on each spawn.
    actor->SetReleaseFunc([pool](engine::GameObject* o) { pool->UnSpawn(o); });
    actor->Initialize(formationId, forceId);
    return actor;
}
}  // namespace

ResourceModuleHelper* ResourceModuleHelper::GetInst() {
    // The reference gives null once the object is destroyed, and the helper is then built anew.
    if (ResourceModuleHelper* h = instance.Get()) return h;
    engine::GameObject* go = engine::GameObject::Create("ResourceModuleHelper");
    instance = go->AddComponent<ResourceModuleHelper>();
    engine::Object::DontDestroyOnLoad(go);
    // An existing ResourceModule object is left as it is; otherwise one is made here, before
    // GetPoolModule is asked for the pool registry.
    if (!engine::GameObject::Find("ResourceModule")) {
        engine::Log::Info("ResourceModuleHelper GetInst, ResourceModule not init.");
        engine::GameObject* rm = engine::GameObject::Create("ResourceModule");
        engine::Object::DontDestroyOnLoad(rm);
        SetInst(rm->AddComponent<ResourceModule>());
    }
    if (PoolModule* pm = GetPoolModule()) pm->onCreatePoolAction = &ResourceModuleHelper::_BeforeGoPoolCreate;
    return instance.Get();
}

engine::GameObject* ResourceModuleHelper::GetRootGoByRootType(int32_t rootType) {
    switch (rootType) {
        case PoolRootType::ACTOR: return QuorlBattleEngine::GetActorRoot();
        case PoolRootType::UI: return QuorlBattleEngine::GetUIRoot();
        // SKILL, OTHER and unknown values share the skill root.
        default: return QuorlBattleEngine::GetSkillRoot();
    }
}

int32_t ResourceModuleHelper::LoadPrefabAsyncAndCreatePool(const std::string& name,
                                                           std::function<void(GameObjectPool*)> callback,
                                                           int32_t rootType, bool cache) {
    engine::GameObject* root = GetRootGoByRootType(rootType);
    if (!root)
        engine::Log::Error("[GetRootGoByRootType] return is null. PoolRootType: [" + RootTypeName(rootType) + "]");
    return ResourceModule::LoadPrefabAsyncAndCreatePool(name, std::move(callback), root, cache);
}

QuorlActorCtrl* ResourceModuleHelper::LoadPrefabSyncAndCreateActorCtrl(int32_t formationId, int32_t forceId, float x,
                                                                       float y, float z, float dirX, float dirY,
                                                                       const std::string& name, int32_t modelScale,
                                                                       const std::string& layer) {
    PoolModule* pm = GetPoolModule();
    // A missing pool is logged as an error, yet CreateGameObjectPool is still tried; null comes
    // back only if that or Spawn fails.
    if (!pm || !pm->CheckPoolExist(name))
        engine::Log::Error("[LoadPrefabSyncAndCreateActorCtrl]pool not exist:" + name);
    GameObjectPool* pool = CreateGameObjectPool(name, nullptr, QuorlBattleEngine::GetActorRoot(), 1);
    if (!pool) {
        engine::Log::Error("CreateActor:kPool == null");
        return nullptr;
    }
    engine::GameObject* go = pool->Spawn(engine::Vector3(x, y, z), Facing(dirX, dirY));
    if (!go) {
        engine::Log::Error("CreateActor Spawn failed:" + name);
        return nullptr;
    }
    return MakeActor(go, pool, formationId, forceId, modelScale, layer);
}

int32_t ResourceModuleHelper::LoadPrefabAsyncAndCreateActorCtrl(int32_t formationId, int32_t forceId, float x, float y,
                                                                float z, float dirX, float dirY,
                                                                const std::string& name, int32_t modelScale,
                                                                std::function<void(QuorlActorCtrl*)> callback,
                                                                const std::string& layer) {
    // Worked out now and captured by value, since the callback can run after this call's arguments
    // are gone.
    const engine::Vector3 position(x, y, z);
    const engine::Quaternion rotation = Facing(dirX, dirY);
    return LoadPrefabAsyncAndCreatePool(
        name,
        [=](GameObjectPool* pool) {
            if (!pool) {
                engine::Log::Error("CreateActor:kPool == null");
                // The callback is run with null on failure as well, so a waiting caller gets an
                // answer.
                if (callback) callback(nullptr);
                return;
            }
            engine::GameObject* go = pool->Spawn(position, rotation);
            if (!go) {
                engine::Log::Error("CreateActor Spawn failed:" + name);
                if (callback) callback(nullptr);
                return;
            }
            QuorlActorCtrl* actor = MakeActor(go, pool, formationId, forceId, modelScale, layer);
            if (callback) callback(actor);
        },
        PoolRootType::ACTOR, false);
}

int32_t ResourceModuleHelper::LoadMaterialAsync(const std::string& name, LoadCallBack callback) {
    AddOrUpdatePreloadCount(name, 1, 0, false, false);
    return LoadAssetAsync(name, typeid(engine::Material), std::move(callback));
}

int32_t ResourceModuleHelper::LoadAssetAsync(const std::string& name, std::type_index type, LoadCallBack callback) {
    auto* loader = AssetBundleManager::loader.get();
    std::string bundle;
    if (loader) {
        std::string lower = name;
        // The bundle table is searched with the lower-case name. The unsigned char parameter
        // matters, as tolower is undefined for most negative char values.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        bundle = loader->m_AssetDict.GetBundleName(lower, type);
    }
    if (bundle.empty()) {
        std::string shortName = type.name();
        // The text of type.name() is implementation-defined, so the material type gets a readable
        // name for the log.
        if (type == std::type_index(typeid(engine::Material))) shortName = "Material";
        engine::Log::Error("找不到" + name + "[" + shortName + "]所属的AB包名");
    }
    const int32_t id = AddCallBack(std::move(callback));
    if (loader && !bundle.empty()) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        loader->LoadAssetBundleAsync(
            bundle, lower, AssetBundleModule::LoadedABType::UNLOAD_BY_DEPENDENCES,
            [id, bundle](engine::Object* o) { DoCallBack(id, bundle, o, false); }, std::string(), type);
    } else {
        // Without a loader or bundle the result is reported as null right here, before the caller
        // has received the id.
        DoCallBack(id, bundle, nullptr, false);
    }
    return id;
}

void ResourceModuleHelper::PreloadPrefabListAsync(const std::vector<std::pair<std::string, int32_t>>& list,
                                                  std::function<void(GameObjectPool*)> callback) {
    for (const auto& [name, rootType] : list) LoadPrefabAsyncAndCreatePool(name, callback, rootType, true);
}

GameObjectPool* ResourceModuleHelper::GetPool(const std::string& name) {
    PoolModule* pm = GetPoolModule();
    return pm ? pm->GetPoolByName(name) : nullptr;
}

void ResourceModuleHelper::ClearPoolByList(const std::vector<std::string>& names) {
    // Pools are looked up before the first release, so the releases cannot change which names
    // qualify; names without a pool are left alone.
    std::vector<std::string> withPool;
    for (const auto& n : names)
        if (GetPool(n)) withPool.push_back(n);
    for (const auto& n : withPool) ReleaseResource(n, false);
}

void ResourceModuleHelper::LoadResource(std::function<void()> action) {
    if (ResourceLoadOk()) {
        if (action) action();
    } else if (!ResourceLoading()) {
        ResourceLoading(true);
    }
}

std::optional<std::vector<uint8_t>> ResourceModuleHelper::LoadVariantConfigBytes(const std::string& name,
                                                                                const std::string&) {
    return LoadConfigBytes(name, ".json");
}

void ResourceModuleHelper::UnloadTextBundles() {
    auto* loader = AssetBundleManager::loader.get();
    if (!loader) return;
    // rfind with position 0 is a prefix test: lua_ui would be unloaded, while lua_x_battlescript
    // is kept.
    for (const auto& n : loader->LoadedBundleNames())
        if (n.rfind("lua_", 0) == 0 && n.find("_battlescript") == std::string::npos) loader->ForceUnloadBundle(n);
    loader->ForceRemoveDelayAB();
}

void ResourceModuleHelper::UnloadSEBundle() {
    auto* loader = AssetBundleManager::loader.get();
    if (!loader) return;
    for (const auto& n : loader->LoadedBundleNames())
        if (n.rfind("se.quorl3d", 0) == 0) {
            loader->ForceUnloadBundle(n);
            // Only the first bundle found with the prefix is unloaded.
            break;
        }
    loader->ForceRemoveDelayAB();
}

void ResourceModuleHelper::UnloadAssetsImmediate(std::function<void()> done) {
    // done is a parameter and not a capture: the lambda object is gone after this statement while
    // the coroutine may still be suspended, whereas parameters are kept in the coroutine's own
    // frame.
    GetInst()->StartCoroutine([](std::function<void()> done) -> engine::Routine {
        if (auto* loader = AssetBundleManager::loader.get()) loader->ForceRemoveDelayAB();
        // The loop below checks once per frame; done runs when the operation has finished, or
        // without waiting if none came back.
        auto op = engine::Resources::UnloadUnusedAssets();
        while (op && !op->isDone()) co_await engine::NextFrame{};
        if (done) done();
    }(std::move(done)));
}

bool ResourceModuleHelper::EnableUnloadImmediate() { return !DeviceRating::EnableDelayRemove; }

void ResourceModuleHelper::EnableUnloadImmediate(bool on) {
    // _delayRemoveFlag holds a value only while the switch is on, so this rejects a second on or
    // off in a row. With true as the setting, on saves true and sets false, and off brings true
    // back; a second on would overwrite the saved true with false.
    if (on == _delayRemoveFlag.has_value()) {
        engine::Log::Error("[ResourceModuleHelper]开关立即卸载标记，必须配对");
        return;
    }
    if (on) {
        _delayRemoveFlag = DeviceRating::EnableDelayRemove;
        DeviceRating::EnableDelayRemove = false;
    } else {
        DeviceRating::EnableDelayRemove = *_delayRemoveFlag;
        _delayRemoveFlag.reset();
    }
}

// As the hook of PoolModule, this runs after a template was loaded and before its pool is built;
// names outside UnloadFalsePoolNames are ignored.
void ResourceModuleHelper::_BeforeGoPoolCreate(const std::string& name) {
    if (!UnloadFalsePoolNames.count(name)) return;
    auto* loader = AssetBundleManager::loader.get();
    if (!loader) return;
    const std::string bundle = loader->GetBundleName<engine::ObjectTemplate>(name);
    if (!bundle.empty()) loader->QuickUnloadBundle(bundle);
}

void ResourceModuleHelper::ResetForTests() {
    // Forgets the helper without destroying its object; the saved delay setting is dropped, not
    // restored.
    instance = nullptr;
    _delayRemoveFlag.reset();
    UnloadFalsePoolNames.clear();
}

}  // namespace KrelGame::Resource

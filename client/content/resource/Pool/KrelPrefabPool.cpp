/*
 * Shares one pool per template name among several users by counting references. Both create
 * methods add a reference even when the pool already exists, so each needs a matching Clear(name);
 * the call that brings the count to zero destroys the instances. poolDict holds plain pointers to
 * pools owned by PoolModule, which is why lookups go through Get. Clear may overtake an async
 * load, and a count left at zero then tells the arrival to give everything back.
 */
#include "client/content/resource/Pool/KrelPrefabPool.h"

#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/PoolModule.h"
#include "engine/core/Log.h"

namespace KrelGame::Resource {

void KrelPrefabPool::GiveBack(const std::string& name) {
    // Erasing the mark first makes the give-back happen once per hold. Names made by CreateSync
    // alone carry no mark, so their pool stays registered in PoolModule.
    if (!asyncHeld.erase(name)) return;
    ResourceModule::ReleaseResource(name, true);
    if (PoolModule* pm = ResourceModule::GetPoolModule()) pm->Clear(true, name);
}

void KrelPrefabPool::CreateAsync(const std::string& name, int32_t count, int32_t capacity, CreateCallBack callback,
                                 engine::GameObject* parent) {
    if (name.empty()) return;
    RefCount(name, 1);
    if (GameObjectPool* pool = Get(name)) {
        if (callback) callback(pool);
        return;
    }
    if (!parent) parent = QuorlBattleEngine::GetPublicPrefabRoot();
    // The parent may be destroyed during the load; the reference then gives null instead of a
    // dangling pointer.
    engine::Ref<engine::GameObject> parentRef(parent);
    asyncHeld.insert(name);
    loading.insert(name);
    ResourceModule::LoadPrefabAsync(
        name,
        [name, count, capacity, callback, parentRef](engine::Object* result) {
            loading.erase(name);
            // A Clear during the load leaves the entry at zero: CreateAsync makes it 1, Clear
            // makes it 0, and the arrival ends here without calling back. A new CreateAsync in
            // between lifts it to 1 again and the pool is built.
            auto rc = poolRefCount.find(name);
            if (rc != poolRefCount.end() && rc->second <= 0) {
                // Every reference went while loading: give back what the load took.
                GiveBack(name);
                return;
            }
            GameObjectPool* pool = Get(name);
            if (!pool) {
                PoolModule* pm = ResourceModule::GetPoolModule();
                pool = pm ? pm->CreatePool(name, dynamic_cast<engine::GameObject*>(result), count, false,
                                           parentRef.Get(), capacity)
                          : nullptr;
                if (pool) poolDict[name] = pool;
            }
            // The pool is null when it could not be created, so callbacks must check it.
            if (callback) callback(pool);
        },
        true);
}

GameObjectPool* KrelPrefabPool::CreateSync(const std::string& name, engine::GameObject* prefab, int32_t count,
                                           int32_t capacity, engine::GameObject* parent) {
    RefCount(name, 1);
    if (GameObjectPool* pool = Get(name)) return pool;
    if (!parent) parent = QuorlBattleEngine::GetPublicPrefabRoot();
    PoolModule* pm = ResourceModule::GetPoolModule();
    GameObjectPool* pool = pm ? pm->CreatePool(name, prefab, count, false, parent, capacity) : nullptr;
    if (pool) poolDict[name] = pool;
    return pool;
}

// Returns true once no reference is left. An unknown name starts at zero, so a change of -1 logs
// an error and still returns true.
bool KrelPrefabPool::RefCount(const std::string& name, int32_t change) {
    int32_t& count = poolRefCount[name];
    count += change;
    if (count < 0) engine::Log::Error("[KrelPrefabPool] " + name + "的引用计数=" + std::to_string(count) + "池的管理出错");
    return count <= 0;
}

bool KrelPrefabPool::Exist(const std::string& name) { return !name.empty() && Get(name) != nullptr; }

GameObjectPool* KrelPrefabPool::Get(const std::string& name) {
    auto it = poolDict.find(name);
    if (it == poolDict.end()) return nullptr;
    // A pool the module let go of (its reset) is gone for us too.
    PoolModule* pm = ResourceModule::GetPoolModule();
    // Only addresses are compared; the stored pointer may already dangle and is not followed.
    if (!pm || pm->GetPoolByName(name) != it->second) {
        poolDict.erase(it);
        return nullptr;
    }
    return it->second;
}

engine::GameObject* KrelPrefabPool::Spawn(const std::string& name) {
    GameObjectPool* pool = Get(name);
    if (!pool) {
        engine::Log::Error("GameObjectPool has not created,can not spawn:" + name);
        return nullptr;
    }
    return pool->Spawn(engine::Vector3::zero, engine::Quaternion::identity);
}

void KrelPrefabPool::UnSpwan(const std::string& name, engine::GameObject* object) {
    GameObjectPool* pool = Get(name);
    if (!pool) {
        engine::Log::Error("GameObjectPool has not created,can not unspawn:" + name);
        return;
    }
    if (!object) {
        engine::Log::Error("GameObject not exist,can not unspawn：" + name);
        return;
    }
    pool->UnSpawn(object);
}

bool KrelPrefabPool::Clear(const std::string& name) {
    if (!RefCount(name, -1)) return false;
    if (GameObjectPool* pool = Get(name)) pool->ClearAll(true);
    // Forgotten before GiveBack, which can destroy the pool this entry points to.
    poolDict.erase(name);
    // A load still running keeps the count at zero so that its arrival gives it back.
    if (loading.count(name)) return true;
    poolRefCount.erase(name);
    GiveBack(name);
    return true;
}

void KrelPrefabPool::Clear() {
    // A copy, since Get may erase from poolDict during the loop.
    const auto pools = poolDict;
    for (const auto& [name, pool] : pools)
        if (Get(name) == pool) pool->ClearAll(true);
    poolDict.clear();
    poolRefCount.clear();
    // Copied for the same reason: GiveBack erases from asyncHeld.
    const std::set<std::string> held = asyncHeld;
    for (const auto& name : held) {
        // Still loading: the arrival gives it back.
        if (loading.count(name)) poolRefCount[name] = 0;
        else GiveBack(name);
    }
}

}  // namespace KrelGame::Resource

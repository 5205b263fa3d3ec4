/*
 * Owns the named pools and looks after their templates, trimming and removal. CreatePool returns
 * the pool of a name or builds it, loading the template through the bundle loader when none is
 * passed in; Clear(name) takes the pool out and gives that load back. Update runs GCPool at
 * intervals, which trims idle objects but keeps the pools themselves.
 */
#include "client/content/resource/Pool/PoolModule.h"

#include <exception>
#include <vector>

#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace KrelGame::Resource {

using AssetBundleModule::AssetBundleManager;

engine::GameObject* PoolModule::LoadPoolTemplate(const std::string& name) {
    auto* loader = AssetBundleManager::loader.get();
    if (!loader) return nullptr;
    return dynamic_cast<engine::GameObject*>(loader->LoadPrefabSync(name, ReferenceKey));
}

// For an existing name, count, recursive, parent and capacity are ignored; only the template is
// replaced, and only if it is gone.
GameObjectPool* PoolModule::CreatePool(const std::string& name, engine::GameObject* prefab, int32_t count,
                                       bool recursive, engine::GameObject* parent, int32_t capacity) {
    GameObjectPool* pool = nullptr;
    auto it = m_kPools.find(name);
    if (it == m_kPools.end()) {
        // Kept in the pool as IsCreateFromAB; Clear reads it to decide whether to release the load
        // taken under ReferenceKey.
        const bool fromBundle = prefab == nullptr;
        if (!prefab) {
            if (!ResourceModule::CheckIsPreloadPrefab(name))
                engine::Log::Error("[PoolModule]" + name + "没有预加载，不能创建池!!");
            prefab = LoadPoolTemplate(name);
            if (onCreatePoolAction) {
                // A std::exception from the hook is logged and does not stop the pool from being
                // built.
                try {
                    onCreatePoolAction(name);
                } catch (const std::exception& e) {
                    engine::Log::Error(std::string("PoolModule.CreatePool:") + e.what());
                }
            }
            if (!prefab) {
                engine::Log::Error("ResourceManager.Load: null == kPrefab : [" + name + "]");
                return nullptr;
            }
        }
        auto made = std::make_unique<GameObjectPool>(name, prefab, count, recursive, parent, fromBundle, capacity);
        pool = made.get();
        m_kPools.emplace(name, std::move(made));
    } else {
        pool = it->second.get();
        if (!pool->Prefab()) {
            engine::GameObject* tpl = prefab ? prefab : LoadPoolTemplate(name);
            if (!tpl) engine::Log::Error("ResourceManager.Load:null == kPrefab : [" + name + "]");
            pool->SetPrefab(tpl);
        }
    }
    // GCPool measures idle time from this stamp; Spawn does not renew it.
    pool->LastUseTime = engine::Time::realtimeSinceStartup();
    return pool;
}

GameObjectPool* PoolModule::GetPoolByName(const std::string& name) const {
    auto it = m_kPools.find(name);
    return it == m_kPools.end() ? nullptr : it->second.get();
}

void PoolModule::Clear(bool destroyImmediately, const std::string& name) {
    auto it = m_kPools.find(name);
    if (it == m_kPools.end()) return;
    // The pool leaves the map before its objects are destroyed, so a lookup during that time finds
    // nothing. name is still read after the erase and must not refer to the map's own key.
    std::unique_ptr<GameObjectPool> pool = std::move(it->second);
    m_kPools.erase(it);
    pool->ClearAll(destroyImmediately);
    if (pool->IsCreateFromAB)
        if (auto* loader = AssetBundleManager::loader.get()) loader->ReleaseResource(name, ReferenceKey, true);
}

void PoolModule::Clear(bool destroyImmediately) {
    // The names are copied because the other Clear erases entries, which would invalidate the
    // loop's iterator.
    std::vector<std::string> names;
    for (const auto& [n, p] : m_kPools) names.push_back(n);
    for (const auto& n : names) Clear(destroyImmediately, n);
    m_kPools.clear();
}

void PoolModule::Release() {
    for (auto& [n, p] : m_kPools) p->UnSpawnAll();
}

void PoolModule::Release(const std::string& name) {
    if (GameObjectPool* p = GetPoolByName(name)) p->UnSpawnAll();
    else engine::Log::Warning(name + "的缓存池不存在，请检查调用接口");
}

void PoolModule::GCPool(float idleSeconds) {
    engine::Log::Info("GCBegin 缓存池的数量:" + std::to_string(m_kPools.size()));
    const float now = engine::Time::realtimeSinceStartup();
    for (auto& [name, pool] : m_kPools) {
        // All three must hold. With no active object the total equals the idle count, so 14
        // objects against a capacity of 10 pass and four are destroyed; exactly 10 do not pass.
        if (pool->GetActiveCount() == 0 && now - pool->LastUseTime > idleSeconds && pool->CheckIsMaxCapcity()) {
            engine::Log::Warning("[PoolModule]缓存池" + name + "超过了" + engine::Format("{0}", idleSeconds) +
                                 "秒没有使用，删除超过最大容量的");
            pool->RecycleGameObject(GCImmediately);
        }
    }
    engine::Log::Info("GCEnd 缓存池的数量:" + std::to_string(m_kPools.size()));
}

void PoolModule::SetAutoReleasePoolParams(bool active, bool immediately, float interval, float idle) {
    GCPoolActive = active;
    GCImmediately = immediately;
    GCInterval = interval;
    GCTime = idle;
}

void PoolModule::Update() {
    if (!GCPoolActive || m_kPools.empty()) return;
    const float now = engine::Time::realtimeSinceStartup();
    // With GCInterval 30 and a last run at 100, a call at 129 returns and one at 130 trims.
    if (now - m_fLastGCTime < GCInterval) return;
    m_fLastGCTime = now;
    GCPool(GCTime);
}

}  // namespace KrelGame::Resource

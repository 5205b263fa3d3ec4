#include "client/content/resource/Pool/PoolModule.h"

#include "engine/core/Time.h"

namespace KrelGame::Resource {

std::shared_ptr<GameObjectPool> PoolModule::CreatePool(const std::string& name, engine::GameObject* prefab,
                                                       int initCount, bool setActiveRecursively,
                                                       engine::GameObject* parent, int capacity) {
    auto it = m_kPools.find(name);
    if (it != m_kPools.end()) {
        it->second->LastUseTime = engine::Time::realtimeSinceStartup();
        if (!it->second->Prefab.Get()) it->second->Prefab = prefab;
        return it->second;
    }
    // Templates loaded by name come with the resource facade; the lists always pass one.
    if (!prefab) return nullptr;
    auto pool = std::make_shared<GameObjectPool>(name, prefab, initCount, setActiveRecursively, parent, false,
                                                 capacity);
    pool->LastUseTime = engine::Time::realtimeSinceStartup();
    m_kPools[name] = pool;
    return pool;
}

void PoolModule::Clear(bool immediately, const std::string& name) {
    auto it = m_kPools.find(name);
    if (it == m_kPools.end()) return;
    auto pool = it->second;
    m_kPools.erase(it);
    pool->DestroyAll(immediately);
}

}  // namespace KrelGame::Resource
